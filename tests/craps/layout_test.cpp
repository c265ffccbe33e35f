// SPDX-License-Identifier: MIT
// The craps layout: which spot lies under a point, which spots take bets in which state of the
// game, and what each spot action does to the stakes and chips.
#include <gtest/gtest.h>

#include "craps/craps_layout.h"
#include "craps/craps_state.h"
#include "craps_fixture.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize::test {
namespace {

struct HitCase {
  int16_t x, y;
  int16_t row, i, j, chip_x, chip_y;
};

class HitTest : public CrapsTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, FindsTheFirstSpotInOrder) {
  const HitCase& c = GetParam();
  const CrapsSpot spot = find_craps_spot(c.x, c.y);
  EXPECT_EQ(spot.row, c.row);
  if (c.row == 0) {
    EXPECT_EQ(spot.kind, CrapsSpotKind::kNoSpot);
    return;
  }
  EXPECT_EQ(spot.i, c.i);
  EXPECT_EQ(spot.j, c.j);
  EXPECT_EQ(spot.chip_x, c.chip_x);
  EXPECT_EQ(spot.chip_y, c.chip_y);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, HitTest,
    ::testing::Values(
        // Overlaps decided by the order: the don't pass bars before Big 6 left / Big 8 right.
        HitCase{33, 116, 12, 1, 2, 80, 133}, HitCase{41, 117, 12, 1, 2, 80, 133},
        HitCase{33, 118, 18, 0, 3, 36, 122}, HitCase{284, 116, 13, 6, 2, 240, 133},
        HitCase{276, 117, 13, 6, 2, 240, 133}, HitCase{280, 118, 21, 6, 3, 280, 121},
        // Number boxes: the bands of x and their chip positions, both ends.
        HitCase{45, 27, 3, 1, 0, 50, 44}, HitCase{57, 63, 3, 1, 0, 50, 44},
        HitCase{58, 40, 3, 2, 0, 63, 44}, HitCase{110, 40, 3, 6, 0, 115, 44},
        HitCase{119, 40, 3, 6, 0, 115, 44}, HitCase{195, 40, 5, 8, 0, 201, 44},
        HitCase{207, 40, 5, 8, 0, 201, 44}, HitCase{208, 40, 5, 9, 0, 214, 44},
        HitCase{260, 40, 5, 13, 0, 266, 44}, HitCase{270, 63, 5, 13, 0, 266, 44},
        // Place boxes share the bands.
        HitCase{45, 0, 4, 0, 12, 50, 6}, HitCase{84, 11, 4, 3, 12, 89, 6},
        HitCase{119, 5, 4, 5, 12, 115, 6}, HitCase{195, 5, 6, 6, 12, 201, 6},
        HitCase{270, 5, 6, 11, 12, 266, 6},
        // The centre: any seven and the proposition rows.
        HitCase{125, 17, 7, 7, 0, 160, 41}, HitCase{191, 49, 7, 7, 0, 160, 41},
        HitCase{125, 51, 8, 3, 1, 133, 57}, HitCase{142, 64, 8, 3, 1, 133, 57},
        HitCase{130, 65, 8, 3, 2, 133, 71}, HitCase{130, 92, 8, 3, 3, 133, 85},
        HitCase{130, 105, 8, 3, 4, 133, 99}, HitCase{173, 93, 9, 4, 4, 182, 99},
        HitCase{191, 51, 9, 4, 1, 182, 57},
        // Pass lines by either rectangle.
        HitCase{16, 66, 10, 0, 2, 80, 145}, HitCase{118, 149, 10, 0, 2, 80, 145},
        HitCase{300, 100, 11, 7, 2, 239, 145}, HitCase{197, 142, 11, 7, 2, 239, 145},
        // Don't pass by its second rectangle, come, field, Big 6 and 8, any craps.
        HitCase{117, 132, 12, 1, 2, 80, 133}, HitCase{197, 136, 13, 6, 2, 240, 133},
        HitCase{49, 69, 14, 2, 2, 83, 76}, HitCase{264, 86, 15, 5, 2, 233, 76},
        HitCase{51, 95, 16, 2, 3, 83, 106}, HitCase{261, 128, 17, 5, 3, 233, 106},
        HitCase{42, 125, 19, 1, 3, 47, 128}, HitCase{266, 125, 20, 7, 3, 271, 129},
        // The right don't pass bar's lower rectangle also covers the foot of Big 6 right.
        HitCase{266, 134, 13, 6, 2, 240, 133}, HitCase{272, 134, 20, 7, 3, 271, 129},
        HitCase{126, 110, 22, 0, 5, 160, 117}, HitCase{190, 123, 22, 0, 5, 160, 117},
        // Between the spots.
        HitCase{15, 30, 0, 0, 0, 0, 0}, HitCase{120, 40, 0, 0, 0, 0, 0},
        HitCase{160, 50, 0, 0, 0, 0, 0}, HitCase{160, 140, 0, 0, 0, 0, 0},
        HitCase{301, 100, 0, 0, 0, 0, 0}));

