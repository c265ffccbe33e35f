// SPDX-License-Identifier: MIT
// The desktop keyboard as the PC keyboard: SDL's physical key positions turned into set-1 make
// codes, and the few keys the host keeps for itself.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace baize {

// The set-1 make code (with pc_scan::kExtended for the grey keys) of the key at an SDL
// scancode position, or 0 for a key the PC keyboard does not have.
uint16_t pc_scan_for(SDL_Scancode scancode);

// The make code a key press is given: a letter typed without Ctrl, Alt or GUI follows the
// player's layout (its keysym: the PC key that gives that letter, so the menu and the name
// question read the letter the key shows); every other key, Ctrl+letter and the pointer keys
// among them, keeps its position (pc_scan_for). The web page does the same (docs/web.md).
uint16_t pc_scan_for_key(SDL_Scancode scancode, SDL_Keycode sym, uint16_t modifiers);

// Keys the host handles itself and never passes to the machine.
enum class HostKey {
  kNone,
  kScreenshot,        // F12
  kToggleFullscreen,  // Alt+Enter (either Enter)
  kVolumeDown,        // F7
  kVolumeUp,          // F8
  kMuteToggle,        // F9
};
HostKey host_key_for(SDL_Scancode scancode, uint16_t modifiers);

// Lock keys toggle once per press: a held lock key's repeats are not passed on.
bool is_lock_key(uint16_t pc_scan_code);

}  // namespace baize
