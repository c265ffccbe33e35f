// SPDX-License-Identifier: MIT
#include "machine/keyboard.h"

namespace baize {

namespace {

// One row of the BIOS translation: the codes a key gives alone, with Shift, with Ctrl and with
// Alt (0 where the combination gives nothing).
struct KeyRow {
  uint16_t normal, shift, ctrl, alt;
};

// Packs the scan code above the character: scan 0x1E with 'a' (0x61) gives 0x1E61.
constexpr uint16_t code(uint16_t scan, uint16_t ch) {
  return static_cast<uint16_t>(scan << 8 | ch);
}

// Indexed by the set-1 make code of the main block (0x01..0x58).
KeyRow main_row(uint16_t s) {
  // Indexed by scan code minus 0x10. The NULs fill the scan codes between the letter rows: 'a'
  // stands at index 14 (0x1E - 0x10) and 'z' at 28 (0x2C - 0x10), so changing their number would
  // shift every letter after them.
  static const char* const kLetters = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  // Letters: scan codes 0x10..0x19, 0x1E..0x26, 0x2C..0x32.
  if ((s >= 0x10 && s <= 0x19) || (s >= 0x1E && s <= 0x26) || (s >= 0x2C && s <= 0x32)) {
    const char lower = kLetters[s - 0x10];
    const char upper = static_cast<char>(lower - 'a' + 'A');
    // Ctrl takes the letter's place in the alphabet as its character, and Alt gives character 0.
    // For A (0x1E) the row is 0x1E61, 0x1E41, 0x1E01, 0x1E00.
    return {code(s, lower), code(s, upper), code(s, (lower - 'a' + 1) & 0x1F), code(s, 0)};
  }
  // The remaining keys follow no formula, so their codes are listed whole. The high byte is not
  // always the key's own scan code: Alt with the digit row gives 0x78 to 0x83 there. A key with no
  // case here and outside F1..F10 gets a row of zeros, and press() then pushes nothing.
  switch (s) {
    case 0x01:
      return {0x011B, 0x011B, 0x011B, 0x0100};
    case 0x02:
      return {0x0231, 0x0221, 0, 0x7800};
    case 0x03:
      return {0x0332, 0x0340, 0x0300, 0x7900};
    case 0x04:
      return {0x0433, 0x0423, 0, 0x7A00};
    case 0x05:
      return {0x0534, 0x0524, 0, 0x7B00};
    case 0x06:
      return {0x0635, 0x0625, 0, 0x7C00};
    case 0x07:
      return {0x0736, 0x075E, 0x071E, 0x7D00};
    case 0x08:
      return {0x0837, 0x0826, 0, 0x7E00};
    case 0x09:
      return {0x0938, 0x092A, 0, 0x7F00};
    case 0x0A:
      return {0x0A39, 0x0A28, 0, 0x8000};
    case 0x0B:
      return {0x0B30, 0x0B29, 0, 0x8100};
    case 0x0C:
      return {0x0C2D, 0x0C5F, 0x0C1F, 0x8200};
    case 0x0D:
      return {0x0D3D, 0x0D2B, 0, 0x8300};
    case 0x0E:
      return {0x0E08, 0x0E08, 0x0E7F, 0};
    case 0x0F:
      return {0x0F09, 0x0F00, 0, 0};
    case 0x1A:
      return {0x1A5B, 0x1A7B, 0x1A1B, 0};
    case 0x1B:
      return {0x1B5D, 0x1B7D, 0x1B1D, 0};
    case 0x1C:
      return {0x1C0D, 0x1C0D, 0x1C0A, 0};
    case 0x27:
      return {0x273B, 0x273A, 0, 0};
    case 0x28:
      return {0x2827, 0x2822, 0, 0};
    case 0x29:
      return {0x2960, 0x297E, 0, 0};
    case 0x2B:
      return {0x2B5C, 0x2B7C, 0x2B1C, 0};
    case 0x33:
      return {0x332C, 0x333C, 0, 0};
    case 0x34:
      return {0x342E, 0x343E, 0, 0};
    case 0x35:
      return {0x352F, 0x353F, 0, 0};
    case 0x37:
      return {0x372A, 0x372A, 0, 0};
    case 0x39:
      return {0x3920, 0x3920, 0x3920, 0x3920};
    case 0x4A:
      return {0x4A2D, 0x4A2D, 0, 0};
    case 0x4E:
      return {0x4E2B, 0x4E2B, 0, 0};
    default:
      break;
  }
  if (s >= 0x3B && s <= 0x44) {  // F1..F10
    // Each modifier has its own run of ten codes with character 0. F1 gives 0x3B00, 0x5400, 0x5E00
    // and 0x6800; F10 (k = 9) gives 0x4400, 0x5D00, 0x6700 and 0x7100.
    const uint16_t k = s - 0x3B;
    return {code(s, 0), code(0x54 + k, 0), code(0x5E + k, 0), code(0x68 + k, 0)};
  }
  return {0, 0, 0, 0};
}

// The keypad's cursor meanings (Num Lock off) and digits (Num Lock on), by scan code 0x47..0x53.
uint16_t keypad_code(uint16_t s, bool digits, bool ctrl) {
  // One character for each scan code from 0x47 on, so the caller must keep `s` within 0x47..0x53:
  // 0x47 is '7', 0x4A is '-', 0x53 is '.'.
  static const char kDigits[] = "789-456+1230.";
  const char d = kDigits[s - 0x47];
  // Minus and plus have no cursor meaning, so they are answered before Num Lock or Ctrl is looked
  // at.
  if (s == 0x4A || s == 0x4E) return code(s, static_cast<uint16_t>(d));
  if (digits) return code(s, static_cast<uint16_t>(d));
  if (s == 0x4C) return 0;  // keypad 5 gives nothing without Num Lock
  if (ctrl) {
    switch (s) {
      case 0x4B:
        return 0x7300;
      case 0x4D:
        return 0x7400;
      case 0x47:
        return 0x7700;
      case 0x4F:
        return 0x7500;
      case 0x49:
        return 0x8400;
      case 0x51:
        return 0x7600;
      default:
        return 0;
    }
  }
  // A cursor key has character 0, which tells it from the digit on the same key: keypad 7 is
  // 0x4700 here and 0x4737 as a digit.
  return code(s, 0);
}

}  // namespace

bool Keyboard::push(uint16_t c) {
  // Equal indices mean an empty ring, so one slot must stay unused or a full ring would look
  // empty. With head_ 0 and tail_ 15, next is 0 and the key is refused.
  const int next = (tail_ + 1) % 16;
  if (next == head_) return false;  // 15 keys already wait: the BIOS drops the key
  ring_[tail_] = c;
  tail_ = next;
  return true;
}

bool Keyboard::peek(uint16_t& c) const {
  if (head_ == tail_) return false;
  c = ring_[head_];
  return true;
}

bool Keyboard::pop(uint16_t& c) {
  // On an empty ring `c` keeps the caller's value and head_ does not move.
  if (!peek(c)) return false;
  head_ = (head_ + 1) % 16;
  return true;
}

int Keyboard::count() const {
  // Adding 16 keeps the difference from going negative once tail_ has wrapped: head_ 14 and tail_
  // 2 give 4 keys.
  return (tail_ - head_ + 16) % 16;
}

uint16_t Keyboard::translate(uint16_t scan, uint8_t flags) {
  const bool extended = scan & pc_scan::kExtended;
  const uint16_t s = scan & 0xFF;
  const bool shift = flags & (kFlagLeftShift | kFlagRightShift);
  const bool ctrl = flags & kFlagCtrl;
  const bool alt = flags & kFlagAlt;
  if (extended) {
    switch (s) {
      case 0x1C:
        return ctrl ? 0x1C0A : 0x1C0D;  // keypad Enter
      case 0x35:
        return 0x352F;  // keypad slash
      default:
        break;
    }
    // The grey block has no minus, 5 or plus. Its other keys share the keypad's cursor codes, so
    // grey Up and keypad 8 without Num Lock both give 0x4800.
    if (s >= 0x47 && s <= 0x53 && s != 0x4A && s != 0x4C && s != 0x4E) {
      if (alt) return 0;
      return keypad_code(s, false, ctrl);  // the grey block never gives digits
    }
    return 0;
  }
  if (s >= 0x47 && s <= 0x53) {
    if (alt) return 0;
    // Shift reverses Num Lock for as long as it is held: with both, keypad 7 is Home (0x4700);
    // with either alone, it is the digit.
    const bool digits = ((flags & kFlagNumLock) != 0) != shift;
    return keypad_code(s, digits, ctrl);
  }
  const KeyRow row = main_row(s);
  // Alt wins over Ctrl, and Ctrl over Shift, when several are held. A 0 in the chosen column is
  // final, with no fall back to another column.
  if (alt) return row.alt;
  if (ctrl) return row.ctrl;
  const bool letter = (row.normal & 0xFF) >= 'a' && (row.normal & 0xFF) <= 'z';
  const bool caps = letter && (flags & kFlagCapsLock);
  // Caps Lock counts for letters alone, and Shift cancels it: A with both gives 0x1E61, while the
  // 1 key with Caps Lock stays 0x0231.
  return (shift != caps) ? row.shift : row.normal;
}

uint16_t Keyboard::press(uint16_t scan) {
  switch (scan) {
    case pc_scan::kLeftShift:
      flags_ |= kFlagLeftShift;
      return 0;
    case pc_scan::kRightShift:
      flags_ |= kFlagRightShift;
      return 0;
    case pc_scan::kCtrl:
    case pc_scan::kCtrl | pc_scan::kExtended:
      flags_ |= kFlagCtrl;
      return 0;
    case pc_scan::kAlt:
    case pc_scan::kAlt | pc_scan::kExtended:
      flags_ |= kFlagAlt;
      return 0;
    case pc_scan::kNumLock:
      flags_ ^= kFlagNumLock;
      return 0;
    case pc_scan::kCapsLock:
      flags_ ^= kFlagCapsLock;
      return 0;
    case pc_scan::kScrollLock:
      flags_ ^= kFlagScrollLock;
      return 0;
    default:
      break;
  }
  // The code is fixed with the flags of this moment, so letting go of Shift later does not alter a
  // key already waiting in the ring.
  const uint16_t c = translate(scan, flags_);
  if (c == 0) return 0;
  // The caller gets 0 both for a key without a code and for one dropped because the ring was full.
  return push(c) ? c : 0;
}

void Keyboard::release(uint16_t scan) {
  switch (scan) {
    case pc_scan::kLeftShift:
      flags_ &= ~kFlagLeftShift;
      break;
    case pc_scan::kRightShift:
      flags_ &= ~kFlagRightShift;
      break;
    case pc_scan::kCtrl:
    case pc_scan::kCtrl | pc_scan::kExtended:
      flags_ &= ~kFlagCtrl;
      break;
    case pc_scan::kAlt:
    case pc_scan::kAlt | pc_scan::kExtended:
      flags_ &= ~kFlagAlt;
      break;
    // Lock keys end up here too: they toggle on the press, so their release must leave the flags
    // alone.
    default:
      break;
  }
}

}  // namespace baize
