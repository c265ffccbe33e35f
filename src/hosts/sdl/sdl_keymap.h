// The desktop keyboard as the PC keyboard: SDL's physical key positions turned into set-1 make
// codes, and the few keys the host keeps for itself.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace baize {

// The set-1 make code (with pc_scan::kExtended for the grey keys) of the key at an SDL
// scancode position, or 0 for a key the PC keyboard does not have.
uint16_t pc_scan_for(SDL_Scancode scancode);

// Keys the host handles itself and never passes to the machine.
enum class HostKey {
  kNone,
  kScreenshot,        // F12
  kToggleFullscreen,  // Alt+Enter (either Enter)
};
HostKey host_key_for(SDL_Scancode scancode, uint16_t modifiers);

// Lock keys toggle once per press: a held lock key's repeats are not passed on.
bool is_lock_key(uint16_t pc_scan_code);

}  // namespace baize
