// SPDX-License-Identifier: MIT
#include "dataset/review.h"

#include <string>

#include "hosts/common/png_writer.h"
#include "machine/machine.h"
#include "presentation/graphics.h"

namespace baize::art {

// The registers are read only when `ega` is true; the CGA branch never touches them.
Sheet capture_screen(bool ega, const uint8_t registers[16]) {
  Sheet s(320, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int c = get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
      // The masks keep the index within the 16 registers or the four CGA colours.
      s.set(x, y, ega ? Video::ega_register_rgb(registers[c & 15]) : Video::cga_colour_rgb(c & 3));
    }
  }
  return s;
}

// Sheet::set drops pixels outside `dst`, so a picture may overhang: at x 310 on a 320-wide sheet,
// ten columns land.
void blit(Sheet& dst, const Sheet& src, int x, int y) {
  for (int r = 0; r < src.height; ++r) {
    for (int c = 0; c < src.width; ++c) dst.set(x + c, y + r, src.get(c, r));
  }
}

// Sheet::get has no bounds check, so the whole rectangle must lie inside `src`.
Sheet crop(const Sheet& src, int x, int y, int w, int h) {
  Sheet s(w, h);
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) s.set(c, r, src.get(x + c, y + r));
  }
  return s;
}

// The writer's message is dropped; callers get only the result.
bool write_sheet(const std::filesystem::path& path, const Sheet& sheet, int scale) {
  std::string error;
  return write_png(path.string(), sheet.rgb.data(), sheet.width, sheet.height, scale, error);
}

}  // namespace baize::art
