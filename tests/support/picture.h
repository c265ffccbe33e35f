// SPDX-License-Identifier: MIT
// A PNG read back through libpng as 8-bit RGB, for the tests that check what a program wrote.
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace baize::test {

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  // The pixel at (x, y) as 0xRRGGBB.
  uint32_t at(int x, int y) const {
    const size_t i = 3 * (static_cast<size_t>(y) * w + x);
    return static_cast<uint32_t>(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2];
  }
};

// False when the file is missing or is not a PNG.
inline bool read_picture(const std::filesystem::path& p, Picture& pic) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, p.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  pic.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pic.rgb.data(), 0, nullptr)) return false;
  pic.w = static_cast<int>(image.width);
  pic.h = static_cast<int>(image.height);
  return true;
}

}  // namespace baize::test
