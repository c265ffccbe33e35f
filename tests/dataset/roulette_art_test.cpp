// SPDX-License-Identifier: MIT
// The roulette table's drawn spots against the places that take the bets, measured on the
// table pictures of the data set in both video kinds: every drawn box (the numbers, the zeros,
// the dozens, the even-money bets, the columns) is centred on its spot's region, its label and
// the middle of the box select that spot, the lines of the numbers take the splits, corners and
// streets they stand for, and the winning-number marker leaves the number readable.
#include <array>
#include <map>

#include "dataset_fixture.h"
#include "roulette/layout.h"
#include "roulette/wheel_spin.h"
#include "table/table_state.h"

namespace baize::test {
namespace {

struct Region {
  int x1, y1, x2, y2;
  double cx() const { return (x1 + x2) / 2.0; }
  double cy() const { return (y1 + y2) / 2.0; }
};

// A spot that the table draws as a box with a label, the region that takes its bet, its cell
// and, for the numbers and zeros, its result code (which places the winning-number marker).
struct DrawnSpot {
  std::string name;
  Region region;
  int i, j;
  int result = 0;
};

// The regions as the table program defines them, written out: the numbers' straight-up bands
// (x 10i + 24 .. 10i + 33, y 17j + 45 .. 17j + 61), the zeros without the 0/00 split band,
// the dozens, the even-money bets and the columns.
std::vector<DrawnSpot> drawn_spots() {
  std::vector<DrawnSpot> s;
  for (int n = 1; n <= 36; ++n) {
    const int i = 2 + 2 * ((n - 1) / 3), j = 5 - 2 * ((n - 1) % 3);
    s.push_back(
        {std::to_string(n), {10 * i + 24, 17 * j + 45, 10 * i + 33, 17 * j + 61}, i, j, n + 2});
  }
  s.push_back({"00", {16, 50, 33, 89}, 0, 0, 1});
  s.push_back({"0", {16, 110, 33, 150}, 0, 2, 2});
  const Region dozens[3] = {{37, 154, 116, 168}, {117, 154, 196, 168}, {197, 154, 275, 168}};
  for (int d = 0; d < 3; ++d) s.push_back({"dozen " + std::to_string(d + 1), dozens[d], d, 7});
  const char* even[6] = {"1-18", "odd", "red", "black", "even", "19-36"};
  const Region evens[6] = {{37, 170, 75, 186},   {76, 170, 115, 186},  {116, 170, 155, 186},
                           {156, 170, 195, 186}, {196, 170, 235, 186}, {236, 170, 275, 186}};
  for (int e = 0; e < 6; ++e) s.push_back({even[e], evens[e], e, 8});
  const Region columns[3] = {{279, 50, 295, 83}, {279, 84, 295, 117}, {279, 118, 295, 150}};
  for (int c = 0; c < 3; ++c) s.push_back({"column " + std::to_string(c + 1), columns[c], 25, c});
  return s;
}

// One drawn box as the picture shows it: the area inside its lines (the line colour bounds it),
// its ground colour, and the label: what lies inside the box apart from the ground and is not
// joined to the box's lines.
struct DrawnBox {
  Extent inside{};
  int ground = -1;
  std::vector<std::pair<int, int>> label;
};

class RouletteArtTest : public DataSetTest {
 protected:
  int line_colour() const { return graphics.video_kind == VIDEO_EGA ? 15 : 3; }

  // The pixels 4-connected to (x, y) that are not of the line colour; none when the area
  // reaches the screen's edge or spans more than 131 x 101 pixels (no closed box).
  std::vector<std::pair<int, int>> area_at(int x, int y) {
    return closed_pixels(x, y, line_colour(), 131, 101);
  }

