// SPDX-License-Identifier: MIT
#include "hosts/common/cursor_overlay.h"

namespace baize {

// Walks the 16 x 16 arrow down and right from the driver position, stops at the frame's right and
// bottom edges, and rewrites the pixels the two masks change, so the rest of the frame stays as
// rendered.
bool draw_driver_cursor(uint32_t* rgb, int pitch, const Video& video, const MouseDriver& mouse) {
  if (!mouse.cursor_shown() || video.is_text()) return false;
  const int max_colour = video.is_ega() ? 15 : 3;
  const int hx = mouse.x() / 2;
  const int hy = mouse.y();
  for (int r = 0; r < 16; ++r) {
    const int y = hy + r;
    if (y >= Video::kHeight) break;
    const uint16_t and_row = MouseDriver::kArrowScreenMask[r];
    const uint16_t xor_row = MouseDriver::kArrowCursorMask[r];
    for (int c = 0; c < 16; ++c) {
      const int x = hx + c;
      if (x >= Video::kWidth) break;
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> c);
      const bool keep = and_row & bit;
      const bool flip = xor_row & bit;
      if (keep && !flip) continue;
      const int under = video.displayed_colour(x, y);
      // Both mask bits set inverts the pixel: in a four-colour mode colour 1 becomes 1 ^ 3 = 2.
      // With the screen bit clear the result is 0 or max_colour, whatever lies under.
      const int colour = (keep ? under : 0) ^ (flip ? max_colour : 0);
      rgb[y * pitch + x] = video.is_ega() ? Video::ega_register_rgb(video.palette_register(colour))
                                          : Video::cga_colour_rgb(colour);
    }
  }
  return true;
}

}  // namespace baize
