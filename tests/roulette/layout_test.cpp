// SPDX-License-Identifier: MIT
#include "roulette/layout.h"

#include <map>
#include <set>

#include "roulette/roulette_bets.h"
#include "table/table_fixture.h"

namespace baize::test {
namespace {

// Checks the expected data itself before other tests lean on it. The 183 are 3 zero spots, 7 on
// the line beside the zeros, 12 streets of 7, 11 lines between streets of 7, 3 dozens, 6
// even-money bets and 3 columns.
TEST(RouletteLayout, TheBetStatementHasEveryKindOnce) {
  const std::vector<Bet> bets = roulette_bets();
  EXPECT_EQ(bets.size(), 183u);
  std::set<std::pair<int, int>> cells;
  for (const Bet& b : bets) {
    // insert reports false for a cell that is already there, so a repeated cell fails even when
    // the total comes out right.
    EXPECT_TRUE(cells.insert({b.i, b.j}).second) << b.i << "," << b.j;
    // The casino's payouts: 36 / numbers covered, less the stake, truncated.
    EXPECT_EQ(b.multiplier, 36 / static_cast<int>(b.numbers.size()) - 1) << b.i << "," << b.j;
  }
}

// Points on both sides of an edge pin it to the pixel: at y 60, x 33 still belongs to the zeros
// and x 34 starts i 1, while x 43 and 44 at y 45 lie on either side of the next edge, ten pixels
// on.
TEST(RouletteLayout, BoundaryPointsSelectTheirSpots) {
  struct Case {
    int16_t x, y;
    int i, j;  // i = -1: no spot
  };
  const Case cases[] = {
      {33, 60, 0, 0},   {34, 60, 1, 0},    {43, 45, 1, 0},    {44, 45, 2, 0},    {50, 61, 2, 0},
      {50, 62, 2, 1},   {40, 153, 1, 6},   {100, 153, 7, 6},  {37, 154, 0, 7},   {34, 154, -1, 0},
      {36, 154, -1, 0}, {100, 169, -1, 0}, {273, 100, 24, 3}, {274, 100, -1, 0}, {275, 100, -1, 0},
      {274, 45, -1, 0}, {275, 153, -1, 0}, {276, 100, -1, 0}, {278, 100, -1, 0}, {279, 83, 25, 0},
      {279, 84, 25, 1}, {295, 150, 25, 2}, {296, 100, -1, 0}, {279, 49, -1, 0},  {279, 151, -1, 0},
      {20, 89, 0, 0},   {20, 90, 0, 1},    {20, 109, 0, 1},   {20, 110, 0, 2},   {16, 50, 0, 0},
      {15, 50, -1, 0},  {16, 49, -1, 0},   {16, 151, -1, 0},  {33, 150, 0, 2},   {116, 161, 0, 7},
      {117, 161, 1, 7}, {275, 168, 2, 7},  {37, 170, 0, 8},   {75, 178, 0, 8},   {76, 178, 1, 8},
      {275, 186, 5, 8}, {275, 187, -1, 0}, {276, 178, -1, 0}, {36, 178, -1, 0},  {100, 44, -1, 0},
  };
  for (const Case& c : cases) {
    // The start values match no cell, so a call that returns true without setting both outputs
    // fails the comparison.
    int16_t i = -7, j = -7;
    const bool found = find_roulette_cell(c.x, c.y, i, j);
    EXPECT_EQ(found, c.i >= 0) << "(" << c.x << "," << c.y << ")";
    if (found && c.i >= 0) {
      EXPECT_EQ(i, c.i) << "(" << c.x << "," << c.y << ")";
      EXPECT_EQ(j, c.j) << "(" << c.x << "," << c.y << ")";
    }
  }
}

// Every one of the 183 spots can be reached from some screen point, and no point reaches a
// cell that is no spot. Each spot's chip position lies in its own region.
TEST(RouletteLayout, EverySpotIsReachableAndItsChipLiesOnIt) {
  std::set<std::pair<int, int>> reached;
  for (int16_t y = 0; y < 200; ++y) {
    for (int16_t x = 0; x < 320; ++x) {
      int16_t i, j;
      if (find_roulette_cell(x, y, i, j)) reached.insert({i, j});
    }
  }
  std::set<std::pair<int, int>> spots;
  for (const Bet& b : roulette_bets()) spots.insert({b.i, b.j});
  EXPECT_EQ(reached, spots);
  for (int16_t i = 0; i < kGridI; ++i) {
    for (int16_t j = 0; j < kGridJ; ++j) {
      EXPECT_EQ(is_roulette_spot(i, j), spots.count({i, j}) != 0) << i << "," << j;
    }
  }
  // Goes from cell to chip position and back: (2, 5) gives (46, 134), and looking up that point
  // must return (2, 5) again.
  for (const auto& [i, j] : spots) {
    int16_t x, y, fi, fj;
    roulette_chip_position(static_cast<int16_t>(i), static_cast<int16_t>(j), x, y);
    EXPECT_EQ(std::make_pair(int{x}, int{y}), chip_centre(i, j)) << i << "," << j;
    const auto [cx, cy] = chip_centre(i, j);
    ASSERT_TRUE(find_roulette_cell(static_cast<int16_t>(cx), static_cast<int16_t>(cy), fi, fj))
        << i << "," << j;
    EXPECT_EQ(fi, i);
    EXPECT_EQ(fj, j);
  }
}

// Written out as literal numbers, so that an error shared by the code and the formulas of
// chip_centre would still show. Cell (24, 1) lies at x 10 * 24 + 26 = 266 and y 17 * 1 + 49 = 66.
TEST(RouletteLayout, ChipPositions) {
  struct Case {
    int16_t i, j, x, y;
  };
  const Case cases[] = {{1, 0, 36, 49},   {24, 1, 266, 66}, {2, 5, 46, 134},  {0, 0, 26, 74},
                        {0, 1, 26, 99},   {0, 2, 26, 124},  {0, 7, 76, 161},  {2, 7, 236, 161},
                        {0, 8, 56, 178},  {5, 8, 256, 178}, {25, 0, 286, 67}, {25, 2, 286, 135},
                        {11, 6, 136, 151}};
  for (const Case& c : cases) {
    int16_t x, y;
    roulette_chip_position(c.i, c.j, x, y);
    EXPECT_EQ(x, c.x) << c.i << "," << c.j;
    EXPECT_EQ(y, c.y) << c.i << "," << c.j;
  }
}

TEST(RouletteLayout, BlackNumbers) {
  int black = 0;
  for (int16_t n = 1; n <= 36; ++n) {
    EXPECT_EQ(is_black_number(n), is_black(n)) << n;
    black += is_black_number(n);
  }
  EXPECT_EQ(black, 18);
  EXPECT_FALSE(is_black_number(0));
}

class SpotActionTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    start(GAME_ROULETTE, VIDEO_EGA);
  }
  // Points the pointer at the chip position of cell (i, j).
  void point_at(int16_t i, int16_t j) {
    const auto [x, y] = chip_centre(i, j);
    pointer.pointer_x = static_cast<int16_t>(x);
    pointer.pointer_y = static_cast<int16_t>(y);
  }
};

