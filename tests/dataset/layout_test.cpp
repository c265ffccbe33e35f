// SPDX-License-Identifier: MIT
// The table pictures line up with every fixed place the table program uses: hit regions and
// chip positions, the chip rack, the text fields, the result panel, the pip and the puck.
#include <array>

#include "dataset_fixture.h"

namespace baize::test {
namespace {

struct Box {
  int x1, y1, x2, y2;
  bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

struct SpotPlace {
  std::string name;
  std::vector<Box> regions;
  int x, y;  // chip position
};

std::vector<SpotPlace> roulette_places() {
  std::vector<SpotPlace> s;
  for (int j = 0; j <= 6; ++j) {
    for (int i = 1; i <= 24; ++i) {
      s.push_back(
          {"cell " + std::to_string(i) + "," + std::to_string(j),
           {{10 * i + 24, std::max(45, 17 * j + 45), 10 * i + 33, std::min(153, 17 * j + 61)}},
           10 * i + 26,
           17 * j + 49});
    }
  }
  s.push_back({"00", {{16, 50, 33, 89}}, 26, 74});
  s.push_back({"0/00", {{16, 90, 33, 109}}, 26, 99});
  s.push_back({"0", {{16, 110, 33, 150}}, 26, 124});
  for (int d = 0; d < 3; ++d) {
    s.push_back({"dozen " + std::to_string(d),
                 {{37 + 80 * d, 154, std::min(275, 116 + 80 * d), 168}},
                 80 * d + 76,
                 161});
  }
  for (int e = 0; e < 6; ++e) {
    s.push_back({"even money " + std::to_string(e),
                 {{std::max(37, 36 + 40 * e), 170, std::min(275, 75 + 40 * e), 186}},
                 40 * e + 56,
                 178});
  }
  for (int c = 0; c < 3; ++c) {
    s.push_back({"column " + std::to_string(c),
                 {{279, 50 + 34 * c, 295, std::min(150, 83 + 34 * c)}},
                 286,
                 34 * c + 67});
  }
  return s;
}

std::vector<SpotPlace> craps_places() {
  std::vector<SpotPlace> s = {
      {"don't come bar L", {{16, 17, 40, 61}}, 28, 39},
      {"don't come bar R", {{276, 17, 299, 61}}, 288, 39},
      {"any seven", {{125, 17, 191, 49}}, 160, 41},
      {"pass line L", {{16, 66, 24, 145}, {21, 142, 118, 149}}, 80, 145},
      {"pass odds L", {{16, 66, 24, 145}, {21, 142, 118, 149}}, 91, 149},
      {"pass line R", {{285, 66, 300, 145}, {197, 142, 279, 149}}, 239, 145},
      {"pass odds R", {{285, 66, 300, 145}, {197, 142, 279, 149}}, 228, 149},
      {"don't pass L", {{30, 66, 41, 117}, {50, 132, 117, 136}}, 80, 133},
      {"don't pass R", {{275, 66, 284, 117}, {197, 132, 271, 136}}, 240, 133},
      {"come L", {{49, 69, 116, 86}}, 83, 76},
      {"come R", {{200, 69, 264, 86}}, 233, 76},
      {"field L", {{51, 95, 117, 128}}, 83, 106},
      {"field R", {{199, 95, 261, 128}}, 233, 106},
      {"big 6 L", {{33, 116, 41, 126}}, 36, 122},
      {"big 8 L", {{42, 125, 47, 134}}, 47, 128},
      {"big 6 R", {{266, 125, 274, 134}}, 271, 129},
      {"big 8 R", {{276, 116, 284, 126}}, 280, 121},
      {"any craps", {{126, 110, 190, 123}}, 160, 117},
  };
  for (int g = 1; g <= 4; ++g) {
    const int y1 = g == 1 ? 51 : 14 * g + 37, y2 = g == 4 ? 105 : 14 * g + 50;
    s.push_back({"proposition L" + std::to_string(g), {{125, y1, 142, y2}}, 133, 14 * g + 43});
    s.push_back({"proposition R" + std::to_string(g), {{173, y1, 191, y2}}, 182, 14 * g + 43});
  }
  const int lx1[6] = {45, 58, 71, 84, 97, 110}, lx2[6] = {57, 70, 83, 96, 109, 119};
  const int rx1[6] = {195, 208, 221, 234, 247, 260}, rx2[6] = {207, 220, 233, 246, 259, 270};
  for (int k = 0; k < 6; ++k) {
    const std::string n = std::to_string(k);
    const int x = 45 + 13 * k;  // the number box of slot k and of slot k + 6 at x + 151
    s.push_back({"place L" + n, {{lx1[k], 0, lx2[k], 11}}, 13 * k + 50, 6});
    s.push_back({"place R" + n, {{rx1[k], 0, rx2[k], 11}}, 13 * (k + 6) + 123, 6});
    for (int side = 0; side < 2; ++side) {
      const Box box = side == 0 ? Box{lx1[k], 27, lx2[k], 63} : Box{rx1[k], 27, rx2[k], 63};
      const int cx = x + 5 + 151 * side;
      const std::string where = (side == 0 ? " L" : " R") + n;
      s.push_back({"come bet" + where, {box}, cx, 32});
      s.push_back({"odds" + where, {box}, side == 0 ? 13 * (k + 1) + 37 : 13 * (k + 8) + 97, 44});
      s.push_back({"don't come bet" + where, {box}, cx, 56});
    }
  }
  return s;
}

// The value a chip's colours stand for (the lift reads the centre and, in CGA, the pixel above).
int value_of_colours(Table t, int16_t kind, int centre, int above) {
  if (kind == VIDEO_CGA) {
    switch (centre) {
      case 3:
        return 1;
      case 2:
        return above == 1 ? 500 : 5;
      case 1:
        return 25;
      default:
        return 100;
    }
  }
  const int five = t == Table::kRoulette ? 1 : 2, hundred = t == Table::kRoulette ? 6 : 14;
  if (centre == five) return 5;
  if (centre == 10) return 25;
  if (centre == hundred) return 100;
  if (centre == 5) return 500;
  return 1;
}

struct Case {
  Table table;
  int16_t kind;
};
const Case kCases[] = {{Table::kRoulette, VIDEO_EGA},
                       {Table::kRoulette, VIDEO_CGA},
                       {Table::kCraps, VIDEO_EGA},
                       {Table::kCraps, VIDEO_CGA}};

std::string label(const Case& c) {
  return std::string(c.table == Table::kRoulette ? "roulette" : "craps") +
         (c.kind == VIDEO_EGA ? " EGA" : " CGA");
}

TEST_F(DataSetTest, EveryChipPositionLiesInItsRegionOnItsBoxOrLine) {
  EXPECT_EQ(roulette_places().size(), 183u);
  for (const Case& c : kCases) {
    SCOPED_TRACE(label(c));
    show_table(c.table, c.kind);
    const int white = c.kind == VIDEO_EGA ? 15 : 3;
    for (const auto& spot : c.table == Table::kRoulette ? roulette_places() : craps_places()) {
      SCOPED_TRACE(spot.name);
      EXPECT_TRUE(std::any_of(spot.regions.begin(), spot.regions.end(),
                              [&](const Box& b) { return b.contains(spot.x, spot.y); }));
      // On a line of the layout, or inside a box that the lines close round it.
      const bool on_line = px(spot.x, spot.y) == white;
      EXPECT_TRUE(on_line || closed_area(spot.x, spot.y, white, 130, 100).has_value());
    }
  }
}

TEST_F(DataSetTest, RackChipsReadTheirValueAndDrawCleanlyOnEverySpot) {
  const int values[5] = {1, 5, 25, 100, 500};
  for (const Case& c : kCases) {
    SCOPED_TRACE(label(c));
    show_table(c.table, c.kind);
    const std::vector<uint8_t> mask = chip_mask(c.kind);
    const bool ega = c.kind == VIDEO_EGA;
    const int rx = c.table == Table::kRoulette ? 154 : 212;
    const int ry = c.table == Table::kRoulette ? 17 : 173;
    std::array<std::vector<uint8_t>, 5> chips;
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(values[k]);
      const int x = rx + 17 * k;
      EXPECT_EQ(value_of_colours(c.table, c.kind, px(x + 5, ry + 5), px(x + 5, ry + 4)), values[k]);
      // Where the mask keeps the table, the chip picture must be colour 0, or XOR would show it.
      for (int r = 0; r < 10; ++r) {
        for (int col = 0; col < 11; ++col) {
          if (picture_pixel(mask, ega, col, r) != 0) {
            EXPECT_EQ(px(x + col, ry + r), 0);
          }
        }
      }
      chips[k].resize(84);
      get_image(x, ry, x + 10, ry + 9, chips[k]);
    }
    // A chip put down on each spot the way the table does it reads back as its value.
    for (const auto& spot : c.table == Table::kRoulette ? roulette_places() : craps_places()) {
      for (int k = 0; k < 5; ++k) {
        std::vector<uint8_t> under(84);
        get_image(spot.x - 5, spot.y - 5, spot.x + 5, spot.y + 4, under);
        put_image(spot.x - 5, spot.y - 5, mask, PUT_AND);
        put_image(spot.x - 5, spot.y - 5, chips[k], PUT_XOR);
        EXPECT_EQ(value_of_colours(c.table, c.kind, px(spot.x, spot.y), px(spot.x, spot.y - 1)),
                  values[k])
            << spot.name;
        put_image(spot.x - 5, spot.y - 5, under, PUT_PSET);
      }
    }
  }
}

TEST_F(DataSetTest, EgaPalettesKeepTheSpinsColoursAndPartTheChips) {
  auto shown = [](std::span<const uint8_t> header, int entry) {
    const RGBColor c =
        static_cast<RGBColor>(header[4 * entry] | header[4 * entry + 1] << 8 |
                              header[4 * entry + 2] << 16 | header[4 * entry + 3] << 24);
    const int reg = rgb_to_palette_register(c);
    EXPECT_GE(reg, 0) << "entry " << entry;
    return Video::ega_register_rgb(static_cast<uint8_t>(reg));
  };
  const std::vector<uint8_t> roulette = show_table(Table::kRoulette, VIDEO_EGA);
  ASSERT_EQ(roulette.size(), 64u);
  // The spin exchanges entries 2 and 14 through the fixed register values: they must show
  // the same colours before it does.
  EXPECT_EQ(shown(roulette, 2), Video::ega_register_rgb(kPaletteShadowInitial[2]));
  EXPECT_EQ(shown(roulette, 14), Video::ega_register_rgb(kPaletteShadowInitial[14]));
  EXPECT_EQ(shown(roulette, 0), 0x00AA00u);  // zero: green
  EXPECT_EQ(shown(roulette, 1), 0xAA0000u);  // red
  EXPECT_EQ(shown(roulette, 6), 0x000000u);  // black
  EXPECT_EQ(shown(roulette, 15), 0xFFFFFFu);
  // So that the exchange leaves the table alone, the table itself uses neither colour.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int c = px(x, y);
      ASSERT_TRUE(c != 2 && c != 14) << x << "," << y;
    }
  }
  const std::vector<uint8_t> craps = show_table(Table::kCraps, VIDEO_EGA);
  const uint32_t one = shown(craps, px(212 + 5, 173 + 5));
  const uint32_t colours[5] = {one, shown(craps, 2), shown(craps, 10), shown(craps, 14),
                               shown(craps, 5)};
  for (int a = 0; a < 5; ++a) {
    for (int b = a + 1; b < 5; ++b) EXPECT_NE(colours[a], colours[b]) << a << " " << b;
  }
}

