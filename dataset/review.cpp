#include "dataset/review.h"

#include <png.h>

#include <cstdio>

#include "machine/machine.h"
#include "presentation/graphics.h"

namespace baize::art {

Sheet capture_screen(bool ega, const uint8_t registers[16]) {
  Sheet s(320, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int c = get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
      s.set(x, y, ega ? Video::ega_register_rgb(registers[c & 15]) : Video::cga_colour_rgb(c & 3));
    }
  }
  return s;
}

void blit(Sheet& dst, const Sheet& src, int x, int y) {
  for (int r = 0; r < src.height; ++r) {
    for (int c = 0; c < src.width; ++c) dst.set(x + c, y + r, src.get(c, r));
  }
}

Sheet crop(const Sheet& src, int x, int y, int w, int h) {
  Sheet s(w, h);
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) s.set(c, r, src.get(x + c, y + r));
  }
  return s;
}

bool write_sheet(const std::filesystem::path& path, const Sheet& sheet, int scale) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  const int w = sheet.width * scale, h = sheet.height * scale;
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = sheet.get(x / scale, y / scale);
      row[size_t(x) * 3 + 0] = static_cast<png_byte>(c >> 16);
      row[size_t(x) * 3 + 1] = static_cast<png_byte>(c >> 8);
      row[size_t(x) * 3 + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

}  // namespace baize::art