  // The box drawn round a spot's region: the largest closed area met from the region's
  // pixels (a digit's counter is a closed area too, but a small one).
  DrawnBox box_of(const Region& r) {
    std::vector<std::pair<int, int>> best;
    std::vector<uint8_t> tried(320 * 200, 0);
    for (int y = r.y1; y <= r.y2; ++y) {
      for (int x = r.x1; x <= r.x2; ++x) {
        if (tried[y * 320 + x]) continue;
        const auto area = area_at(x, y);
        for (const auto& [ax, ay] : area) tried[ay * 320 + ax] = 1;
        if (area.size() > best.size()) best = area;
      }
    }
    DrawnBox box;
    if (best.empty()) return box;
    std::map<int, int> colours;
    const Extent e = extent_of(best);
    std::vector<uint8_t> in_area(320 * 200, 0);
    for (const auto& [x, y] : best) {
      ++colours[px(x, y)];
      in_area[y * 320 + x] = 1;
    }
    box.inside = e;
    box.ground = std::max_element(colours.begin(), colours.end(), [](auto a, auto b) {
                   return a.second < b.second;
                 })->first;
    // Walk in from the ring just outside the box over everything that is not the area: what
    // is reached belongs to the lines and whatever touches them; the rest is the label.
    std::vector<std::pair<int, int>> ring;
    for (int y = e.y1 - 1; y <= e.y2 + 1; ++y) {
      for (int x = e.x1 - 1; x <= e.x2 + 1; ++x) {
        if (x < e.x1 || x > e.x2 || y < e.y1 || y > e.y2) ring.push_back({x, y});
      }
    }
    std::vector<uint8_t> reached(320 * 200, 0);
    flood(
        ring, reached,
        [&](int x, int y) {
          return x >= e.x1 && x <= e.x2 && y >= e.y1 && y <= e.y2 && !in_area[y * 320 + x];
        },
        [](int, int) { return true; });
    for (int y = e.y1; y <= e.y2; ++y) {
      for (int x = e.x1; x <= e.x2; ++x) {
        if (!reached[y * 320 + x] && !in_area[y * 320 + x]) box.label.push_back({x, y});
        if (in_area[y * 320 + x] && px(x, y) != box.ground) box.label.push_back({x, y});
      }
    }
    return box;
  }