TEST_F(DataSetTest, ResultPanelRegionsAreClosedInsideTheSpinButton) {
  // The settlement fills from these points, in this order. (40, 28) lies just below the
  // rectangle the spin clears, so it cannot have a region apart from the number box (a fill
  // joins its four neighbours): it is a pixel of the box's white frame, and the fill from it
  // draws nothing.
  const int points[6][2] = {{10, 36}, {72, 36}, {28, 41}, {54, 41}, {40, 24}, {40, 28}};
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    SCOPED_TRACE(kind == VIDEO_EGA ? "EGA" : "CGA");
    show_table(Table::kRoulette, kind);
    const int white = kind == VIDEO_EGA ? 15 : 3;
    for (const auto& p : points) {
      SCOPED_TRACE(std::to_string(p[0]) + "," + std::to_string(p[1]));
      if (p[1] == 28) {
        EXPECT_EQ(px(p[0], p[1]), white);
        continue;
      }
      const auto area = closed_area(p[0], p[1], white, 76, 42);
      ASSERT_TRUE(area.has_value());
      EXPECT_GE(area->x1, 2);
      EXPECT_LE(area->x2, 77);
      EXPECT_GE(area->y1, 2);
      EXPECT_LE(area->y2, 44);
    }
    // The number box is exactly the rectangle that the spin clears, so no row of an old
    // result's colour is left round the cleared number.
    const auto box = closed_area(40, 24, white, 76, 42);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->x1, 34);
    EXPECT_EQ(box->x2, 49);
    EXPECT_EQ(box->y1, 19);
    EXPECT_EQ(box->y2, 27);
    // And the flood fill of the graphics layer stays inside the button.
    set_color(kind == VIDEO_EGA ? 1 : 2);
    for (const auto& p : points)
      flood_fill(static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1]), 15);
    // Nothing below the button changed.
    std::vector<uint8_t> after(kind == VIDEO_EGA ? 32004 : 16004);
    get_image(0, 44, 319, 199, after);
    show_table(Table::kRoulette, kind);
    std::vector<uint8_t> before(after.size());
    get_image(0, 44, 319, 199, before);
    EXPECT_EQ(after, before);
  }
}

