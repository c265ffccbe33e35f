// SPDX-License-Identifier: MIT
// The machine's built-in 8 x 8 character font, our own drawing, used for text mode and for
// character output in the graphics modes. Row 0 first; bit 7 is the leftmost pixel.
#pragma once

#include <cstdint>

namespace baize {

extern const uint8_t kBiosFont8x8[256][8];

// Whether pixel (col, row) of character ch's glyph is set; col 0 is the leftmost.
inline bool font_bit(uint8_t ch, int row, int col) {
  return (kBiosFont8x8[ch][row] & (0x80 >> col)) != 0;
}

}  // namespace baize
