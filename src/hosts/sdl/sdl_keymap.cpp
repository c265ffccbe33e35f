// SPDX-License-Identifier: MIT
#include "hosts/sdl/sdl_keymap.h"

#include <array>

#include "machine/keyboard.h"

namespace baize {

namespace {

using namespace pc_scan;

// Translates SDL key presses into set-1 codes for the emulated machine and picks out the presses
// the host acts on itself. A list of scancode and code pairs is inverted at compile time into an
// array indexed by scancode, which pc_scan_for reads. pc_scan_for_key ends in the same lookup,
// with the pressed position or with one derived from the letter. host_key_for does not consult the
// table, and F7 to F9 and Enter have codes there too, so a caller must ask it first to keep those
// presses from the machine.
struct KeyPosition {
  SDL_Scancode sdl;
  // Right Ctrl and right Alt carry the left key's code and differ from it by the kExtended flag
  // alone.
  uint16_t pc;  // set-1 make code, kExtended for a grey key
};

// Every desktop key the PC keyboard has, by position, row by row of the keyboard.
constexpr KeyPosition kKeyPositions[] = {
    {SDL_SCANCODE_ESCAPE, kEsc},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, kBackspace},
    {SDL_SCANCODE_TAB, kTab},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, kEnter},
    {SDL_SCANCODE_LCTRL, kCtrl},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, kLeftShift},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x2B},  // the extra key of 102-key boards
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, kRightShift},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, kAlt},
    {SDL_SCANCODE_SPACE, kSpace},
    {SDL_SCANCODE_CAPSLOCK, kCapsLock},
    {SDL_SCANCODE_F1, kF1},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, kF10},
    {SDL_SCANCODE_NUMLOCKCLEAR, kNumLock},
    {SDL_SCANCODE_SCROLLLOCK, kScrollLock},
    {SDL_SCANCODE_KP_7, kKp7},
    {SDL_SCANCODE_KP_8, kKp8},
    {SDL_SCANCODE_KP_9, kKp9},
    {SDL_SCANCODE_KP_MINUS, kKpMinus},
    {SDL_SCANCODE_KP_4, kKp4},
    {SDL_SCANCODE_KP_5, kKp5},
    {SDL_SCANCODE_KP_6, kKp6},
    {SDL_SCANCODE_KP_PLUS, kKpPlus},
    {SDL_SCANCODE_KP_1, kKp1},
    {SDL_SCANCODE_KP_2, kKp2},
    {SDL_SCANCODE_KP_3, kKp3},
    {SDL_SCANCODE_KP_0, kKp0},
    {SDL_SCANCODE_KP_PERIOD, kKpDot},
    {SDL_SCANCODE_F11, kF11},
    // F12 is the host's screenshot key; it never reaches the machine.
    // The grey keys.
    {SDL_SCANCODE_KP_ENTER, kKpEnter},
    {SDL_SCANCODE_RCTRL, kCtrl | kExtended},
    {SDL_SCANCODE_KP_DIVIDE, kKpSlash},
    {SDL_SCANCODE_RALT, kAlt | kExtended},
    {SDL_SCANCODE_HOME, kHome},
    {SDL_SCANCODE_UP, kUp},
    {SDL_SCANCODE_PAGEUP, kPageUp},
    {SDL_SCANCODE_LEFT, kLeft},
    {SDL_SCANCODE_RIGHT, kRight},
    {SDL_SCANCODE_END, kEnd},
    {SDL_SCANCODE_DOWN, kDown},
    {SDL_SCANCODE_PAGEDOWN, kPageDown},
    {SDL_SCANCODE_INSERT, kInsert},
    {SDL_SCANCODE_DELETE, kDelete},
};

// The table turned around: the PC code at every SDL scancode, 0 where the PC has no key.
constexpr std::array<uint16_t, SDL_NUM_SCANCODES> kPcCodeAt = [] {
  // The braces zero the whole array, and that zero is the answer for a scancode without a row.
  std::array<uint16_t, SDL_NUM_SCANCODES> at{};
  // Two scancodes may share a code, as both backslash keys do with 0x2B, but a scancode listed
  // twice would keep its last row.
  for (const KeyPosition& k : kKeyPositions) at[k.sdl] = k.pc;
  return at;
}();

}  // namespace

uint16_t pc_scan_for(SDL_Scancode s) {
  // Both bounds are tested before indexing, so an out-of-range scancode gives 0, just like a key
  // without a row.
  return s >= 0 && s < SDL_NUM_SCANCODES ? kPcCodeAt[s] : 0;
}

HostKey host_key_for(SDL_Scancode s, uint16_t modifiers) {
  // The function keys are matched whatever the modifiers, so Ctrl+F12 is a screenshot too.
  if (s == SDL_SCANCODE_F12) return HostKey::kScreenshot;
  // The sound's keys (hosts/common/sound_keys.h): keys the game has no use for.
  if (s == SDL_SCANCODE_F7) return HostKey::kVolumeDown;
  if (s == SDL_SCANCODE_F8) return HostKey::kVolumeUp;
  if (s == SDL_SCANCODE_F9) return HostKey::kMuteToggle;
  // KMOD_ALT holds the bits of both Alt keys, so either one is enough; Enter without Alt falls
  // through to kNone.
  if ((s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER) && (modifiers & KMOD_ALT)) {
    return HostKey::kToggleFullscreen;
  }
  return HostKey::kNone;
}

// Expects a code as pc_scan_for returns it, not an SDL scancode.
bool is_lock_key(uint16_t code) {
  return code == pc_scan::kCapsLock || code == pc_scan::kNumLock || code == pc_scan::kScrollLock;
}

uint16_t pc_scan_for_key(SDL_Scancode scancode, SDL_Keycode sym, uint16_t modifiers) {
  // Shift and the lock keys are left out of the mask, so a shifted letter still follows the
  // layout.
  if ((modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0 && sym >= SDLK_a && sym <= SDLK_z) {
    // Relies on SDL numbering a to z without gaps in both enums. On a French layout the key at the
    // Q position gives SDLK_a: the offset is 0, the lookup uses SDL_SCANCODE_A and returns 0x1E,
    // where the position alone would give 0x10.
    return pc_scan_for(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (sym - SDLK_a)));
  }
  return pc_scan_for(scancode);
}

}  // namespace baize