TEST_F(DataSetTest, TextFieldsArePlainColourZero) {
  struct Field {
    Table table;
    int x, y;  // draw_text position: rows y - 6 .. y + 1
    int chars;
  };
  const Field fields[] = {{Table::kRoulette, 244, 11, 9},
                          {Table::kRoulette, 244, 28, 9},
                          {Table::kCraps, 36, 176, 9},
                          {Table::kCraps, 36, 193, 9}};
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    for (const Field& f : fields) {
      show_table(f.table, kind);
      for (int y = f.y - 6; y <= f.y + 1; ++y) {
        for (int x = f.x; x < f.x + 8 * f.chars; ++x) ASSERT_EQ(px(x, y), 0) << x << "," << y;
      }
    }
  }
}

TEST_F(DataSetTest, PipAndPuckAreOnTheCrapsTable) {
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    SCOPED_TRACE(kind == VIDEO_EGA ? "EGA" : "CGA");
    show_table(Table::kCraps, kind);
    const int white = kind == VIDEO_EGA ? 15 : 3;
    // The pip: a dark dot on the white face, so that putting it on a white square draws a
    // round pip.
    EXPECT_NE(px(138, 145), white);
    for (int corner : {0, 1, 2, 3}) {
      EXPECT_EQ(px(136 + 4 * (corner & 1), 143 + 4 * (corner >> 1)), white);
    }
    for (int x = 133; x <= 155; x += 22) EXPECT_EQ(px(x, 141), white);
    // The puck: colour 0 round it, so that it vanishes under XOR outside its disc.
    int lit = 0;
    for (int y = 1; y <= 10; ++y) {
      for (int x = 20; x <= 29; ++x) lit += px(x, y) != 0;
    }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(px(20, 1), 0);
    EXPECT_EQ(px(29, 1), 0);
    EXPECT_EQ(px(20, 10), 0);
    EXPECT_EQ(px(29, 10), 0);
    // Where the puck goes, the table is plain cloth, so it reads alike on every number.
    const int cloth = px(45, 15);
    for (int x : {45, 58, 71, 84, 97, 110}) {
      for (int dx : {0, 151}) {
        for (int y = 15; y <= 24; ++y) {
          for (int k = 0; k < 10; ++k)
            ASSERT_EQ(px(x + dx + k, y), cloth) << x + dx + k << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace baize::test
