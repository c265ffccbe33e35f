// SPDX-License-Identifier: MIT
// Review sheets: PNG pictures of the artwork, scaled, in the palette each picture is shown in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace baize::art {

// An RGB picture (0xRRGGBB per pixel, rows top to bottom) to be written as a PNG.
struct Sheet {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  Sheet(int w, int h, uint32_t fill = 0x202020) : width(w), height(h), rgb(size_t(w) * h, fill) {}
  void set(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) rgb[size_t(y) * width + x] = c;
  }
  uint32_t get(int x, int y) const { return rgb[size_t(y) * width + x]; }
};

// The colours of the current screen (active page), through the given register values (EGA)
// or the CGA palette.
Sheet capture_screen(bool ega, const uint8_t registers[16]);
// Copies `src` into `dst` at (x, y).
void blit(Sheet& dst, const Sheet& src, int x, int y);
// The `w` x `h` part of `src` whose top-left corner is (x, y).
Sheet crop(const Sheet& src, int x, int y, int w, int h);
// Writes the sheet scaled by `scale`; false on failure.
bool write_sheet(const std::filesystem::path& path, const Sheet& sheet, int scale);

}  // namespace baize::art