// With nothing carried the selected chip goes down; a carried stake goes down in its place, not
// along with it, so the cell ends at 25 + 40 = 65 and not 90.
TEST_F(SpotActionTest, PlaceAddsTheChipOrTheCarriedStake) {
  point_at(10, 1);
  table.hand.selected_chip = 25;
  capture_rack_chip(2);
  EXPECT_NE(roulette_spot_action(SPOT_PLACE), 0);
  EXPECT_EQ(table.StakeGrid[10][1], 25);
  EXPECT_EQ(get_pixel(pointer.pointer_x, pointer.pointer_y), 10) << "a 25 chip lies on the spot";
  table.hand.carried_stake = 40;
  EXPECT_NE(roulette_spot_action(SPOT_PLACE), 0);
  EXPECT_EQ(table.StakeGrid[10][1], 65);
  EXPECT_EQ(table.hand.carried_stake, 0);
  EXPECT_EQ(table.table_total, 0) << "the spot routine leaves the total to the loop";
  EXPECT_EQ(table.bankroll, 0);
}

TEST_F(SpotActionTest, PickUpAndRemoveTakeTheWholeStack) {
  const Screen empty = screen();
  for (SpotAction action : {SPOT_PICK_UP, SPOT_REMOVE}) {
    SCOPED_TRACE(action);
    point_at(0, 8);
    table.hand.selected_chip = 100;
    capture_rack_chip(3);
    roulette_spot_action(SPOT_PLACE);
    table.hand.selected_chip = 5;
    capture_rack_chip(1);
    roulette_spot_action(SPOT_PLACE);
    ASSERT_EQ(table.StakeGrid[0][8], 105);
    // Cleared so that the picture compared below can only have come from the action under test.
    table.pictures.chip_picture.fill(0);
    EXPECT_NE(roulette_spot_action(action), 0);
    EXPECT_EQ(table.hand.carried_stake, 105);
    EXPECT_EQ(table.StakeGrid[0][8], 0);
    EXPECT_EQ(differences(screen(), empty), 0);
    // The 5 chip was placed last and lies on top of the 100 chip, so its picture is the one taken
    // up.
    if (action == SPOT_PICK_UP) {
      expect_same_chip(bytes(table.pictures.chip_picture), rack_picture(1));  // the chip it showed
    }
    // Without this the next pass would place the carried 105 instead of the selected 100 chip.
    table.hand.carried_stake = 0;
  }
}

