#include "hosts/sdl/sdl_keymap.h"

#include "machine/keyboard.h"

namespace baize {

uint16_t pc_scan_for(SDL_Scancode s) {
  using namespace pc_scan;
  // Letters run A..Z in SDL order; their set-1 codes follow the keyboard rows.
  static constexpr uint16_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return kLetters[s - SDL_SCANCODE_A];
  // SDL lists 1..9 then 0, which is the keyboard's own order: codes 0x02..0x0B.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) {
    return static_cast<uint16_t>(0x02 + (s - SDL_SCANCODE_1));
  }
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) {
    return static_cast<uint16_t>(kF1 + (s - SDL_SCANCODE_F1));
  }
  switch (s) {
    case SDL_SCANCODE_ESCAPE:
      return kEsc;
    case SDL_SCANCODE_MINUS:
      return 0x0C;
    case SDL_SCANCODE_EQUALS:
      return 0x0D;
    case SDL_SCANCODE_BACKSPACE:
      return kBackspace;
    case SDL_SCANCODE_TAB:
      return kTab;
    case SDL_SCANCODE_LEFTBRACKET:
      return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 0x1B;
    case SDL_SCANCODE_RETURN:
      return kEnter;
    case SDL_SCANCODE_LCTRL:
      return kCtrl;
    case SDL_SCANCODE_RCTRL:
      return kCtrl | kExtended;
    case SDL_SCANCODE_SEMICOLON:
      return 0x27;
    case SDL_SCANCODE_APOSTROPHE:
      return 0x28;
    case SDL_SCANCODE_GRAVE:
      return 0x29;
    case SDL_SCANCODE_LSHIFT:
      return kLeftShift;
    case SDL_SCANCODE_BACKSLASH:
      return 0x2B;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 0x2B;  // the extra key of 102-key boards
    case SDL_SCANCODE_COMMA:
      return 0x33;
    case SDL_SCANCODE_PERIOD:
      return 0x34;
    case SDL_SCANCODE_SLASH:
      return 0x35;
    case SDL_SCANCODE_RSHIFT:
      return kRightShift;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 0x37;
    case SDL_SCANCODE_LALT:
      return kAlt;
    case SDL_SCANCODE_RALT:
      return kAlt | kExtended;
    case SDL_SCANCODE_SPACE:
      return kSpace;
    case SDL_SCANCODE_CAPSLOCK:
      return kCapsLock;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return kNumLock;
    case SDL_SCANCODE_SCROLLLOCK:
      return kScrollLock;
    case SDL_SCANCODE_KP_7:
      return kKp7;
    case SDL_SCANCODE_KP_8:
      return kKp8;
    case SDL_SCANCODE_KP_9:
      return kKp9;
    case SDL_SCANCODE_KP_MINUS:
      return kKpMinus;
    case SDL_SCANCODE_KP_4:
      return kKp4;
    case SDL_SCANCODE_KP_5:
      return kKp5;
    case SDL_SCANCODE_KP_6:
      return kKp6;
    case SDL_SCANCODE_KP_PLUS:
      return kKpPlus;
    case SDL_SCANCODE_KP_1:
      return kKp1;
    case SDL_SCANCODE_KP_2:
      return kKp2;
    case SDL_SCANCODE_KP_3:
      return kKp3;
    case SDL_SCANCODE_KP_0:
      return kKp0;
    case SDL_SCANCODE_KP_PERIOD:
      return kKpDot;
    case SDL_SCANCODE_F11:
      return kF11;
    case SDL_SCANCODE_KP_ENTER:
      return kKpEnter;
    case SDL_SCANCODE_KP_DIVIDE:
      return kKpSlash;
    case SDL_SCANCODE_UP:
      return kUp;
    case SDL_SCANCODE_DOWN:
      return kDown;
    case SDL_SCANCODE_LEFT:
      return kLeft;
    case SDL_SCANCODE_RIGHT:
      return kRight;
    case SDL_SCANCODE_HOME:
      return kHome;
    case SDL_SCANCODE_END:
      return kEnd;
    case SDL_SCANCODE_PAGEUP:
      return kPageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return kPageDown;
    case SDL_SCANCODE_INSERT:
      return kInsert;
    case SDL_SCANCODE_DELETE:
      return kDelete;
    default:
      return 0;
  }
}

HostKey host_key_for(SDL_Scancode s, uint16_t modifiers) {
  if (s == SDL_SCANCODE_F12) return HostKey::kScreenshot;
  if ((s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER) && (modifiers & KMOD_ALT)) {
    return HostKey::kToggleFullscreen;
  }
  return HostKey::kNone;
}

bool is_lock_key(uint16_t code) {
  return code == pc_scan::kCapsLock || code == pc_scan::kNumLock || code == pc_scan::kScrollLock;
}

}  // namespace baize
