// What every end-to-end test needs: where the built programs, the data set and the scripts
// are, whole-file reads and writes, and the pictures the headless runs write.
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/data_set.h"

namespace baize::test {

namespace fs = std::filesystem;

inline const std::string kTableProgram = std::string(BAIZE_BINARY_DIR) + "/bin/baize-table";
inline const std::string kMenuProgram = std::string(BAIZE_BINARY_DIR) + "/bin/baize";
inline const fs::path kScripts = fs::path(BAIZE_SOURCE_DIR) / "tests" / "scripts";

inline std::vector<uint8_t> file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void put_file(const fs::path& p, const std::vector<uint8_t>& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::vector<std::string> file_lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// A PNG read back as 8-bit RGB.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const size_t i = 3 * (static_cast<size_t>(y) * w + x);
    return static_cast<uint32_t>(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2];
  }
};

inline bool read_picture(const fs::path& p, Picture& pic) {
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