TEST_F(SpotActionTest, EmptySpotsAndQueriesChangeNothing) {
  const Screen empty = screen();
  point_at(5, 2);
  EXPECT_EQ(roulette_spot_action(SPOT_PICK_UP), 0);
  EXPECT_EQ(roulette_spot_action(SPOT_REMOVE), 0);
  EXPECT_EQ(table.hand.carried_stake, 0);
  EXPECT_EQ(differences(screen(), empty), 0);

  table.hand.selected_chip = 25;
  capture_rack_chip(2);
  roulette_spot_action(SPOT_PLACE);
  const Screen with_chip = screen();
  // A query returns 0 even where chips lie; the stake comes back in carried_stake, while the cell
  // and the screen keep theirs.
  EXPECT_EQ(roulette_spot_action(SPOT_QUERY), 0);
  EXPECT_EQ(table.hand.carried_stake, 25);
  EXPECT_EQ(table.StakeGrid[5][2], 25);
  EXPECT_EQ(differences(screen(), with_chip), 0);
}

TEST_F(SpotActionTest, TheDeadStripAndTheGapsTakeNothing) {
  table.hand.selected_chip = 25;
  capture_rack_chip(2);
  // Grid column 24 ends at x 273, so one more step of ten pixels would give i 25, and y 100 gives
  // j 3: a lookup that missed the strip would land on this cell.
  table.StakeGrid[25][3] = 7;  // a cell no spot of the dead strip may touch
  const Screen empty = screen();
  const std::pair<int16_t, int16_t> points[] = {{274, 100}, {275, 50},  {277, 100},
                                                {35, 160},  {100, 169}, {10, 10}};
  for (const auto& [x, y] : points) {
    for (SpotAction action : {SPOT_PLACE, SPOT_PICK_UP, SPOT_QUERY, SPOT_REMOVE}) {
      pointer.pointer_x = x;
      pointer.pointer_y = y;
      // Set again for each action, so that a placement has something to drop and a change made by
      // one action cannot hide in the next.
      table.hand.carried_stake = 40;
      EXPECT_EQ(roulette_spot_action(action), 0) << x << "," << y << " action " << action;
      EXPECT_EQ(table.hand.carried_stake, 40);
    }
  }
  EXPECT_EQ(table.StakeGrid[25][3], 7);
  EXPECT_EQ(differences(screen(), empty), 0);
}

// The limit is 32767, the largest signed 16-bit value: 32760 + 25 = 32785 is refused with cell and
// screen untouched, while 32760 + 5 = 32765 fits.
TEST_F(SpotActionTest, APlacementThatWouldPassTheLargestStakeIsRefused) {
  point_at(4, 3);
  table.StakeGrid[4][3] = 32760;
  table.table_total = 32760;
  table.hand.selected_chip = 25;
  capture_rack_chip(2);
  const Screen before = screen();
  EXPECT_EQ(roulette_spot_action(SPOT_PLACE), 0);
  EXPECT_EQ(table.StakeGrid[4][3], 32760);
  EXPECT_EQ(differences(screen(), before), 0);
  table.hand.selected_chip = 5;
  capture_rack_chip(1);
  EXPECT_NE(roulette_spot_action(SPOT_PLACE), 0);
  EXPECT_EQ(table.StakeGrid[4][3], 32765);
  // A stack carried from elsewhere: only the cell counts.
  table.hand.carried_stake = 3;
  // 32765 + 3 = 32768 is one too many, and the refused stack stays in the hand; 2 more reach 32767
  // exactly and are taken.
  EXPECT_EQ(roulette_spot_action(SPOT_PLACE), 0);
  EXPECT_EQ(table.hand.carried_stake, 3);
  table.hand.carried_stake = 2;
  EXPECT_NE(roulette_spot_action(SPOT_PLACE), 0);
  EXPECT_EQ(table.StakeGrid[4][3], 32767);
}

TEST_F(SpotActionTest, PayoffInformationChangesNothing) {
  m_.mouse.set_installed(false);
  detect_mouse();
  point_at(2, 8);
  table.StakeGrid[2][8] = 5;
  table.bankroll = 300;
  const Screen before = screen();
  host_.key(0x1C0D, 20);  // Enter closes the box
  EXPECT_EQ(roulette_spot_action(SPOT_PAYOFF_INFO), 0);
  EXPECT_EQ(host_.pending(), 0u) << "the box was shown and closed";
  EXPECT_EQ(table.StakeGrid[2][8], 5);
  // Unlike a query, this action does not copy the stake of 5 into the hand.
  EXPECT_EQ(table.hand.carried_stake, 0);
  EXPECT_EQ(table.bankroll, 300);
  EXPECT_EQ(differences(screen(), before), 0);
}

}  // namespace
}  // namespace baize::test
