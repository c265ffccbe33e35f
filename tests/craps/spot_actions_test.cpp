// SPDX-License-Identifier: MIT
// Open and closed spots in every action, on the table as built: a closed spot refuses a chip,
// gives nothing up, tells no value and leaves the picture as it was; an open one does what
// the action says. Odds dragged off a number box and dropped where no bet is taken are no
// longer paid. Boxes are shown for real and answered with Enter; the box a spot shows is held
// to the box its alert string gives.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "craps/craps_game.h"
#include "craps/craps_layout.h"
#include "craps/craps_settle.h"
#include "craps/craps_state.h"
#include "dialogs/alert_box.h"
#include "real_table_fixture.h"
#include "table/chips.h"
#include "table/table_loop.h"
#include "table/table_state.h"

namespace baize::test {
namespace {

struct Stake {
  int16_t i, j, amount, chip_x, chip_y;
};
// A bet standing in a number box: the slot, its number, the box's odds cell, the chip x.
struct BoxBets {
  int16_t slot, number, cell_i, chip_x, come, odds, dont;
};

// Spots used here: their cells and chip centres, and a point inside each.
constexpr Stake kDontPassLeft{1, 2, 10, 80, 133};
constexpr Stake kDontPassRight{6, 2, 10, 240, 133};
constexpr int16_t kRightBoxOf6 = 8;  // slot; box cell [10][0], chip (227, 44)

struct ActionCase {
  const char* name;
  int16_t point;
  std::vector<Stake> stakes;
  std::vector<BoxBets> boxes;
  int16_t x, y;
  SpotAction action;
  // What should follow.
  int16_t result, carried;
  int16_t cell_i, cell_j, cell_after;
  int16_t odds_slot, come_odds_after;  // odds_slot -1: not looked at
  const char* box;                     // the box shown, or null for none
  bool picture_kept;                   // the picture is as it was before the action
  int16_t erased_x, erased_y;          // a chip area that shows the empty table after, or 0
};

constexpr const char* kNoBox = nullptr;

void PrintTo(const ActionCase& c, std::ostream* out) {
  *out << c.name;
}

class SpotActionTest : public RealCrapsTable, public ::testing::WithParamInterface<ActionCase> {
 protected:
  void draw_chip(int16_t x, int16_t y) {
    put_image(static_cast<int16_t>(x - 5), static_cast<int16_t>(y - 5), table.pictures.chip_mask,
              PUT_AND);
    put_image(static_cast<int16_t>(x - 5), static_cast<int16_t>(y - 5), table.pictures.chip_picture,
              PUT_XOR);
  }
  void lay(int16_t point, const std::vector<Stake>& stakes, const std::vector<BoxBets>& boxes) {
    craps.point = point;
    for (const Stake& s : stakes) {
      table.StakeGrid[s.i][s.j] = s.amount;
      draw_chip(s.chip_x, s.chip_y);
    }
    for (const BoxBets& b : boxes) {
      if (b.come != 0) {
        craps.come_number[b.slot] = b.number;
        craps.come_stake[b.slot] = b.come;
        draw_chip(b.chip_x, 32);
      }
      if (b.odds != 0) {
        table.StakeGrid[b.cell_i][0] = b.odds;
        draw_chip(b.chip_x, 44);
      }
      if (b.dont != 0) {
        craps.dontcome_number[b.slot] = b.number;
        craps.dontcome_stake[b.slot] = b.dont;
        draw_chip(b.chip_x, 56);
      }
    }
  }
};

TEST_P(SpotActionTest, ActsOnlyOnOpenSpots) {
  const ActionCase& c = GetParam();
  lay(c.point, c.stakes, c.boxes);
  const Screen before = screen();
  const Grid grid_before = table.StakeGrid;
  table.hand.selected_chip = 25;
  table.hand.carried_stake = 0;
  pointer.pointer_x = c.x;
  pointer.pointer_y = c.y;
  int16_t result = -1;
  const Screen box = box_shown_by([&] { result = craps_spot_action(c.action); });

  EXPECT_EQ(result, c.result);
  EXPECT_EQ(table.hand.carried_stake, c.carried);
  EXPECT_EQ(table.StakeGrid[c.cell_i][c.cell_j], c.cell_after);
  if (c.odds_slot >= 0) {
    EXPECT_EQ(come_odds(c.odds_slot), c.come_odds_after);
  }
  // Nothing but the spot's own cell changes.
  Grid others = table.StakeGrid;
  others[c.cell_i][c.cell_j] = grid_before[c.cell_i][c.cell_j];
  EXPECT_EQ(others, grid_before);
  if (c.picture_kept) {
    EXPECT_TRUE(screen() == before) << "the picture changed";
  }
  if (c.erased_x != 0) {
    EXPECT_TRUE(chip_area_clean(c.erased_x, c.erased_y));
  }

  if (c.box == nullptr) {
    EXPECT_TRUE(box.empty()) << "a box was shown";
    return;
  }
  ASSERT_FALSE(box.empty()) << "no box was shown";
  // The same box, drawn from its alert string over the same picture.
  const Screen screen_after = screen();
  const Screen expected = box_shown_by([&] { alert_box(1, c.box); });
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(box == expected) << "the box does not read \"" << c.box << "\"";
  EXPECT_TRUE(screen() == screen_after);
}

const std::vector<Stake> kDpLeft = {kDontPassLeft};
const std::vector<Stake> kDpRight = {kDontPassRight};
// A come bet of 5 on the right 6 with odds of 10 behind it.
const std::vector<BoxBets> kComeOnRight6 = {{kRightBoxOf6, 6, 10, 227, 5, 10, 0}};

INSTANTIATE_TEST_SUITE_P(
    Spots, SpotActionTest,
    ::testing::Values(
        // A staked don't pass during a point: closed to every action.
        ActionCase{"DontPassLeftPickUpDuringPoint",
                   6,
                   kDpLeft,
                   {},
                   35,
                   90,
                   SPOT_PICK_UP,
                   0,
                   0,
                   1,
                   2,
                   10,
                   -1,
                   0,
                   kNoBox,
                   true,
                   0,
                   0},
        ActionCase{"DontPassLeftRemoveDuringPoint",
                   6,
                   kDpLeft,
                   {},
                   35,
                   90,
                   SPOT_REMOVE,
                   0,
                   0,
                   1,
                   2,
                   10,
                   -1,
                   0,
                   kNoBox,
                   true,
                   0,
                   0},
        ActionCase{"DontPassLeftQueryDuringPoint",
                   6,
                   kDpLeft,
                   {},
                   80,
                   134,
                   SPOT_QUERY,
                   0,
                   0,
                   1,
                   2,
                   10,
                   -1,
                   0,
                   kNoBox,
                   true,
                   0,
                   0},
        ActionCase{"DontPassLeftPlaceDuringPoint",
                   6,
                   kDpLeft,
                   {},
                   35,
                   90,
                   SPOT_PLACE,
                   0,
                   0,
                   1,
                   2,
                   10,
                   -1,
                   0,
                   kNoBox,
                   true,
                   0,
                   0},
        ActionCase{"DontPassRightPickUpDuringPoint",
                   9,
                   kDpRight,
                   {},
                   280,
                   90,
                   SPOT_PICK_UP,
                   0,
                   0,
                   6,
                   2,
                   10,
                   -1,
                   0,
                   kNoBox,
                   true,
                   0,
                   0},
        ActionCase{"DontPassRightRemoveDuringPoint",
                   9,
                   kDpRight,
                   {},
                   230,
                   134,
                   SPOT_REMOVE,
                   0,
                   0,
                   6,
                   2,
                   10,
                   -1,
                   0,
                   kNoBox,
                   true,
                   0,
                   0},
        ActionCase{"DontPassRightQueryDuringPoint",
                   4,
                   kDpRight,
                   {},
                   280,
                   90,
                   SPOT_QUERY,
                   0,
                   0,
                   6,
                   2,
                   10,
                   -1,
                   0,
                   kNoBox,
                   true,
                   0,
                   0},
        // The same bets on the come-out: open.
        ActionCase{"DontPassLeftPickUpOnComeOut",
                   0,
                   kDpLeft,
                   {},
                   35,
                   90,
                   SPOT_PICK_UP,
                   1,
                   10,
                   1,
                   2,
                   0,
                   -1,
                   0,
                   kNoBox,
                   false,
                   80,
                   133},
        ActionCase{"DontPassLeftRemoveOnComeOut",
                   0,
                   kDpLeft,
                   {},
                   60,
                   133,
                   SPOT_REMOVE,
                   1,
                   10,
                   1,
                   2,
                   0,
                   -1,
                   0,
                   kNoBox,
                   false,
                   80,
                   133},
        ActionCase{"DontPassLeftQueryOnComeOut",
                   0,
                   kDpLeft,
                   {},
                   35,
                   90,
                   SPOT_QUERY,
                   0,
                   10,
                   1,
                   2,
                   10,
                   -1,
                   0,
                   kNoBox,
                   true,
                   0,
                   0},
        ActionCase{"DontPassRightRemoveOnComeOut",
                   0,
                   kDpRight,
                   {},
                   280,
                   90,
                   SPOT_REMOVE,
                   1,
                   10,
                   6,
                   2,
                   0,
                   -1,
                   0,
                   kNoBox,
                   false,
                   240,
                   133},
        ActionCase{"DontPassRightQueryOnComeOut",
                   0,
                   kDpRight,
                   {},
                   200,
                   134,
                   SPOT_QUERY,
                   0,
                   10,
                   6,
                   2,
                   10,
                   -1,
                   0,
                   kNoBox,
                   true,
                   0,
                   0},
        // The right number box of 6 with a come bet of the right end: open, the odds follow.
        ActionCase{"RightBoxPlaceWithRightComeBet",
                   8,
                   {},
                   kComeOnRight6,
                   230,
                   40,
                   SPOT_PLACE,
                   1,
                   0,
                   10,
                   0,
                   35,
                   kRightBoxOf6,
                   35,
                   kNoBox,
                   false,
                   0,
                   0},
        ActionCase{"RightBoxPickUpWithRightComeBet",
                   8,
                   {},
                   kComeOnRight6,
                   222,
                   60,
                   SPOT_PICK_UP,
                   1,
                   10,
                   10,
                   0,
                   0,
                   kRightBoxOf6,
                   0,
                   kNoBox,
                   false,
                   227,
                   44},
        ActionCase{"RightBoxRemoveWithRightComeBet",
                   5,
                   {},
                   kComeOnRight6,
                   233,
                   27,
                   SPOT_REMOVE,
                   1,
                   10,
                   10,
                   0,
                   0,
                   kRightBoxOf6,
                   0,
                   kNoBox,
                   false,
                   227,
                   44},
        ActionCase{"RightBoxQueryWithRightComeBet",
                   8,
                   {},
                   kComeOnRight6,
                   230,
                   40,
                   SPOT_QUERY,
                   0,
                   0,
                   10,
                   0,
                   10,
                   kRightBoxOf6,
                   10,
                   "[2][|Come bet:005|Dont Come bet:000|Odds bet:010|][Thanks]",
                   true,
                   0,
                   0},
        // The right number box of 10 with a come bet there (the last box of the row).
        ActionCase{"RightBoxOf10PlaceWithComeBet",
                   10,
                   {},
                   {{11, 10, 13, 266, 15, 0, 0}},
                   270,
                   63,
                   SPOT_PLACE,
                   1,
                   0,
                   13,
                   0,
                   25,
                   11,
                   25,
                   kNoBox,
                   false,
                   0,
                   0},
        // A number box without a come bet: closed, even with a don't-come bet in it, whose
        // summary the query still shows.
        ActionCase{"RightBoxPlaceWithOnlyDontCome",
                   8,
                   {},
                   {{kRightBoxOf6, 6, 10, 227, 0, 0, 15}},
                   230,
                   40,
                   SPOT_PLACE,
                   0,
                   0,
                   10,
                   0,
                   0,
                   kRightBoxOf6,
                   0,
                   kNoBox,
                   true,
                   0,
                   0},
        ActionCase{"RightBoxQueryWithOnlyDontCome",
                   8,
                   {},
                   {{kRightBoxOf6, 6, 10, 227, 0, 0, 15}},
                   230,
                   40,
                   SPOT_QUERY,
                   0,
                   0,
                   10,
                   0,
                   0,
                   kRightBoxOf6,
                   0,
                   "[2][|Come bet:000|Dont Come bet:015|Odds bet:000|][Thanks]",
                   true,
                   0,
                   0},
        ActionCase{"RightBoxQueryEmpty",
                   8,
                   {},
                   {},
                   230,
                   40,
                   SPOT_QUERY,
                   0,
                   0,
                   10,
                   0,
                   0,
                   kRightBoxOf6,
                   0,
                   kNoBox,
                   true,
                   0,
                   0},
        // A come bet on one end opens only its own end's box.
        ActionCase{"LeftBoxOf6ClosedWithRightComeBet",
                   8,
                   {},
                   kComeOnRight6,
                   76,
                   40,
                   SPOT_PLACE,
                   0,
                   0,
                   3,
                   0,
                   0,
                   2,
                   0,
                   kNoBox,
                   true,
                   0,
                   0},
        ActionCase{"RightBoxOf5ClosedWithComeBetOn6",
                   8,
                   {},
                   kComeOnRight6,
                   214,
                   40,
                   SPOT_PLACE,
                   0,
                   0,
                   9,
                   0,
                   0,
                   7,
                   0,
                   kNoBox,
                   true,
                   0,
                   0}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return info.param.name; });

// Odds dragged off the number box and dropped on a spot closed during the point are off the
// table: the come bet alone is paid when its number comes. Dropped back on the box, they are
// paid at the true odds.
TEST_F(RealCrapsTable, OddsDraggedOffANumberBoxAreNotPaid) {
  for (bool back_on_the_box : {false, true}) {
    open(VIDEO_EGA);
    log_events();
    craps.point = 8;
    table.StakeGrid[6][2] = 10;  // don't pass, right end
    craps.come_number[kRightBoxOf6] = 6;
    craps.come_stake[kRightBoxOf6] = 5;
    table.StakeGrid[10][0] = 10;

    pointer.pointer_x = 230;
    pointer.pointer_y = 40;
    ASSERT_EQ(craps_spot_action(SPOT_PICK_UP), 1);
    EXPECT_EQ(table.hand.carried_stake, 10);
    if (back_on_the_box) {
      EXPECT_EQ(craps_spot_action(SPOT_PLACE), 1);
    } else {
      pointer.pointer_x = 280;  // the right don't pass bar, closed during the point
      pointer.pointer_y = 90;
      EXPECT_EQ(craps_spot_action(SPOT_PLACE), 0);
      EXPECT_EQ(table.hand.carried_stake, 10);
      EXPECT_EQ(table.StakeGrid[6][2], 10);
      table.hand.carried_stake = 0;  // the table loop takes the stack off the table
    }

    settle_craps(2 * 256 + 4);  // an easy six
    const std::vector<int> expected =
        back_on_the_box ? std::vector<int>{12, 5} : std::vector<int>{5};
    EXPECT_EQ(new_bankroll_changes(), expected) << (back_on_the_box ? "odds put back" : "odds off");
    EXPECT_EQ(craps.come_stake[kRightBoxOf6], 0);
    EXPECT_EQ(table.StakeGrid[10][0], 0);
    EXPECT_EQ(table.StakeGrid[6][2], 10);
    machine_.events.close();
    events_in_.close();
  }
}

// What lies on the table after a roll, as the bet line counts it: every stake on a spot, the
// odds in the number boxes, and the come and don't-come bets that have moved to their numbers.
TEST_F(RealCrapsTable, BetLineCountsEveryStakeOnTheTable) {
  table.StakeGrid[0][2] = 10;   // pass line, left
  table.StakeGrid[7][10] = 20;  // pass line odds, right
  table.StakeGrid[2][3] = 5;    // field, left
  table.StakeGrid[11][12] = 6;  // place 10, right
  craps.come_number[2] = 6;     // a come bet of 15 on the left 6, odds of 25
  craps.come_stake[2] = 15;
  table.StakeGrid[3][0] = 25;
  craps.dontcome_number[10] = 9;  // a don't-come bet of 100 on the right 9
  craps.dontcome_stake[10] = 100;
  EXPECT_EQ(stakes_on_table(), 10 + 20 + 5 + 6 + 15 + 25 + 100);
  craps.come_stake[2] = 0;
  craps.come_number[2] = 0;
  EXPECT_EQ(stakes_on_table(), 10 + 20 + 5 + 6 + 25 + 100);
}

// A new session at the table starts with no point and no come or don't-come bet, whatever an
// earlier one left; the stakes on the spots are the table's own and stay.
TEST_F(RealCrapsTable, TheTableStartsCrapsWithNoPointAndNoComeBets) {
  craps.point = 8;
  craps.come_number[4] = 9;
  craps.come_stake[4] = 15;
  craps.dontcome_number[7] = 5;
  craps.dontcome_stake[7] = 30;
  table.StakeGrid[0][2] = 10;
  craps_game().start();
  EXPECT_EQ(craps.point, 0);
  const std::array<int16_t, kNumberSlots> none{};
  EXPECT_EQ(craps.come_number, none);
  EXPECT_EQ(craps.come_stake, none);
  EXPECT_EQ(craps.dontcome_number, none);
  EXPECT_EQ(craps.dontcome_stake, none);
  EXPECT_EQ(table.StakeGrid[0][2], 10);
}

}  // namespace
}  // namespace baize::test