// Which spots take a chip, by the point and the come bets.
struct OpenCase {
  int16_t x, y;  // a point of the spot
  bool come_out, point_on, point_on_with_come_bet;
};

class OpenTest : public CrapsTest, public ::testing::WithParamInterface<OpenCase> {
 protected:
  // Puts a 5 chip down at the spot in the given state; true when the spot took it.
  bool takes_chip(int16_t point, bool come_bet_on_4) {
    start(VIDEO_EGA);
    craps.point = point;
    table.StakeGrid[0][2] = 10;  // a pass line bet stands (the odds may open)
    if (come_bet_on_4) {
      craps.come_number[0] = 4;
      craps.come_stake[0] = 5;
    }
    table.hand.selected_chip = 5;
    pointer.pointer_x = GetParam().x;
    pointer.pointer_y = GetParam().y;
    return craps_spot_action(SPOT_PLACE) == 1;
  }
};

TEST_P(OpenTest, TakesAChipOnlyWhenOpen) {
  const OpenCase& c = GetParam();
  EXPECT_EQ(takes_chip(0, false), c.come_out);
  EXPECT_EQ(takes_chip(6, false), c.point_on);
  EXPECT_EQ(takes_chip(6, true), c.point_on_with_come_bet);
}

INSTANTIATE_TEST_SUITE_P(
    States, OpenTest,
    ::testing::Values(OpenCase{20, 30, false, true, true},     // don't come bar, left
                      OpenCase{290, 30, false, true, true},    // don't come bar, right
                      OpenCase{50, 40, false, false, true},    // number box of 4, left
                      OpenCase{200, 40, false, false, false},  // number box of 4, right
                      OpenCase{50, 5, true, true, true},       // place 4
                      OpenCase{150, 30, true, true, true},     // any seven
                      OpenCase{130, 60, true, true, true},     // hard 4
                      OpenCase{20, 100, true, true, true},     // pass line (line, then odds)
                      OpenCase{35, 90, true, false, false},    // don't pass, left
                      OpenCase{280, 90, true, false, false},   // don't pass, right
                      OpenCase{60, 75, false, true, true},     // come, left
                      OpenCase{210, 75, false, true, true},    // come, right
                      OpenCase{60, 100, true, true, true},     // field
                      OpenCase{35, 120, true, true, true},     // Big 6, left
                      OpenCase{160, 115, true, true, true}));  // any craps

TEST_F(CrapsTest, PlacingAddsTheCarriedStakeOrTheChipAndDrawsIt) {
  pointer.pointer_x = 60;  // field, left
  pointer.pointer_y = 110;
  table.hand.selected_chip = 5;
  EXPECT_EQ(craps_spot_action(SPOT_PLACE), 1);
  EXPECT_EQ(table.StakeGrid[2][3], 5);
  EXPECT_TRUE(chip_shown(83, 106));
  table.hand.carried_stake = 30;
  EXPECT_EQ(craps_spot_action(SPOT_PLACE), 1);
  EXPECT_EQ(table.StakeGrid[2][3], 35);
  EXPECT_EQ(table.hand.carried_stake, 0);
}

TEST_F(CrapsTest, PickUpAndRemoveTakeTheWholeStackOff) {
  pointer.pointer_x = 60;
  pointer.pointer_y = 110;
  table.hand.selected_chip = 25;
  ASSERT_EQ(craps_spot_action(SPOT_PLACE), 1);
  EXPECT_EQ(craps_spot_action(SPOT_PICK_UP), 1);
  EXPECT_EQ(table.hand.carried_stake, 25);
  EXPECT_EQ(table.StakeGrid[2][3], 0);
  EXPECT_TRUE(chip_area_clean(83, 106));

  table.hand.carried_stake = 0;
  ASSERT_EQ(craps_spot_action(SPOT_PLACE), 1);
  EXPECT_EQ(craps_spot_action(SPOT_REMOVE), 1);
  EXPECT_EQ(table.hand.carried_stake, 25);
  EXPECT_TRUE(chip_area_clean(83, 106));

  // Nothing there: nothing to take, and nothing carried.
  table.hand.carried_stake = 0;
  EXPECT_EQ(craps_spot_action(SPOT_REMOVE), 0);
  EXPECT_EQ(table.hand.carried_stake, 0);
}

