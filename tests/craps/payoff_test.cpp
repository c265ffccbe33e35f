// SPDX-License-Identifier: MIT
// The payoff boxes of the craps spots and the information box of the number boxes, byte for
// byte.
#include <gtest/gtest.h>

#include <string>

#include "craps/craps_layout.h"
#include "craps/craps_payoff.h"
#include "craps/craps_state.h"
#include "craps_fixture.h"
#include "craps_rules_data.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize::test {
namespace {

// One table position and the box it must produce: `i` and `j` pick the cell of `StakeGrid`,
// `stake` is what lies in it, `point` is 0 on the come-out, and `text` is the whole box string,
// down to its blanks and button.
struct PayoffCase {
  int16_t i, j, stake, point;
  const char* text;
};

class PayoffTextTest : public CrapsTest, public ::testing::WithParamInterface<PayoffCase> {};

// Only one cell is laid per case, so the text must follow from the cell, its stake and the point
// alone. The routine is called directly, without a pointer position or a box on the screen.
TEST_P(PayoffTextTest, BoxReadsExactly) {
  const PayoffCase& c = GetParam();
  craps.point = c.point;
  table.StakeGrid[c.i][c.j] = c.stake;
  EXPECT_EQ(craps_payoff_text(c.i, c.j), c.text);
}

// Amounts are padded with zeros to a least width, not cut to it: 500 at 30:1 prints 15000 where 5
// at 30:1 prints 0150. Fractions are dropped, so a place bet of 5 at 7:6 gives 35 / 6 = 5, while 6
// gives exactly 7. Blanks before the closing bar and before the amount differ between the groups
// and are part of what is compared.
INSTANTIATE_TEST_SUITE_P(
    EverySpot, PayoffTextTest,
    ::testing::Values(
        // Don't come bars: the amount piece closes the box itself.
        PayoffCase{0, 0, 5, 4, "[2][|Payoff 1:1 |Your bet pays  005|][Thanks!]"},
        PayoffCase{14, 0, 0, 4, "[2][|Payoff 1:1 |No bet placed.|][Thanks!]"},
        // Any seven pays four times the stake.
        PayoffCase{7, 0, 5, 0, "[2][|Payoff 4:1 |Your bet pays  020|][Thanks!]"},
        PayoffCase{7, 0, 0, 0, "[2][|Payoff 4:1 |No bet placed.|][Thanks!]"},
        // Hardways and the one-number bets: four digits.
        PayoffCase{3, 1, 5, 0, "[2][|Payoff 7:1 |Your bet pays  0035|][Thanks!]"},
        PayoffCase{4, 1, 0, 0, "[2][|Payoff 7:1 |No bet placed.|][Thanks!]"},
        PayoffCase{3, 2, 5, 0, "[2][|Payoff 9:1 |Your bet pays  0045|][Thanks!]"},
        PayoffCase{4, 2, 100, 0, "[2][|Payoff 9:1 |Your bet pays  0900|][Thanks!]"},
        PayoffCase{3, 3, 5, 0, "[2][|Payoff 30:1 |Your bet pays  0150|][Thanks!]"},
        PayoffCase{4, 3, 500, 0, "[2][|Payoff 30:1 |Your bet pays  15000|][Thanks!]"},
        PayoffCase{3, 4, 5, 0, "[2][|Payoff 15:1 |Your bet pays  0075|][Thanks!]"},
        PayoffCase{4, 4, 0, 0, "[2][|Payoff 15:1 |No bet placed.|][Thanks!]"},
        // Come, Big 6 and Big 8, don't pass: even money, three digits.
        PayoffCase{2, 2, 5, 6, "[2][|Payoff 1:1|Your bet pays  005|][Thanks!]"},
        PayoffCase{5, 2, 0, 6, "[2][|Payoff 1:1|No bet placed.|][Thanks!]"},
        PayoffCase{0, 3, 25, 0, "[2][|Payoff 1:1|Your bet pays  025|][Thanks!]"},
        PayoffCase{6, 3, 0, 0, "[2][|Payoff 1:1|No bet placed.|][Thanks!]"},
        PayoffCase{1, 2, 10, 0, "[2][|Payoff 1:1|Your bet pays  010|][Thanks!]"},
        // Field: both amounts.
        PayoffCase{2, 3, 10, 0,
                   "[2][|Payoff 3,4,9,10,11  1:1|Payoff 2,12  2:1|Your bet pays  010 or "
                   "020|][Thanks!]"},
        PayoffCase{5, 3, 0, 0,
                   "[2][|Payoff 3,4,9,10,11  1:1|Payoff 2,12  2:1|No bet placed.|][Thanks!]"},
        // Any craps.
        PayoffCase{0, 5, 5, 0, "[2][|Payoff 7:1|Your bet pays  0035|][Thanks!]"},
        PayoffCase{0, 5, 0, 0, "[2][|Payoff 7:1|No bet placed.|][Thanks!]"},
        // Place bets: one blank before the amount, place odds by the slot's number.
        PayoffCase{0, 12, 5, 0, "[2][|Payoff 9:5|Your bet pays 009|][Thanks!]"},
        PayoffCase{1, 12, 5, 0, "[2][|Payoff 7:5|Your bet pays 007|][Thanks!]"},
        PayoffCase{2, 12, 5, 0, "[2][|Payoff 7:6|Your bet pays 005|][Thanks!]"},
        PayoffCase{9, 12, 6, 0, "[2][|Payoff 7:6|Your bet pays 007|][Thanks!]"},
        PayoffCase{10, 12, 0, 0, "[2][|Payoff 7:5|No bet placed.|][Thanks!]"},
        PayoffCase{11, 12, 10, 0, "[2][|Payoff 9:5|Your bet pays 018|][Thanks!]"},
        // Pass line: three lines, the odds by the point.
        PayoffCase{0, 2, 0, 0,
                   "[2][|Payoff 1:1 No bet placed.|Odds bet depends on point.|No odds bet "
                   "placed.|][Thanks!]"},
        PayoffCase{7, 2, 0, 4,
                   "[2][|Payoff 1:1 No bet placed.|Odds bet 2:1|No odds bet placed.|][Thanks!]"},
        PayoffCase{0, 2, 0, 9,
                   "[2][|Payoff 1:1 No bet placed.|Odds bet 3:2|No odds bet placed.|][Thanks!]"},
        PayoffCase{7, 2, 0, 8,
                   "[2][|Payoff 1:1 No bet placed.|Odds bet 6:5|No odds bet placed.|][Thanks!]"}));

// The three stakes of one number box. Slots 0 to 5 are the left end and 6 to 11 the right, so the
// same number has two slots.
struct NumberBoxCase {
  int16_t slot, come, odds, dont_come;
  const char* text;
};

class NumberBoxTextTest : public CrapsTest, public ::testing::WithParamInterface<NumberBoxCase> {};

// No `come_number` is set here, only stakes, so the odds named in the text have to come from the
// slot itself.
TEST_P(NumberBoxTextTest, BoxReadsExactly) {
  const NumberBoxCase& c = GetParam();
  craps.come_stake[c.slot] = c.come;
  // Odds have no array of their own beside `come_stake`; they live in column 0 of the stake grid,
  // in the row the rules data gives for the slot.
  table.StakeGrid[rules::kNumberBox[c.slot].cell_i][0] = c.odds;  // the odds: the box's cell
  craps.dontcome_stake[c.slot] = c.dont_come;
  EXPECT_EQ(number_box_info_text(c.slot), c.text);
}

// Slot 2 turns odds of 5 at 6:5 into 006; slot 1 turns 5 at 3:2 into 15 / 2 = 7, with the half
// dropped; slot 10 turns 20 at 3:2 into 030. The come and don't-come stakes pay even money, so
// they print unchanged. Each of the three lines has its own wording for an empty stake.
INSTANTIATE_TEST_SUITE_P(
    Slots, NumberBoxTextTest,
    ::testing::Values(
        NumberBoxCase{2, 5, 5, 0,
                      "[2][|Come 1:1  Odds 6:5|Come bet pays 005|Odds bet pays 006|No don't come "
                      "bet.|][Thanks!]"},
        NumberBoxCase{6, 0, 0, 0,
                      "[2][|Come 1:1  Odds 2:1|No come bet placed.|No odds bet placed.|No don't "
                      "come bet.|][Thanks!]"},
        NumberBoxCase{1, 10, 5, 0,
                      "[2][|Come 1:1  Odds 3:2|Come bet pays 010|Odds bet pays 007|No don't "
                      "come bet.|][Thanks!]"},
        NumberBoxCase{11, 0, 0, 25,
                      "[2][|Come 1:1  Odds 2:1|No come bet placed.|No odds bet placed.|Don't "
                      "come pays 025|][Thanks!]"},
        NumberBoxCase{10, 5, 20, 15,
                      "[2][|Come 1:1  Odds 3:2|Come bet pays 005|Odds bet pays 030|Don't come "
                      "pays 015|][Thanks!]"}));

// The spot routine shows the payoff box of the spot under the pointer, whatever its state,
// and changes nothing.
TEST_F(CrapsTest, PayoffInfoShowsTheBoxOfTheSpotAndChangesNothing) {
  // The come-out is chosen because the don't come bar takes no chips then, yet its box must still
  // be shown with the stake found there.
  craps.point = 0;
  table.StakeGrid[0][0] = 5;  // a don't come bar bet left over is still explained
  table.StakeGrid[3][2] = 5;
  // A full copy of the grid lets the end of the test catch a change in any cell, not just in the
  // two that were staked.
  const Grid before = table.StakeGrid;
  // The points hit, in order, the left don't come bar, cell [3][2] with 5 at 9:1 for 45, the left
  // pass line without a bet, and the left number box of 4. The last one goes through the number
  // box text rather than the payoff text.
  struct {
    int16_t x, y;
    const char* text;
  } cases[] = {
      {20, 30, "[2][|Payoff 1:1 |Your bet pays  005|][Thanks!]"},
      {130, 70, "[2][|Payoff 9:1 |Your bet pays  0045|][Thanks!]"},
      {20, 100,
       "[2][|Payoff 1:1 No bet placed.|Odds bet depends on point.|No odds bet placed.|][Thanks!]"},
      {50, 30,
       "[2][|Come 1:1  Odds 2:1|No come bet placed.|No odds bet placed.|No don't come "
       "bet.|][Thanks!]"},
  };
  for (const auto& c : cases) {
    // Emptied before each action, so that the count of one below belongs to this point and index 0
    // is its box.
    host_.boxes.clear();
    pointer.pointer_x = c.x;
    pointer.pointer_y = c.y;
    EXPECT_EQ(craps_spot_action(SPOT_PAYOFF_INFO), 0);
    // An assertion that stops the test is needed here, since the next line reads the first box.
    ASSERT_EQ(host_.boxes.size(), 1u) << c.x << "," << c.y;
    EXPECT_TRUE(box_shows(host_.boxes[0], c.text)) << c.text;
  }
  EXPECT_EQ(table.StakeGrid, before);
  // Asking for information must not leave a stake in the player's hand, where the next placement
  // would put it down.
  EXPECT_EQ(table.hand.carried_stake, 0);
}

}  // namespace
}  // namespace baize::test
