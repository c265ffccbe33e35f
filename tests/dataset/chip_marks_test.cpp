// SPDX-License-Identifier: MIT
// CHIPMARK: the chips with their values' marks. Each marked chip covers what the rack's chip
// covers, keeps the pixels the table reads to know a chip (the centre, the four pixels round it,
// the left and right edge pixels of the two middle rows) and differs from every other value in
// shape: the pixels that are not the chip's own colour (the colour at its centre) form a mask,
// and no two values' masks are alike, in either table and either video kind.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <utility>

#include "dataset/dataset_fixture.h"

namespace baize::test {
namespace {

using Mask = std::set<std::pair<int, int>>;

struct MarksCase {
  Table table;
  int16_t kind;
  size_t first_chip_at;  // the marked 1 chip's place in CHIPMARK
  int rack_x, rack_y;    // the rack's first chip, as docs/data-files.md places it
};

// The chip pixels the table reads, (column, row) from the chip's top-left corner.
const std::pair<int, int> kReadPixels[] = {{5, 5}, {5, 4}, {4, 5},  {6, 5}, {5, 6},
                                           {0, 4}, {0, 5}, {10, 4}, {10, 5}};

void PrintTo(const MarksCase& c, std::ostream* os) {
  *os << (c.table == Table::kRoulette ? "roulette " : "craps ")
      << (c.kind == VIDEO_EGA ? "EGA" : "CGA");
}

class ChipMarksTest : public DataSetTest, public ::testing::WithParamInterface<MarksCase> {};

TEST_P(ChipMarksTest, EachValueHasAShapeOfItsOwnAndTheTableReadsTheSame) {
  const MarksCase c = GetParam();
  const bool ega = c.kind == VIDEO_EGA;
  const std::vector<uint8_t> file = read_data_file("CHIPMARK");
  ASSERT_EQ(file.size(), 1010u);
  show_table(c.table, c.kind);
  const std::vector<uint8_t> mask_picture = chip_mask(c.kind);
  const size_t size = ega ? 84 : 34;
  std::vector<Mask> marks;
  for (int k = 0; k < 5; ++k) {
    const std::span<const uint8_t> chip(file.data() + c.first_chip_at + size * k, size);
    ASSERT_EQ(le16(chip, 0), ega ? 11 : 22);
    ASSERT_EQ(le16(chip, 2), 10);
    const int x0 = c.rack_x + 17 * k, y0 = c.rack_y;
    for (const auto& [col, row] : kReadPixels) {
      EXPECT_EQ(picture_pixel(chip, ega, col, row), px(x0 + col, y0 + row))
          << "value " << k << " pixel " << col << "," << row;
    }
    const int base = picture_pixel(chip, ega, 5, 5);
    Mask mark;
    for (int row = 0; row < 10; ++row) {
      for (int col = 0; col < 11; ++col) {
        const bool covered = picture_pixel(mask_picture, ega, col, row) == 0;
        const int v = picture_pixel(chip, ega, col, row);
        // Outside the chip the picture is 0, so that the table's XOR leaves the rack there.
        if (!covered) {
          EXPECT_EQ(v, 0) << "value " << k << " pixel " << col << "," << row;
        }
        if (covered && v != base) mark.insert({col, row});
      }
    }
    marks.push_back(mark);
  }
  for (int a = 0; a < 5; ++a) {
    for (int b = a + 1; b < 5; ++b) {
      Mask only;  // the pixels marked on one of the two values and not on the other
      for (const auto& p : marks[a])
        if (!marks[b].count(p)) only.insert(p);
      for (const auto& p : marks[b])
        if (!marks[a].count(p)) only.insert(p);
      // A shape, not a stray pixel: at least four pixels tell the two apart.
      EXPECT_GE(only.size(), 4u) << "values " << a << " and " << b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, ChipMarksTest,
                         ::testing::Values(MarksCase{Table::kRoulette, VIDEO_EGA, 0, 154, 17},
                                           MarksCase{Table::kCraps, VIDEO_EGA, 420, 212, 173},
                                           MarksCase{Table::kRoulette, VIDEO_CGA, 840, 154, 17},
                                           MarksCase{Table::kCraps, VIDEO_CGA, 840, 212, 173}),
                         [](const auto& info) {
                           return std::string(info.param.table == Table::kRoulette ? "Roulette"
                                                                                   : "Craps") +
                                  (info.param.kind == VIDEO_EGA ? "Ega" : "Cga");
                         });

}  // namespace
}  // namespace baize::test
