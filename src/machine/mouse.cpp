// SPDX-License-Identifier: MIT
#include "machine/mouse.h"

#include <algorithm>

namespace baize {

// Our arrow: a filled wedge with a short tail, outlined so it reads on any colour.
const std::array<uint16_t, 16> MouseDriver::kArrowScreenMask = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F};
// A pixel with both mask bits 0 turns black, and one with only the cursor bit set turns white. In
// the second row 0x1FFF clears three pixels and 0x4000 lights the middle one: outline, fill,
// outline.
const std::array<uint16_t, 16> MouseDriver::kArrowCursorMask = {
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

void MouseDriver::call(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx, bool even_x) {
  // The registers stay as they were, so a reset call (AX 0) still reads AX 0 afterwards instead of
  // 0xFFFF.
  if (!installed_) return;
  switch (static_cast<MouseFunction>(ax)) {
    case MouseFunction::kReset:  // installed, two buttons, cursor hidden at the centre
      ax = 0xFFFF;
      bx = 2;
      hide_counter_ = 1;
      x_ = 320;
      y_ = 100;
      break;
    case MouseFunction::kShowCursor:
      // Hides add up but extra shows do not: after two hides from 0 it takes two shows to bring
      // the cursor back.
      if (hide_counter_ > 0) --hide_counter_;
      break;
    case MouseFunction::kHideCursor:
      ++hide_counter_;
      break;
    case MouseFunction::kGetState:
      ++state_reads_;
      bx = buttons_;
      cx = static_cast<uint16_t>(even_x ? (x_ & ~1) : x_);
      dx = static_cast<uint16_t>(y_);
      break;
    case MouseFunction::kSetPosition: {
      // Read as signed, so 0xFFFF is -1 and clamps to 0, not to the right edge.
      int nx = std::clamp<int>(static_cast<int16_t>(cx), 0, kMaxX);
      if (even_x) nx &= ~1;
      x_ = nx;
      y_ = std::clamp<int>(static_cast<int16_t>(dx), 0, kMaxY);
      ++position_sets_;
      break;
    }
    default:
      break;
  }
}

// position_sets_ is left alone, so a host following that count does not react to its own moves.
void MouseDriver::host_move(int x, int y) {
  x_ = std::clamp(x, 0, kMaxX);
  y_ = std::clamp(y, 0, kMaxY);
}

}  // namespace baize
