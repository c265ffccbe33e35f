// SPDX-License-Identifier: MIT
// Colours read back for the tests: the active page pixel by pixel, and a pixel of an
// ImageBuffer picture in the current video kind, read by the picture format alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "presentation/graphics.h"

namespace baize::test {

// Colour numbers of the active page, row by row.
using Screen = std::vector<int16_t>;

inline Screen screen() {
  Screen s(320 * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      s[y * 320 + x] = get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
  return s;
}

// True when `page` shows `text` in `colour` at text (row, column): its cells compared with the
// same text drawn alone on a cleared page (the active page is left so).
inline bool shows_text(const Screen& page, int16_t row, int16_t col, int16_t colour,
                       const std::string& text) {
  clear_screen();
  set_text_color(colour);
  set_text_position(row, col);
  out_text(text.c_str());
  const Screen alone = screen();
  for (int y = (row - 1) * 8; y < row * 8; ++y) {
    for (int x = (col - 1) * 8; x < (col - 1 + static_cast<int>(text.size())) * 8; ++x) {
      if (page[y * 320 + x] != alone[y * 320 + x]) return false;
    }
  }
  return true;
}

// The colour of pixel (x, y) of `picture`: in EGA four bit planes a row, one bit a pixel; in
// CGA two bits a pixel. The width field gives the bits of a row.
inline int16_t image_pixel(std::span<const uint8_t> picture, int x, int y) {
  const int row = ((picture[0] | picture[1] << 8) + 7) / 8;
  if (graphics.video_kind == VIDEO_EGA) {
    int c = 0;
    for (int p = 0; p < 4; ++p)
      c |= ((picture[4 + (y * 4 + p) * row + x / 8] >> (7 - x % 8)) & 1) << p;
    return static_cast<int16_t>(c);
  }
  return static_cast<int16_t>((picture[4 + y * row + x / 4] >> (6 - 2 * (x % 4))) & 3);
}

}  // namespace baize::test
