// SPDX-License-Identifier: MIT
// The mouse driver behind interrupt 0x33 and the functions of it the program calls (the
// function number goes in AX; see MouseFunction). Coordinates are the driver's
// 0..639 x 0..199 of the 320-wide graphics modes (x kept even in mode 0x0D). The cursor is the
// default 16 x 16 arrow with its hot spot at the tip; hosts draw it over the picture, so video
// memory never contains it.
#pragma once

#include <array>
#include <cstdint>

namespace baize {

// The driver's function numbers, as the program puts them in AX.
enum class MouseFunction : uint16_t {
  kReset = 0,        // out: AX 0xFFFF when installed, BX the number of buttons; cursor hidden
  kShowCursor = 1,   // the hide counter one lower; the cursor shows at 0
  kHideCursor = 2,   // the hide counter one higher
  kGetState = 3,     // out: BX buttons, CX x, DX y
  kSetPosition = 4,  // in: CX x, DX y
};

constexpr uint16_t function_number(MouseFunction f) {
  return static_cast<uint16_t>(f);
}

class MouseDriver {
 public:
  static constexpr int kMaxX = 639;
  static constexpr int kMaxY = 199;

  // Without a driver the interrupt vector is 0 and calls do nothing.
  void set_installed(bool on) { installed_ = on; }
  bool installed() const { return installed_; }
  uint32_t interrupt_vector() const { return installed_ ? 0xC800'0010u : 0u; }

  // Interrupt 0x33 with the four registers in and out, AX the function number; other numbers
  // do nothing. `even_x` is true in mode 0x0D.
  void call(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx, bool even_x);

  // Host side: the pointing device's position in driver units and its buttons
  // (bit 0 left, bit 1 right, bit 2 middle).
  void host_move(int x, int y);
  void host_buttons(uint16_t bits) { buttons_ = bits & 7; }

  int x() const { return x_; }
  int y() const { return y_; }
  uint16_t buttons() const { return buttons_; }
  int hide_counter() const { return hide_counter_; }
  bool cursor_shown() const { return installed_ && hide_counter_ == 0; }
  // Counts the program's set-position calls, so a host can move its own pointer to follow.
  uint64_t position_sets() const { return position_sets_; }
  // Counts the program's state reads (kGetState), so a host can tell whether the program has
  // seen a button change yet.
  uint64_t state_reads() const { return state_reads_; }

  // The default arrow: screen mask (AND) and cursor mask (XOR), bit 15 the leftmost pixel.
  static const std::array<uint16_t, 16> kArrowScreenMask;
  static const std::array<uint16_t, 16> kArrowCursorMask;

 private:
  bool installed_ = true;
  int hide_counter_ = 1;
  int x_ = 320;
  int y_ = 100;
  uint16_t buttons_ = 0;
  uint64_t position_sets_ = 0;
  uint64_t state_reads_ = 0;
};

}  // namespace baize
