// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "hosts/common/cursor_overlay.h"

namespace baize {
namespace {

// Fills the whole displayed EGA page with one colour number.
void fill_ega(Video& v, int colour) {
  for (int p = 0; p < 4; ++p) {
    std::fill(v.plane(p), v.plane(p) + 8000, (colour & (1 << p)) ? 0xFF : 0x00);
  }
  v.touch();
}

struct Frame {
  std::vector<uint32_t> rgb = std::vector<uint32_t>(320 * 200);
  uint32_t at(int x, int y) const { return rgb[y * 320 + x]; }
};

Frame render(const Video& v) {
  Frame f;
  v.render(f.rgb.data(), 320);
  return f;
}

void show_at(MouseDriver& m, int x, int y) {
  uint16_t ax = 1, bx = 0, cx = 0, dx = 0;
  m.call(ax, bx, cx, dx, true);  // the driver starts hidden once
  ax = 4;
  cx = static_cast<uint16_t>(x);
  dx = static_cast<uint16_t>(y);
  m.call(ax, bx, cx, dx, true);
}

TEST(CursorOverlay, ArrowFromTheMasksAtTheDriverPosition) {
  Video v;
  v.set_mode(kModeEga320);
  fill_ega(v, 2);  // green
  MouseDriver m;
  show_at(m, 200, 50);  // driver x 200 is screen x 100
  Frame f = render(v);
  const Frame before = f;
  ASSERT_TRUE(draw_driver_cursor(f.rgb.data(), 320, v, m));
  const uint32_t green = Video::ega_register_rgb(v.palette_register(2));
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> c);
      const bool keep = MouseDriver::kArrowScreenMask[r] & bit;
      const bool flip = MouseDriver::kArrowCursorMask[r] & bit;
      uint32_t want = green;
      if (!keep) want = flip ? 0xFFFFFF : 0x000000;
      if (keep && flip) want = Video::ega_register_rgb(v.palette_register(2 ^ 0xF));
      ASSERT_EQ(f.at(100 + c, 50 + r), want) << r << "," << c;
    }
  }
  // Nothing outside the 16 x 16 cell changes.
  int changed = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (f.at(x, y) != before.at(x, y)) {
        ++changed;
        ASSERT_TRUE(x >= 100 && x < 116 && y >= 50 && y < 66) << x << "," << y;
      }
    }
  }
  EXPECT_GT(changed, 20);
}

TEST(CursorOverlay, ColoursComeThroughThePalette) {
  Video v;
  v.set_mode(kModeEga320);
  v.set_palette_register(15, 0x04);  // colour 15 now shows red
  MouseDriver m;
  show_at(m, 0, 0);
  Frame f = render(v);
  draw_driver_cursor(f.rgb.data(), 320, v, m);
  EXPECT_EQ(f.at(1, 1), 0xAA0000u);  // an inner pixel of the arrow: colour 15
  EXPECT_EQ(f.at(0, 0), 0x000000u);  // the outline: colour 0
}

TEST(CursorOverlay, CgaUsesTheFourColours) {
  Video v;
  v.set_mode(kModeCga320);
  std::fill(v.cga(), v.cga() + Video::kCgaBytes, 0x55);  // colour 1 everywhere
  MouseDriver m;
  show_at(m, 20, 10);
  Frame f = render(v);
  draw_driver_cursor(f.rgb.data(), 320, v, m);
  EXPECT_EQ(f.at(11, 11), Video::cga_colour_rgb(3));
  EXPECT_EQ(f.at(10, 10), Video::cga_colour_rgb(0));
  EXPECT_EQ(f.at(15, 10), Video::cga_colour_rgb(1));  // outside the arrow's shape
}

TEST(CursorOverlay, NothingWhenHiddenInTextModeOrWithoutDriver) {
  Video v;
  v.set_mode(kModeEga320);
  MouseDriver hidden;  // reset state: hide counter 1
  Frame f = render(v);
  const Frame before = f;
  EXPECT_FALSE(draw_driver_cursor(f.rgb.data(), 320, v, hidden));

  MouseDriver absent;
  absent.set_installed(false);
  EXPECT_FALSE(draw_driver_cursor(f.rgb.data(), 320, v, absent));

  MouseDriver shown;
  show_at(shown, 100, 100);
  Video text;
  std::vector<uint32_t> wide(640 * 200);
  text.render(wide.data(), 640);
  EXPECT_FALSE(draw_driver_cursor(wide.data(), 640, text, shown));
  EXPECT_EQ(f.rgb, before.rgb);
}

TEST(CursorOverlay, ClippedAtTheScreenEdges) {
  Video v;
  v.set_mode(kModeEga320);
  fill_ega(v, 1);
  MouseDriver m;
  show_at(m, 639, 199);
  // A frame exactly 320 x 200: drawing past its end would be caught by the sanitizers.
  std::vector<uint32_t> rgb(320 * 200);
  v.render(rgb.data(), 320);
  ASSERT_TRUE(draw_driver_cursor(rgb.data(), 320, v, m));
  EXPECT_EQ(m.x(), 638);                       // kept even in mode 0x0D
  EXPECT_EQ(rgb[199 * 320 + 319], 0x000000u);  // the tip, at screen x 319
}

}  // namespace
}  // namespace baize
