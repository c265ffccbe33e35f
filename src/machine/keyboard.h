// SPDX-License-Identifier: MIT
// The BIOS keyboard: a 16-slot ring that holds at most 15 keys (a key that does not fit is
// dropped, as the BIOS does), the shift-state byte at 0040:0017, and the BIOS translation of a
// key press (set-1 scan code plus the shift state) into the 16-bit code scan code x 256 +
// character, as an IBM PC keyboard with US layout gives it.
#pragma once

#include <array>
#include <cstdint>

namespace baize {

// Set-1 make codes of the keys the translation knows. Grey keys (the separate arrow block, grey
// Delete, keypad Enter and keypad slash) carry kExtended.
namespace pc_scan {
constexpr uint16_t kExtended = 0x100;
constexpr uint16_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C, kCtrl = 0x1D,
                   kLeftShift = 0x2A, kRightShift = 0x36, kAlt = 0x38, kSpace = 0x39,
                   kCapsLock = 0x3A, kF1 = 0x3B, kF10 = 0x44, kNumLock = 0x45, kScrollLock = 0x46,
                   kKp7 = 0x47, kKp8 = 0x48, kKp9 = 0x49, kKpMinus = 0x4A, kKp4 = 0x4B, kKp5 = 0x4C,
                   kKp6 = 0x4D, kKpPlus = 0x4E, kKp1 = 0x4F, kKp2 = 0x50, kKp3 = 0x51, kKp0 = 0x52,
                   kKpDot = 0x53, kF11 = 0x57, kF12 = 0x58;
constexpr uint16_t kUp = kExtended | 0x48, kDown = kExtended | 0x50, kLeft = kExtended | 0x4B,
                   kRight = kExtended | 0x4D, kHome = kExtended | 0x47, kEnd = kExtended | 0x4F,
                   kPageUp = kExtended | 0x49, kPageDown = kExtended | 0x51,
                   kInsert = kExtended | 0x52, kDelete = kExtended | 0x53,
                   kKpEnter = kExtended | 0x1C, kKpSlash = kExtended | 0x35;
}  // namespace pc_scan

class Keyboard {
 public:
  static constexpr int kCapacity = 15;

  // Shift-state bits of 0040:0017.
  static constexpr uint8_t kFlagRightShift = 0x01, kFlagLeftShift = 0x02, kFlagCtrl = 0x04,
                           kFlagAlt = 0x08, kFlagScrollLock = 0x10, kFlagNumLock = 0x20,
                           kFlagCapsLock = 0x40, kFlagInsert = 0x80;

  // The buffer.
  bool push(uint16_t code);  // false (and dropped) when 15 keys wait already
  bool peek(uint16_t& code) const;
  bool pop(uint16_t& code);
  int count() const;
  void clear() { head_ = tail_ = 0; }

  uint8_t flags() const { return flags_; }
  void set_flags(uint8_t f) { flags_ = f; }

  // Host side. A make code for `scan`: modifiers and lock keys change the flags, any other key is
  // translated with the current flags and pushed. Returns the code pushed, or 0.
  uint16_t press(uint16_t scan);
  // A break code: releases Shift, Ctrl or Alt.
  void release(uint16_t scan);

  // The BIOS translation alone; 0 when the combination gives no code.
  static uint16_t translate(uint16_t scan, uint8_t flags);

 private:
  std::array<uint16_t, 16> ring_{};
  int head_ = 0;
  int tail_ = 0;
  uint8_t flags_ = 0;
};

}  // namespace baize