  // The spot the table program finds under (x, y), as "i,j", or "none".
  static std::string spot_at(int x, int y) {
    int16_t i = 0, j = 0;
    if (!find_roulette_cell(static_cast<int16_t>(x), static_cast<int16_t>(y), i, j)) return "none";
    return std::to_string(i) + "," + std::to_string(j);
  }
};

TEST_F(RouletteArtTest, EveryDrawnBoxIsCentredOnItsRegionAndItsLabelAndMiddleTakeItsBet) {
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    SCOPED_TRACE(kind == VIDEO_EGA ? "EGA" : "CGA");
    show_table(Table::kRoulette, kind);
    double worst = 0;
    for (const DrawnSpot& spot : drawn_spots()) {
      SCOPED_TRACE(spot.name);
      const std::string want = std::to_string(spot.i) + "," + std::to_string(spot.j);
      const DrawnBox box = box_of(spot.region);
      ASSERT_GE(box.ground, 0) << "no closed box round the region";
      const Extent& in = box.inside;
      // Centred on the region within a pixel.
      const double dx = (in.x1 + in.x2) / 2.0 - spot.region.cx();
      const double dy = (in.y1 + in.y2) / 2.0 - spot.region.cy();
      EXPECT_LE(std::abs(dx), 1.0) << "box x " << in.x1 << ".." << in.x2;
      EXPECT_LE(std::abs(dy), 1.0) << "box y " << in.y1 << ".." << in.y2;
      worst = std::max({worst, std::abs(dx), std::abs(dy)});
      // The label: there is one, and each of its pixels takes this spot's bet.
      EXPECT_GE(box.label.size(), 6u);
      int off_label = 0;
      for (const auto& [x, y] : box.label) off_label += spot_at(x, y) != want;
      EXPECT_EQ(off_label, 0) << "label pixels that take another bet or none";
      // The middle of the box (its central half each way, a quarter rounded up taken off each
      // side) takes this spot's bet.
      const int qw = (in.x2 - in.x1 + 4) / 4, qh = (in.y2 - in.y1 + 4) / 4;
      int off_middle = 0;
      for (int y = in.y1 + qh; y <= in.y2 - qh; ++y) {
        for (int x = in.x1 + qw; x <= in.x2 - qw; ++x) off_middle += spot_at(x, y) != want;
      }
      EXPECT_EQ(off_middle, 0) << "middle pixels that take another bet or none";
    }
    RecordProperty(kind == VIDEO_EGA ? "worst_centre_offset_ega" : "worst_centre_offset_cga",
                   std::to_string(worst));
  }
}

TEST_F(RouletteArtTest, TheNumbersLinesTakeTheBetsTheyMean) {
  // A line is a column (or row) of the numbers that is white over nearly all of the numbers'
  // height (or width); a chip dropped on a line between two streets takes a split, corner or
  // line bet (odd i), on a line between two rows a split or corner (j 2 or 4), on the top or
  // bottom edge a street (j 0 or 6).
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    SCOPED_TRACE(kind == VIDEO_EGA ? "EGA" : "CGA");
    show_table(Table::kRoulette, kind);
    const int line = line_colour();
    std::vector<int> columns, rows;
    for (int x = 30; x <= 280; ++x) {
      int lit = 0;
      for (int y = 55; y <= 150; ++y) lit += px(x, y) == line;
      if (lit >= 90) columns.push_back(x);
    }
    for (int y = 45; y <= 160; ++y) {
      int lit = 0;
      for (int x = 40; x <= 270; ++x) lit += px(x, y) == line;
      if (lit >= 220) rows.push_back(y);
    }
    // The zeros' edge and the eleven lines between streets, and the right edge.
    ASSERT_GE(columns.size(), 13u);
    ASSERT_GE(rows.size(), 4u);
    for (int x : columns) {
      SCOPED_TRACE("column " + std::to_string(x));
      if (x >= 274) continue;  // the right edge: the dead strip and no region take no bet
      for (int y = 62; y <= 146; ++y) {
        int16_t i = 0, j = 0;
        ASSERT_TRUE(find_roulette_cell(static_cast<int16_t>(x), static_cast<int16_t>(y), i, j));
        ASSERT_EQ(i % 2, 1) << "at y " << y;
      }
    }
    for (int y : rows) {
      SCOPED_TRACE("row " + std::to_string(y));
      for (int x = 44; x <= 273; ++x) {
        int16_t i = 0, j = 0;
        ASSERT_TRUE(find_roulette_cell(static_cast<int16_t>(x), static_cast<int16_t>(y), i, j));
        ASSERT_EQ(j % 2, 0) << "at x " << x;
      }
    }
    EXPECT_LE(rows.front(), 61) << "the top edge lies in the street band";
    EXPECT_GE(rows.back(), 147) << "the bottom edge lies in the street band";
  }
}

TEST_F(RouletteArtTest, TheWinningNumberMarkerLeavesTheNumberReadable) {
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    SCOPED_TRACE(kind == VIDEO_EGA ? "EGA" : "CGA");
    show_table(Table::kRoulette, kind);
    std::vector<uint8_t> ball = ball_picture(kind);
    table.pictures.ball_picture = ball;
    for (const DrawnSpot& spot : drawn_spots()) {
      if (spot.result == 0) continue;
      SCOPED_TRACE(spot.name);
      const DrawnBox box = box_of(spot.region);
      std::vector<int> before(320 * 200);
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) before[y * 320 + x] = px(x, y);
      draw_winning_marker(static_cast<int16_t>(spot.result));
      int changed = 0, near_label = 0;
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) changed += px(x, y) != before[y * 320 + x];
      }
      // Neither the label's pixels nor the pixels round them change, so the digits keep
      // their shape and stand clear of the ball.
      for (const auto& [x, y] : box.label) {
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx)
            near_label += px(x + dx, y + dy) != before[(y + dy) * 320 + x + dx];
        }
      }
      EXPECT_GE(changed, 12) << "the marker shows";
      EXPECT_EQ(near_label, 0);
      draw_winning_marker(static_cast<int16_t>(spot.result));
    }
    table.pictures.ball_picture = {};
  }
}

}  // namespace
}  // namespace baize::test
