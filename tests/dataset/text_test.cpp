// SPDX-License-Identifier: MIT
// The table's bitmap font: glyph offsets and drawing, with the font of the data set.
#include "presentation/text.h"

#include "dataset_fixture.h"
#include "table/table_state.h"

namespace baize::test {
namespace {

// Checks the data set's bitmap font through its offsets, its glyph pixels and what drawing leaves
// on the screen. A test calls use_font first, which sets the video kind, loads the glyph block for
// it and rebuilds the offsets. After that glyph_pixel reads pixels through those offsets, and the
// drawing tests use it, or a second drawn glyph, as the reference for the screen.
class FontTest : public DataSetTest {
 protected:
  void use_font(int16_t kind) {
    set_kind(kind);
    const std::vector<uint8_t> t = read_data_file("TEXTPART");
    const bool ega = kind == VIDEO_EGA;
    // Both blocks hold 67 glyphs: 67 * 20 = 1340 bytes from 2271, then 67 * 36 = 2412 bytes from
    // 3611, where the first block ends. Start, length and glyph size must belong to the same video
    // kind.
    font_.assign(t.begin() + (ega ? 3611 : 2271), t.begin() + (ega ? 3611 + 2412 : 2271 + 1340));
    font.glyph_buffer = font_;
    build_glyph_offsets(ega ? 36 : 20);
  }
  // Pixel (c, r) of the glyph of character ch.
  int glyph_pixel(char ch, int c, int r) {
    // The cast to unsigned char prevents a negative index where char is signed.
    const size_t at = static_cast<uint16_t>(font.glyph_offset[static_cast<unsigned char>(ch)]);
    return picture_pixel(std::span<const uint8_t>(font_).subspan(at),
                         graphics.video_kind == VIDEO_EGA, c, r);
  }
  std::vector<uint8_t> font_;
};

TEST_F(FontTest, OffsetsFollowTheGlyphOrder) {
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    use_font(kind);
    const int g = kind == VIDEO_EGA ? 36 : 20;
    // Index times glyph size gives the offset: '!' is at 62 * 36 = 2232 for EGA and 62 * 20 = 1240
    // for CGA. Characters without a glyph get 0, the offset of 'A'.
    const std::pair<char, int> cases[] = {{'A', 0},  {'Z', 25}, {'a', 26}, {'z', 51}, {'0', 52},
                                          {'9', 61}, {'!', 62}, {':', 63}, {'.', 64}, {'%', 65},
                                          {' ', 66}, {'(', 0},  {'$', 0},  {'\n', 0}};
    for (const auto& [ch, index] : cases)
      EXPECT_EQ(font.glyph_offset[static_cast<unsigned char>(ch)], index * g) << ch;
  }
}

TEST_F(FontTest, GlyphsAreWhiteOnColourZeroAndAllDiffer) {
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    use_font(kind);
    const int white = kind == VIDEO_EGA ? 15 : 3;
    const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!:.% ";
    std::vector<std::vector<int>> seen;
    for (char ch : chars) {
      std::vector<int> pixels;
      for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
          const int p = glyph_pixel(ch, c, r);
          ASSERT_TRUE(p == 0 || p == white) << ch;
          pixels.push_back(p);
        }
      }
      const int lit = static_cast<int>(std::count(pixels.begin(), pixels.end(), white));
      if (ch == ' ') {
        EXPECT_EQ(lit, 0);
      } else {
        EXPECT_GT(lit, 3) << ch;
      }
      // Searched before the glyph is added, so that it does not match itself.
      EXPECT_EQ(std::find(seen.begin(), seen.end(), pixels), seen.end()) << ch;
      seen.push_back(pixels);
    }
  }
}

TEST_F(FontTest, LettersAndDigitsHaveOneStrokeWeight) {
  // Every stroke is one pixel wide: no letter, digit or "!" holds a 2 x 2 block of lit pixels.
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    use_font(kind);
    const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!";
    for (char ch : chars) {
      // Row and column stop at 6 because the block also reads r + 1 and c + 1.
      for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 7; ++c) {
          const bool block = glyph_pixel(ch, c, r) && glyph_pixel(ch, c + 1, r) &&
                             glyph_pixel(ch, c, r + 1) && glyph_pixel(ch, c + 1, r + 1);
          EXPECT_FALSE(block) << "'" << ch << "' at " << c << "," << r;
        }
      }
    }
  }
}

TEST_F(FontTest, TextIsDrawnSixRowsAboveItsBaselineEightPixelsAGlyph) {
  use_font(VIDEO_EGA);
  set_color(1);
  draw_rectangle(FILL, 90, 40, 160, 60);
  draw_text(PUT_PSET, 100, 50, "Bet:25");
  const std::string text = "Bet:25";
  for (int y = 40; y <= 60; ++y) {
    for (int x = 90; x <= 160; ++x) {
      const bool inside = x >= 100 && x < 148 && y >= 44 && y <= 51;
      // At x = 117 the character is 17 / 8 = 2, the 't', and its column 17 % 8 = 1. PUT_PSET also
      // writes the glyph's 0 pixels, so the panel colour remains only outside the text.
      const int want = inside ? glyph_pixel(text[(x - 100) / 8], (x - 100) % 8, y - 44) : 1;
      ASSERT_EQ(px(x, y), want) << x << "," << y;
    }
  }
  // With PUT_OR the panel colour shows between the strokes.
  set_color(1);
  draw_rectangle(FILL, 200, 40, 220, 60);
  draw_text(PUT_OR, 204, 50, "0");
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) EXPECT_EQ(px(204 + c, 44 + r), glyph_pixel('0', c, r) ? 15 : 1);
  }
  // Blanks erase a field to colour 0.
  draw_text(PUT_PSET, 100, 50, "    ");
  for (int x = 100; x < 132; ++x) EXPECT_EQ(px(x, 47), 0);
}

TEST_F(FontTest, GlyphsThatDoNotFitAreLeftOutAndUnknownCharactersShowA) {
  use_font(VIDEO_CGA);
  draw_text(PUT_PSET, 0, 5, "AAAA");  // the glyphs would start at row -1
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 8; ++y) ASSERT_EQ(px(x, y), 0);
  }
  draw_text(PUT_PSET, 312, 100, "(");  // one glyph that fits exactly at the right edge
  draw_text(PUT_PSET, 200, 100, "A");
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) EXPECT_EQ(px(312 + c, 94 + r), px(200 + c, 94 + r));
  }
  draw_text(PUT_PSET, 313, 120, "A");  // would cross the edge: not drawn
  // The glyph's top row would be 120 - 6 = 114, so y = 116 is its third row, looked at in the
  // columns still on the screen.
  for (int c = 313; c < 320; ++c) EXPECT_EQ(px(c, 116), 0);
}

}  // namespace
}  // namespace baize::test
