// SPDX-License-Identifier: MIT
// The result panel, in both video kinds: on the table picture as the data set draws it every
// fill point inside the panel takes the colour of the number and the number is written over
// the fills; on a panel of six boxes, each point fills its own box and nothing else.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "roulette/settlement.h"
#include "table/table_fixture.h"

namespace baize::test {
namespace {

namespace fs = std::filesystem;

// The six points the panel is filled from, and its frame colour.
struct Spot {
  int16_t x, y;
};
constexpr Spot kFillPoints[6] = {{10, 36}, {72, 36}, {28, 41}, {54, 41}, {40, 24}, {40, 28}};
constexpr int16_t kFrame = 15;

// The number's colour: 0 and 00, red, black; EGA and CGA.
struct PanelCase {
  int16_t result;
  const char* text;
  int16_t text_x;
  int16_t ega, cga;
};
constexpr PanelCase kResults[] = {
    {5, "3", 38, 1, 2},    // red
    {6, "4", 38, 6, 0},    // black
    {2, "0", 38, 0, 1},    // zero
    {1, "00", 34, 0, 1},   // double zero
    {38, "36", 34, 1, 2},  // red, two digits
    {19, "17", 34, 6, 0},  // black, two digits
    {12, "10", 34, 6, 0},  // black
    {21, "19", 34, 1, 2},  // red
};

// The table picture of a data file, decoded from its run-length pairs (count 1..127 copies of
// the value, other counts nothing) after the EGA file's 64-byte palette.
std::vector<uint8_t> table_picture(bool ega) {
  const fs::path file =
      fs::path(BAIZE_BINARY_DIR) / "dataset" / (ega ? "ROULETTE.EGC" : "ROULETTE.CGC");
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  const size_t size = ega ? 32004 : 16004;
  std::vector<uint8_t> picture;
  for (size_t at = ega ? 64 : 0; at + 1 < bytes.size() && picture.size() < size; at += 2) {
    const int n = bytes[at];
    if (n < 1 || n > 127) continue;
    for (int k = 0; k < n && picture.size() < size; ++k) picture.push_back(bytes[at + 1]);
  }
  return picture;
}

class ResultPanelTest : public TableTest {
 protected:
  // The real table on the screen; with `blank_font` the text draws nothing, so that only the
  // fills change the panel.
  void begin(int16_t kind, bool blank_font) {
    start(GAME_ROULETTE, kind);
    art_ = table_picture(kind == VIDEO_EGA);
    ASSERT_EQ(art_.size(), kind == VIDEO_EGA ? 32004u : 16004u) << "the data set is not built";
    put_image(0, 0, art_, PUT_PSET);
    if (blank_font) {
      for (size_t n = 0; n < 67; ++n) {
        const size_t g = font_.size() / 67;
        std::fill(font_.begin() + static_cast<long>(n * g + 4),
                  font_.begin() + static_cast<long>((n + 1) * g), 0);
      }
      font.glyph_buffer = font_;
    }
  }
  std::vector<uint8_t> art_;
};

TEST_F(ResultPanelTest, EveryFillPointTakesTheColourOfTheNumber) {
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    for (const PanelCase& c : kResults) {
      SCOPED_TRACE(::testing::Message() << (kind == VIDEO_EGA ? "EGA" : "CGA") << " " << c.text);
      begin(kind, true);
      table.StakeGrid = {};
      mark_roulette_winners(c.result);
      const int16_t colour = kind == VIDEO_EGA ? c.ega : c.cga;
      // (40, 28) lies on the number box's frame in the table picture, just below the rows
      // the spin clears, so its fill finds the frame colour and draws nothing.
      const int16_t frame = kind == VIDEO_EGA ? kFrame : 3;
      for (const Spot& p : kFillPoints) {
        const bool on_frame = p.x == 40 && p.y == 28;
        EXPECT_EQ(get_pixel(p.x, p.y), on_frame ? frame : colour)
            << "fill point " << p.x << "," << p.y;
      }
    }
  }
}

// Six small boxes framed in colour 15 drawn over the table picture, one around each fill point:
// each box's inside takes the number's colour, and no pixel outside the insides
// changes. So every fill point is used, whatever regions a table picture gives them.
TEST_F(ResultPanelTest, EachFillPointFillsTheBoxAroundIt) {
  struct Box {
    int16_t x1, y1, x2, y2;  // the frame; the inside is one pixel in
  };
  const Box boxes[6] = {{6, 33, 14, 39},  {68, 33, 76, 39}, {24, 38, 32, 44},
                        {50, 38, 58, 44}, {36, 21, 44, 26}, {36, 26, 44, 30}};
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    for (const PanelCase& c : kResults) {
      SCOPED_TRACE(::testing::Message() << (kind == VIDEO_EGA ? "EGA" : "CGA") << " " << c.text);
      begin(kind, true);
      for (const Box& b : boxes) {
        set_color(kind == VIDEO_EGA ? 9 : 2);
        draw_rectangle(FILL, static_cast<int16_t>(b.x1 + 1), static_cast<int16_t>(b.y1 + 1),
                       static_cast<int16_t>(b.x2 - 1), static_cast<int16_t>(b.y2 - 1));
        set_color(15);
        draw_rectangle(BORDER, b.x1, b.y1, b.x2, b.y2);
      }
      const Screen before = screen();
      mark_roulette_winners(c.result);
      const int16_t colour = kind == VIDEO_EGA ? c.ega : c.cga;
      int wrong_inside[6] = {}, wrong_outside = 0;
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
          int inside = -1;
          for (int k = 0; k < 6; ++k) {
            if (x > boxes[k].x1 && x < boxes[k].x2 && y > boxes[k].y1 && y < boxes[k].y2)
              inside = k;
          }
          const int16_t now = get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
          if (inside >= 0) {
            wrong_inside[inside] += now != colour;
          } else {
            wrong_outside += now != at(before, x, y);
          }
        }
      }
      for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(wrong_inside[k], 0)
            << "the box around fill point " << kFillPoints[k].x << "," << kFillPoints[k].y;
      }
      EXPECT_EQ(wrong_outside, 0);
    }
  }
}

// The whole screen after marking: the art, the six regions filled with the number's colour and
// the number written over them with PUT_OR at its place; nothing else changes.
TEST_F(ResultPanelTest, ThePanelIsFilledAndTheNumberWrittenOverTheArt) {
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    for (const PanelCase& c : kResults) {
      SCOPED_TRACE(::testing::Message() << (kind == VIDEO_EGA ? "EGA" : "CGA") << " " << c.text);
      begin(kind, false);
      mark_roulette_winners(c.result);
      const Screen shown = screen();
      put_image(0, 0, art_, PUT_PSET);
      set_color(kind == VIDEO_EGA ? c.ega : c.cga);
      for (const Spot& p : kFillPoints) flood_fill(p.x, p.y, kFrame);
      draw_text(PUT_OR, c.text_x, 26, c.text);
      EXPECT_EQ(differences(shown, screen()), 0);
    }
  }
}

}  // namespace
}  // namespace baize::test
