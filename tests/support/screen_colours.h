// Colours read back for the tests: the active page pixel by pixel, and a pixel of an
// ImageBuffer picture in the current video kind, read by the picture format alone.
#pragma once

#include <cstdint>
#include <span>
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