TEST_F(CrapsTest, QueryCarriesTheStakeAndLeavesTheCell) {
  table.StakeGrid[0][5] = 15;
  pointer.pointer_x = 160;
  pointer.pointer_y = 117;
  EXPECT_EQ(craps_spot_action(SPOT_QUERY), 0);
  EXPECT_EQ(table.hand.carried_stake, 15);
  EXPECT_EQ(table.StakeGrid[0][5], 15);
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(CrapsTest, NoSpotAndClosedSpotsChangeNothing) {
  table.hand.selected_chip = 5;
  table.hand.carried_stake = 20;
  pointer.pointer_x = 160;
  pointer.pointer_y = 140;  // the dice area
  EXPECT_EQ(craps_spot_action(SPOT_PLACE), 0);
  pointer.pointer_x = 60;
  pointer.pointer_y = 75;  // come, closed on the come-out
  EXPECT_EQ(craps_spot_action(SPOT_PLACE), 0);
  EXPECT_EQ(table.hand.carried_stake, 20);
  EXPECT_EQ(table.StakeGrid[2][2], 0);
  EXPECT_TRUE(chip_area_clean(83, 76));
}

TEST_F(CrapsTest, APlacementThatWouldPassTheLargestStakeIsRefused) {
  table.StakeGrid[2][3] = 32760;
  table.hand.selected_chip = 25;
  pointer.pointer_x = 60;
  pointer.pointer_y = 110;
  EXPECT_EQ(craps_spot_action(SPOT_PLACE), 0);
  EXPECT_EQ(table.StakeGrid[2][3], 32760);
  table.hand.selected_chip = 5;
  EXPECT_EQ(craps_spot_action(SPOT_PLACE), 1);
  EXPECT_EQ(table.StakeGrid[2][3], 32765);
}

// The pass line: the line bet on the come-out, the odds while a point is on and a line bet
// stands on either end.
TEST_F(CrapsTest, PassLineTakesTheLineBetOnTheComeOut) {
  table.hand.selected_chip = 10;
  pointer.pointer_x = 60;
  pointer.pointer_y = 145;
  EXPECT_EQ(craps_spot_action(SPOT_PLACE), 1);
  EXPECT_EQ(table.StakeGrid[0][2], 10);
  EXPECT_EQ(table.StakeGrid[0][10], 0);
  EXPECT_TRUE(chip_shown(80, 145));
}

TEST_F(CrapsTest, PassLineDropDuringAPointGoesToTheOddsOfThatEnd) {
  craps.point = 5;
  table.StakeGrid[7][2] = 10;  // the line bet stands on the other end
  table.hand.selected_chip = 5;
  pointer.pointer_x = 60;
  pointer.pointer_y = 145;
  EXPECT_EQ(craps_spot_action(SPOT_PLACE), 1);
  EXPECT_EQ(table.StakeGrid[0][10], 5);
  EXPECT_EQ(table.StakeGrid[0][2], 0);
  EXPECT_TRUE(chip_shown(91, 149));
}

TEST_F(CrapsTest, PassLineDropDuringAPointWithNoLineBetIsRefused) {
  craps.point = 5;
  table.hand.selected_chip = 5;
  pointer.pointer_x = 290;
  pointer.pointer_y = 100;
  EXPECT_EQ(craps_spot_action(SPOT_PLACE), 0);
  EXPECT_EQ(table.StakeGrid[7][10], 0);
  EXPECT_EQ(table.StakeGrid[7][2], 0);
}

TEST_F(CrapsTest, PassLinePickUpDuringAPointTakesOnlyTheOdds) {
  table.hand.selected_chip = 10;
  pointer.pointer_x = 250;
  pointer.pointer_y = 145;
  ASSERT_EQ(craps_spot_action(SPOT_PLACE), 1);  // line bet, right end
  craps.point = 9;
  table.hand.selected_chip = 20;
  ASSERT_EQ(craps_spot_action(SPOT_PLACE), 1);  // its odds
  EXPECT_EQ(table.StakeGrid[7][10], 20);

  EXPECT_EQ(craps_spot_action(SPOT_PICK_UP), 1);
  EXPECT_EQ(table.hand.carried_stake, 20);
  EXPECT_EQ(table.StakeGrid[7][10], 0);
  EXPECT_EQ(table.StakeGrid[7][2], 10);
  EXPECT_TRUE(chip_shown(239, 145));
  EXPECT_TRUE(chip_area_clean(228, 149));

  table.hand.carried_stake = 0;
  EXPECT_EQ(craps_spot_action(SPOT_REMOVE), 0);  // no odds left; the line bet stays
  EXPECT_EQ(table.StakeGrid[7][2], 10);
}

TEST_F(CrapsTest, PassLineInfoWithABetShowsBothStakes) {
  craps.point = 4;
  table.StakeGrid[0][2] = 10;
  table.StakeGrid[0][10] = 20;
  pointer.pointer_x = 20;
  pointer.pointer_y = 100;
  table.hand.carried_stake = 7;
  EXPECT_EQ(craps_spot_action(SPOT_PAYOFF_INFO), 0);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_TRUE(box_shows(host_.boxes[0], "[2][|Pass line bet:010|Pass line odds:020|][Thanks]"));
  EXPECT_EQ(table.hand.carried_stake, 0);
  EXPECT_EQ(table.StakeGrid[0][2], 10);
  EXPECT_EQ(table.StakeGrid[0][10], 20);
}

// Number boxes: odds on the come bet standing there, in the box's own cell.
TEST_F(CrapsTest, NumberBoxRefusesAChipWithoutAComeBet) {
  craps.point = 8;
  table.hand.selected_chip = 5;
  pointer.pointer_x = 90;  // box of 8, left (slot 3)
  pointer.pointer_y = 40;
  EXPECT_EQ(craps_spot_action(SPOT_PLACE), 0);
  EXPECT_EQ(table.StakeGrid[4][0], 0);
}

TEST_F(CrapsTest, NumberBoxChipBecomesTheOddsOnTheComeBet) {
  craps.point = 8;
  craps.come_number[3] = 8;
  craps.come_stake[3] = 5;
  table.hand.selected_chip = 5;
  pointer.pointer_x = 90;
  pointer.pointer_y = 40;
  EXPECT_EQ(craps_spot_action(SPOT_PLACE), 1);
  EXPECT_EQ(table.StakeGrid[4][0], 5);
  EXPECT_TRUE(chip_shown(89, 44));
  ASSERT_EQ(craps_spot_action(SPOT_PLACE), 1);
  EXPECT_EQ(table.StakeGrid[4][0], 10);

  EXPECT_EQ(craps_spot_action(SPOT_REMOVE), 1);
  EXPECT_EQ(table.hand.carried_stake, 10);
  EXPECT_EQ(table.StakeGrid[4][0], 0);
  EXPECT_EQ(craps.come_stake[3], 5);  // the come bet itself is never taken back
}

TEST_F(CrapsTest, NumberBoxQueryShowsTheSummaryAndCarriesNothing) {
  craps.point = 8;
  craps.come_number[8] = 6;  // right end, box of 6 ([10][0])
  craps.come_stake[8] = 5;
  table.StakeGrid[10][0] = 10;
  craps.dontcome_number[8] = 6;
  craps.dontcome_stake[8] = 15;
  pointer.pointer_x = 230;
  pointer.pointer_y = 40;
  EXPECT_EQ(craps_spot_action(SPOT_QUERY), 0);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_TRUE(
      box_shows(host_.boxes[0], "[2][|Come bet:005|Dont Come bet:015|Odds bet:010|][Thanks]"));
  EXPECT_EQ(table.hand.carried_stake, 0);
  EXPECT_EQ(table.StakeGrid[10][0], 10);
}

TEST_F(CrapsTest, NumberBoxQueryWithOnlyADontComeBetShowsZeros) {
  craps.point = 8;
  craps.dontcome_number[0] = 4;
  craps.dontcome_stake[0] = 10;
  pointer.pointer_x = 50;
  pointer.pointer_y = 40;
  EXPECT_EQ(craps_spot_action(SPOT_QUERY), 0);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_TRUE(
      box_shows(host_.boxes[0], "[2][|Come bet:000|Dont Come bet:010|Odds bet:000|][Thanks]"));
  EXPECT_EQ(table.hand.carried_stake, 0);

  host_.boxes.clear();
  craps.dontcome_stake[0] = 0;
  craps.dontcome_number[0] = 0;
  pointer.pointer_x = 50;  // the click on the box moved the pointer
  pointer.pointer_y = 40;
  EXPECT_EQ(craps_spot_action(SPOT_QUERY), 0);  // an empty box shows nothing
  EXPECT_TRUE(host_.boxes.empty());
}

}  // namespace
}  // namespace baize::test
