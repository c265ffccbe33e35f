// SPDX-License-Identifier: MIT
// The result dice on the table as built: after a roll the right square shows the first die and
// the left square the second, each a white square with the table's pip at the places of its
// value; nothing else of the dice area changes.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "craps/craps_settle.h"
#include "real_table_fixture.h"
#include "table/table_state.h"

namespace baize::test {
namespace {

struct Corner {
  int16_t x, y;
};

// The top-left corners of the pips of each value, left square and right square.
const std::vector<Corner> kLeftPips[7] = {
    {},
    {{142, 149}},
    {{134, 142}, {150, 156}},
    {{142, 149}, {134, 142}, {150, 156}},
    {{134, 142}, {150, 156}, {134, 156}, {150, 142}},
    {{142, 149}, {134, 142}, {150, 156}, {134, 156}, {150, 142}},
    {{134, 142}, {150, 156}, {134, 156}, {150, 142}, {134, 149}, {150, 149}},
};
const std::vector<Corner> kRightPips[7] = {
    {},
    {{169, 149}},
    {{161, 142}, {177, 156}},
    {{169, 149}, {161, 142}, {177, 156}},
    {{161, 142}, {177, 156}, {161, 156}, {177, 142}},
    {{169, 149}, {161, 142}, {177, 156}, {161, 156}, {177, 142}},
    {{161, 142}, {177, 156}, {161, 156}, {177, 142}, {161, 149}, {177, 149}},
};

class DicePictureTest : public RealCrapsTable, public ::testing::WithParamInterface<int16_t> {};

TEST_P(DicePictureTest, FirstDieRightSecondDieLeft) {
  open(GetParam());
  const int16_t white = graphics.video_kind == VIDEO_EGA ? 15 : 3;
  // The pip as the table picture gives it at (136, 143)-(140, 147); it must show something
  // other than the die's white for the squares to say which value they show.
  std::array<std::array<int16_t, 5>, 5> pip{};
  bool marked = false;
  for (int16_t dy = 0; dy < 5; ++dy) {
    for (int16_t dx = 0; dx < 5; ++dx) {
      pip[dy][dx] = clean_pixel(static_cast<int16_t>(136 + dx), static_cast<int16_t>(143 + dy));
      marked = marked || pip[dy][dx] != white;
    }
  }
  ASSERT_TRUE(marked) << "the table picture's pip is all white";

  for (int16_t first = 1; first <= 6; ++first) {
    for (int16_t second = 1; second <= 6; ++second) {
      const Screen before = screen();
      settle_craps(static_cast<int16_t>(first * 256 + second));
      // The expected dice area (133, 141)-(182, 161): the two squares over what was there.
      std::array<std::array<int16_t, 50>, 21> want;
      for (int16_t y = 0; y < 21; ++y) {
        for (int16_t x = 0; x < 50; ++x) {
          const bool in_square = x <= 22 || x >= 27;
          want[y][x] = in_square ? white : before[(141 + y) * 320 + 133 + x];
        }
      }
      for (const auto* pips : {&kLeftPips[second], &kRightPips[first]}) {
        for (const Corner& c : *pips) {
          for (int16_t dy = 0; dy < 5; ++dy) {
            for (int16_t dx = 0; dx < 5; ++dx) want[c.y - 141 + dy][c.x - 133 + dx] = pip[dy][dx];
          }
        }
      }
      for (int16_t y = 0; y < 21; ++y) {
        for (int16_t x = 0; x < 50; ++x) {
          const int16_t px = static_cast<int16_t>(133 + x), py = static_cast<int16_t>(141 + y);
          ASSERT_EQ(get_pixel(px, py), want[y][x])
              << "roll " << first << " (right square) and " << second << " (left square), at ("
              << px << ", " << py << ")";
        }
      }
      // Outside the dice area and the puck's row nothing changed: the empty layout has no
      // bet to settle.
      const Screen after = screen();
      for (int16_t y = 0; y < 200; ++y) {
        if (y >= 141 && y <= 161) continue;
        if (y >= 15 && y <= 24) continue;  // the point puck
        for (int16_t x = 0; x < 320; ++x) {
          ASSERT_EQ(after[y * 320 + x], before[y * 320 + x]) << "at (" << x << ", " << y << ")";
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(VideoKinds, DicePictureTest, ::testing::Values(VIDEO_EGA, VIDEO_CGA));

}  // namespace
}  // namespace baize::test
