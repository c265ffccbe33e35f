// SPDX-License-Identifier: MIT
// Craps settlement, case by case: every bet decided by the roll in its turn, each decision one
// bankroll change, the point, come and don't-come bets moving to their numbers, and the chips
// on the table picture following the stakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "craps/craps_settle.h"
#include "craps/craps_state.h"
#include "craps_fixture.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize::test {
namespace {

// Names one entry of the stake grid, read as grid[i][j]. The order of the two members matters
// because the constants below and place() fill them by position.
struct Cell {
  int16_t i, j;
};
// The suffixes L and R mark the same bet at the left and right end of the table. Each end has a
// cell of its own, so both can carry stakes in one roll and are decided separately: a come-out
// seven with 10 on PASS_L and 5 on PASS_R gives two changes, 10 and then 5.
constexpr Cell PASS_L{0, 2}, PASS_R{7, 2}, ODDS_L{0, 10}, ODDS_R{7, 10}, DP_L{1, 2}, DP_R{6, 2};
// Index j = 0 is shared by several kinds of bet: the don't come bars hold i = 0 and 14, SEVEN
// holds i = 7, and the number boxes fill the places between them.
constexpr Cell COME_L{2, 2}, COME_R{5, 2}, DC_L{0, 0}, DC_R{14, 0}, SEVEN{7, 0};
constexpr Cell HARD4{3, 1}, HARD6{3, 2}, TWO{3, 3}, THREE{3, 4};
constexpr Cell HARD10{4, 1}, HARD8{4, 2}, TWELVE{4, 3}, ELEVEN{4, 4};
constexpr Cell FIELD_L{2, 3}, FIELD_R{5, 3}, BIG6_L{0, 3}, BIG8_L{1, 3}, BIG6_R{7, 3};
constexpr Cell BIG8_R{6, 3}, ANY_CRAPS{0, 5};
// The place bet of number slot 0 to 11 lies at j = 12 under the slot's own index, without the
// shift that kBoxCell needs. place(8), for example, is cell {8, 12}, the place bet on the right 6.
constexpr Cell place(int16_t slot) {
  return {slot, 12};
}

// Serves both for stakes laid before the roll and for those expected after it. Cells that a case
// doesn't list count as zero, so a list of stakes describes the whole grid apart from the come
// odds.
struct Stake {
  Cell cell;
  int16_t amount;
};
// A number slot's bets: the come bet with its odds and the don't-come bet.
struct SlotBets {
  // A zero means that the bet is absent. Odds count only beside a nonzero come bet: lay() skips
  // them otherwise, so a row such as {4, 0, 7, 0} would set up nothing at all.
  int16_t slot, come, odds, dont_come;
};

// The cases fill this by position, so a field added or moved here shifts the meaning of every row
// below. The fields up to the dice are the set-up; those from the changes on are the expected
// outcome.
struct SettleCase {
  const char* name;
  std::vector<Stake> bets;
  std::vector<SlotBets> slots;
  // Zero stands for the come-out, when no point is on.
  int16_t point;
  // The two dice are kept apart because the total alone doesn't decide a roll: 3 and 3 wins the
  // hard six, while 2 and 4 loses it.
  int16_t first, second;
  // Signed amounts in the order they are booked, one per decided bet. A tie is a decision and
  // appears as 0, as for don't pass on a come-out twelve, while a bet that merely stands adds no
  // entry. Odds come before the come bet they back: 5 on the left 6 with odds of 5 gives 6 and
  // then 5.
  std::vector<int> changes;
  // A win doesn't by itself say whether the stake remains. A winning pass line bet stays, but its
  // odds come off. Don't pass stays after a come-out win, yet leaves when a seven-out pays it.
  std::vector<Stake> after;
  // Bets moved by this roll appear here in the slot of their own end: 5 in the right come box on a
  // roll of 1 and 3 becomes {6, 5, 0, 0}, the right 4. A slot can be emptied and refilled by one
  // roll, which works only if the standing come bet is settled before the new one moves in.
  std::vector<SlotBets> slots_after;
  // The point follows the dice even when there is no line bet: a come-out 4 and 4 with only a
  // field stake still leaves 8 here. Making the point or rolling a seven brings it back to 0.
  int16_t point_after;
};

// The number slots: the number of each and the cell of its number box (the odds on its come
// bet), left end 4, 5, 6, 8, 9, 10 in slots 0..5, the right end in 6..11.
constexpr int16_t kSlotNumber[12] = {4, 5, 6, 8, 9, 10, 4, 5, 6, 8, 9, 10};
// Skips 7 because grid[7][0] is the SEVEN bet, so right-end slots are shifted by two and left-end
// slots by one. Slot 2 uses cell 3, and slot 8 uses cell 10.
constexpr int16_t kBoxCell[12] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13};

// Writes the same layout into whichever grid and state it is given, so set-up and expectation
// can't disagree about where a bet is stored. It only sets values and never clears, so the target
// has to start out zeroed. It draws no chips and leaves the point and the bankroll alone.
void lay(const std::vector<Stake>& bets, const std::vector<SlotBets>& slots, Grid& grid,
         CrapsState& t) {
  for (const Stake& s : bets) grid[s.cell.i][s.cell.j] = s.amount;
  for (const SlotBets& b : slots) {
    const int16_t number = kSlotNumber[b.slot];
    // Number and stake are set together or not at all. In an expected state, a slot without a come
    // bet therefore has both at zero, and settling a bet must clear both to match.
    if (b.come != 0) {
      t.come_number[b.slot] = number;
      t.come_stake[b.slot] = b.come;
      // The odds live in the stake grid, not in CrapsState, so the grid comparison is what checks
      // them.
      grid[kBoxCell[b.slot]][0] = b.odds;
    }
    // Independent of the come bet above: both may occupy one slot, each in its own pair of arrays.
    if (b.dont_come != 0) {
      t.dontcome_number[b.slot] = number;
      t.dontcome_stake[b.slot] = b.dont_come;
    }
  }
}

class SettleTest : public CrapsTest, public ::testing::WithParamInterface<SettleCase> {};

// Checks each roll from three sides: the list of booked changes, the money totals, and the full
// state of stakes, slots and point left behind.
TEST_P(SettleTest, DecidesEveryBetInOrder) {
  const SettleCase& c = GetParam();
  lay(c.bets, c.slots, table.StakeGrid, craps);
  craps.point = c.point;
  // Laying stakes takes nothing from the bankroll here, so a lost 10 shows up as -10 and a won 10
  // at even money as +10, whether or not the stake stays on the table.
  const int32_t bankroll = table.bankroll;
  log_events();

  // The first die goes in the high byte and the second in the low byte, so 3 and 4 are passed as 3
  // * 256 + 4 = 772.
  settle_craps(static_cast<int16_t>(c.first * 256 + c.second));

  const std::vector<int> changes = bankroll_changes();
  // Comparing whole vectors checks order and count too: two correct amounts booked in the wrong
  // order, or merged into one, fail even though the sum is right.
  EXPECT_EQ(changes, c.changes);
  int32_t sum = 0;
  for (int v : changes) sum += v;
  EXPECT_EQ(table.bankroll, bankroll + sum);
  // The turn's net has to agree with the booked changes as well as the bankroll does. The
  // seven-out with a point of 4 books -10, -10 and 10, so both must show -10.
  EXPECT_EQ(table.turn_net, sum);

  // Starts from all zeros, so a stake that should have been taken off but was left behind fails
  // the comparison just as a missing one does.
  Grid grid{};
  CrapsState expected{};
  lay(c.after, c.slots_after, grid, expected);
  EXPECT_EQ(table.StakeGrid, grid);
  EXPECT_EQ(craps.come_number, expected.come_number);
  EXPECT_EQ(craps.come_stake, expected.come_stake);
  EXPECT_EQ(craps.dontcome_number, expected.dontcome_number);
  EXPECT_EQ(craps.dontcome_stake, expected.dontcome_stake);
  // Compared with the case directly, since lay() doesn't put a point into the expected state.
  EXPECT_EQ(craps.point, c.point_after);
}

// GoogleTest builds the test's name from this string, so case names must be unique and use only
// letters, digits and underscores.
std::string case_name(const ::testing::TestParamInfo<SettleCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rolls, SettleTest,
    ::testing::Values(
        // Line bets on the come-out.
        SettleCase{"ComeOutTwelvePassLosesDontPassTies",
                   {{PASS_L, 10}, {DP_R, 10}},
                   {},
                   0,
                   6,
                   6,
                   {-10, 0},
                   {{DP_R, 10}},
                   {},
                   0},
        SettleCase{"ComeOutThreeDontPassWinsAndStays",
                   {{DP_L, 10}},
                   {},
                   0,
                   1,
                   2,
                   {10},
                   {{DP_L, 10}},
                   {},
                   0},
        SettleCase{"ComeOutSevenPassWinsDontPassLoses",
                   {{PASS_L, 10}, {PASS_R, 5}, {DP_L, 10}},
                   {},
                   0,
                   3,
                   4,
                   {10, 5, -10},
                   {{PASS_L, 10}, {PASS_R, 5}},
                   {},
                   0},
        SettleCase{
            "ComeOutElevenPassWins", {{PASS_R, 25}}, {}, 0, 5, 6, {25}, {{PASS_R, 25}}, {}, 0},
        SettleCase{"ComeOutTwoPassLosesDontPassWins",
                   {{PASS_L, 10}, {DP_R, 5}},
                   {},
                   0,
                   1,
                   1,
                   {-10, 5},
                   {{DP_R, 5}},
                   {},
                   0},
        SettleCase{"ComeOutEightSetsThePoint",
                   {{PASS_L, 10}, {DP_L, 5}},
                   {},
                   0,
                   3,
                   5,
                   {},
                   {{PASS_L, 10}, {DP_L, 5}},
                   {},
                   8},
        // Line bets while a point is on.
        SettleCase{"PointFiveMadeOddsPayThreeToTwo",
                   {{PASS_L, 10}, {ODDS_L, 5}},
                   {},
                   5,
                   2,
                   3,
                   {10, 7},
                   {{PASS_L, 10}},
                   {},
                   0},
        SettleCase{"PointFourSevenOut",
                   {{PASS_L, 10}, {ODDS_L, 10}, {DP_R, 10}},
                   {},
                   4,
                   3,
                   4,
                   {-10, -10, 10},
                   {},
                   {},
                   0},
        SettleCase{
            "PointMadeDontPassLoses", {{DP_L, 10}, {DP_R, 5}}, {}, 6, 2, 4, {-10, -5}, {}, {}, 0},
        SettleCase{"PointTenOddsPayTwoToOne",
                   {{PASS_R, 10}, {ODDS_R, 15}},
                   {},
                   10,
                   4,
                   6,
                   {10, 30},
                   {{PASS_R, 10}},
                   {},
                   0},
        SettleCase{"PointSixOddsPaySixToFiveRoundedDown",
                   {{PASS_L, 5}, {ODDS_L, 12}},
                   {},
                   6,
                   3,
                   3,
                   {5, 14},
                   {{PASS_L, 5}},
                   {},
                   0},
        SettleCase{"PointNineOtherNumberDecidesNothing",
                   {{PASS_L, 10}, {ODDS_L, 10}, {DP_R, 10}},
                   {},
                   9,
                   4,
                   4,
                   {},
                   {{PASS_L, 10}, {ODDS_L, 10}, {DP_R, 10}},
                   {},
                   9},
        // Come bets on their numbers.
        SettleCase{"ComeBetOnSixWinsWithOddsThenNewComeBetMoves",
                   {{COME_L, 5}},
                   {{2, 5, 5, 0}},
                   8,
                   2,
                   4,
                   {6, 5},
                   {},
                   {{2, 5, 0, 0}},
                   8},
        SettleCase{"ComeOutSevenComeBetsLoseWithTheirOdds",
                   {},
                   {{0, 5, 10, 0}, {7, 10, 0, 0}},
                   0,
                   3,
                   4,
                   {-10, -5, -10},
                   {},
                   {},
                   0},
        SettleCase{"ComeBetStandsOnOtherNumbers",
                   {},
                   {{0, 5, 10, 0}},
                   9,
                   3,
                   3,
                   {},
                   {},
                   {{0, 5, 10, 0}},
                   9},
        SettleCase{"ComeAndDontComeInOneBox", {}, {{9, 5, 10, 5}}, 4, 5, 3, {12, 5, -5}, {}, {}, 4},
        SettleCase{"DontComeOnItsNumberWinsOnSeven", {}, {{4, 0, 0, 10}}, 5, 3, 4, {10}, {}, {}, 0},
        SettleCase{
            "DontComeOnItsNumberLosesOnTheNumber", {}, {{4, 0, 0, 10}}, 5, 6, 3, {-10}, {}, {}, 5},
        // The come box and the don't come bar.
        SettleCase{"ComeBoxWinsOnSevenAndIsTakenOff",
                   {{COME_L, 10}, {COME_R, 5}},
                   {},
                   4,
                   3,
                   4,
                   {10, 5},
                   {},
                   {},
                   0},
        SettleCase{"ComeBoxLosesOnCraps", {{COME_L, 10}}, {}, 5, 1, 1, {-10}, {}, {}, 5},
        SettleCase{"ComeBoxMovesToItsNumberOnTheRightEnd",
                   {{COME_R, 5}},
                   {},
                   9,
                   1,
                   3,
                   {},
                   {},
                   {{6, 5, 0, 0}},
                   9},
        SettleCase{
            "DontComeBarTiesOnTwelveAndIsTakenOff", {{DC_L, 10}}, {}, 4, 6, 6, {0}, {}, {}, 4},
        SettleCase{
            "DontComeBarWinsOnThree", {{DC_L, 10}, {DC_R, 5}}, {}, 4, 1, 2, {10, 5}, {}, {}, 4},
        SettleCase{"DontComeBarLosesOnEleven", {{DC_R, 5}}, {}, 4, 5, 6, {-5}, {}, {}, 4},
        SettleCase{"DontComeBarsMoveToTheirNumbers",
                   {{DC_L, 10}, {DC_R, 5}},
                   {},
                   5,
                   4,
                   5,
                   {},
                   {},
                   {{4, 0, 0, 10}, {10, 0, 0, 5}},
                   5},
        // The centre, field, Big 6 and 8.
        SettleCase{"HardSixAndBigSixOnThreeThree",
                   {{HARD6, 5}, {BIG6_L, 5}},
                   {},
                   0,
                   3,
                   3,
                   {45, 5},
                   {{HARD6, 5}, {BIG6_L, 5}},
                   {},
                   6},
        SettleCase{"EasySixHardSixLosesBigSixWins",
                   {{HARD6, 5}, {BIG6_L, 5}},
                   {},
                   0,
                   2,
                   4,
                   {-5, 5},
                   {{BIG6_L, 5}},
                   {},
                   6},
        SettleCase{"HardSixStandsOnHardFour", {{HARD6, 5}}, {}, 9, 2, 2, {}, {{HARD6, 5}}, {}, 9},
        SettleCase{"HardwaysPayOnTheirPairs",
                   {{HARD4, 5}, {HARD8, 5}, {HARD10, 5}},
                   {},
                   9,
                   4,
                   4,
                   {45},
                   {{HARD4, 5}, {HARD8, 5}, {HARD10, 5}},
                   {},
                   9},
        SettleCase{"EasyTenLosesHardTen",
                   {{HARD10, 5}, {HARD4, 5}},
                   {},
                   9,
                   4,
                   6,
                   {-5},
                   {{HARD4, 5}},
                   {},
                   9},
        SettleCase{"HardTenPaysSevenToOne", {{HARD10, 5}}, {}, 9, 5, 5, {35}, {{HARD10, 5}}, {}, 9},
        SettleCase{
            "FieldTwelvePaysDouble", {{FIELD_L, 10}}, {}, 0, 6, 6, {20}, {{FIELD_L, 10}}, {}, 0},
        SettleCase{"FieldEightLoses", {{FIELD_R, 10}}, {}, 0, 4, 4, {-10}, {}, {}, 8},
        SettleCase{"FieldNinePaysEven", {{FIELD_R, 10}}, {}, 9, 4, 5, {10}, {{FIELD_R, 10}}, {}, 0},
        SettleCase{"AnySevenWinsAndStays", {{SEVEN, 5}}, {}, 4, 3, 4, {20}, {{SEVEN, 5}}, {}, 0},
        SettleCase{"AnySevenLosesOnAnyOtherTotal", {{SEVEN, 5}}, {}, 4, 1, 1, {-5}, {}, {}, 4},
        SettleCase{"TwoPaysThirtyAndStays", {{TWO, 5}}, {}, 0, 1, 1, {150}, {{TWO, 5}}, {}, 0},
        SettleCase{"TwoLosesOnSeven", {{TWO, 5}}, {}, 0, 2, 5, {-5}, {}, {}, 0},
        SettleCase{"TwoStandsOnTwelve",
                   {{TWO, 5}, {TWELVE, 5}},
                   {},
                   4,
                   6,
                   6,
                   {150},
                   {{TWO, 5}, {TWELVE, 5}},
                   {},
                   4},
        SettleCase{"ThreeAndElevenPayFifteen",
                   {{THREE, 10}, {ELEVEN, 10}},
                   {},
                   4,
                   5,
                   6,
                   {150},
                   {{THREE, 10}, {ELEVEN, 10}},
                   {},
                   4},
        SettleCase{"AnyCrapsOnThree", {{ANY_CRAPS, 5}}, {}, 0, 1, 2, {35}, {{ANY_CRAPS, 5}}, {}, 0},
        SettleCase{"AnyCrapsLosesOnSix", {{ANY_CRAPS, 5}}, {}, 0, 3, 3, {-5}, {}, {}, 6},
        SettleCase{"BigEightOnTheRight",
                   {{BIG8_R, 10}, {BIG6_R, 10}},
                   {},
                   4,
                   2,
                   6,
                   {10},
                   {{BIG8_R, 10}, {BIG6_R, 10}},
                   {},
                   4},
        SettleCase{"CentreOnSnakeEyes",
                   {{SEVEN, 5},
                    {HARD4, 5},
                    {HARD6, 5},
                    {TWO, 5},
                    {THREE, 5},
                    {HARD10, 5},
                    {HARD8, 5},
                    {TWELVE, 5},
                    {ELEVEN, 5},
                    {FIELD_L, 5},
                    {FIELD_R, 5},
                    {BIG6_L, 5},
                    {BIG8_L, 5},
                    {BIG6_R, 5},
                    {BIG8_R, 5},
                    {ANY_CRAPS, 5}},
                   {},
                   0,
                   1,
                   1,
                   {-5, 150, 10, 10, 35},
                   {{HARD4, 5},
                    {HARD6, 5},
                    {TWO, 5},
                    {THREE, 5},
                    {HARD10, 5},
                    {HARD8, 5},
                    {TWELVE, 5},
                    {ELEVEN, 5},
                    {FIELD_L, 5},
                    {FIELD_R, 5},
                    {BIG6_L, 5},
                    {BIG8_L, 5},
                    {BIG6_R, 5},
                    {BIG8_R, 5},
                    {ANY_CRAPS, 5}},
                   {},
                   0},
        SettleCase{"CentreOnSeven",
                   {{SEVEN, 5},
                    {HARD4, 5},
                    {HARD6, 5},
                    {TWO, 5},
                    {THREE, 5},
                    {HARD10, 5},
                    {HARD8, 5},
                    {TWELVE, 5},
                    {ELEVEN, 5},
                    {FIELD_L, 5},
                    {FIELD_R, 5},
                    {BIG6_L, 5},
                    {BIG8_L, 5},
                    {BIG6_R, 5},
                    {BIG8_R, 5},
                    {ANY_CRAPS, 5}},
                   {},
                   6,
                   3,
                   4,
                   {20, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5},
                   {{SEVEN, 5}},
                   {},
                   0},
        // Place bets.
        SettleCase{"PlaceSixPaysSevenToSix",
                   {{place(2), 5}, {place(8), 6}},
                   {},
                   4,
                   1,
                   5,
                   {5, 7},
                   {{place(2), 5}, {place(8), 6}},
                   {},
                   4},
        SettleCase{"PlaceFourAndTenPayNineToFive",
                   {{place(0), 10}, {place(11), 5}},
                   {},
                   9,
                   5,
                   5,
                   {9},
                   {{place(0), 10}, {place(11), 5}},
                   {},
                   9},
        SettleCase{"PlaceBetsLoseOnSeven",
                   {{place(0), 5}, {place(11), 10}},
                   {},
                   4,
                   6,
                   1,
                   {-5, -10},
                   {},
                   {},
                   0},
        SettleCase{
            "PlaceBetsWorkOnTheComeOut", {{place(4), 5}}, {}, 0, 4, 5, {7}, {{place(4), 5}}, {}, 9},
        // The steps in their order: line bets, number slots, come box, centre, place bets.
        SettleCase{
            "EveryStepInOrder",
            {{PASS_L, 10}, {ODDS_L, 10}, {DP_R, 5}, {COME_R, 10}, {FIELD_L, 5}, {place(8), 6}},
            {{2, 5, 5, 0}},
            6,
            2,
            4,
            {10, 12, -5, 6, 5, -5, 7},
            {{PASS_L, 10}, {place(8), 6}},
            {{8, 10, 0, 0}},
            0}),
    case_name);

// Chips on the table picture follow the stakes: kept where a bet stays, erased where it is
// decided, drawn in the number box where a bet moves.
TEST_F(CrapsTest, ChipsFollowTheStakes) {
  // Ties a grid cell to the point on the picture where its chip is drawn; the loops below need
  // both.
  struct Spot {
    Cell cell;
    int16_t x, y;
  };
  const Spot spots[] = {
      {PASS_L, 80, 145},     {ODDS_L, 91, 149},  {DP_R, 240, 133},  {COME_R, 233, 76},
      {DC_L, 28, 39},        {FIELD_L, 83, 106}, {HARD6, 133, 71},  {BIG6_L, 36, 122},
      {BIG8_L, 47, 128},     {SEVEN, 160, 41},   {place(2), 76, 6}, {place(0), 50, 6},
      {ANY_CRAPS, 160, 117},
  };
  // With the point at 6, the roll below both makes the point and hits the left 6, so one
  // settlement covers bets that stay, are decided and move.
  craps.point = 6;
  for (const Spot& s : spots) {
    // Stake and chip are set separately, as writing to the grid draws nothing. Both are needed for
    // the later comparison to mean anything.
    table.StakeGrid[s.cell.i][s.cell.j] = 5;
    draw_spot_chip(s.x, s.y, s.cell.i, s.cell.j, CHIP_DRAW);
  }
  // Come bets: slot 2 (the left 6) with odds, slot 7 (the right 5) without.
  lay({}, {{2, 5, 5, 0}, {7, 5, 0, 0}}, table.StakeGrid, craps);
  // lay() filled in the come bets without drawing them, so their chips are added by hand. Within a
  // number box the come bet is at y = 32, its odds at 44 and a don't-come bet at 56.
  draw_spot_chip(76, 32, 0, 0, CHIP_DRAW);   // come bet, left 6
  draw_spot_chip(214, 32, 0, 0, CHIP_DRAW);  // come bet, right 5
  draw_spot_chip(76, 44, 0, 0, CHIP_DRAW);   // its odds, left 6

  settle_craps(2 * 256 + 4);  // an easy six makes the point

  for (const Spot& s : spots) {
    // The expectation is read from the grid after settlement, so this loop proves only that
    // picture and stakes agree. The amounts themselves are covered by the parameterised cases.
    const bool stays = table.StakeGrid[s.cell.i][s.cell.j] != 0;
    EXPECT_EQ(chip_shown(s.x, s.y), stays) << s.cell.i << "," << s.cell.j;
    // Checked besides chip_shown so that a chip only partly erased, neither whole nor gone, is
    // caught too.
    EXPECT_EQ(chip_area_clean(s.x, s.y), !stays) << s.cell.i << "," << s.cell.j;
  }
  // Fixed expectations for two cells, because the loop above would also pass if every stake and
  // every chip had vanished. Pass line wins and stays; Big 8 isn't decided by a six.
  EXPECT_EQ(table.StakeGrid[PASS_L.i][PASS_L.j], 5);
  EXPECT_EQ(table.StakeGrid[BIG8_L.i][BIG8_L.j], 5);
  // The left 6's come bet and odds were decided, and the don't come bar bet moved in.
  EXPECT_TRUE(chip_area_clean(76, 32));
  EXPECT_TRUE(chip_area_clean(76, 44));
  // The left bar's 5 lands in slot 2, the same box the old come bet has just left, but in the
  // don't-come position.
  EXPECT_TRUE(chip_shown(76, 56));
  EXPECT_EQ(craps.dontcome_stake[2], 5);
  // The right 5's come bet stands; the come box bet moved to the right 6.
  EXPECT_TRUE(chip_shown(214, 32));
  EXPECT_TRUE(chip_shown(227, 32));
  // The bet came from the right come box, so it goes to slot 8, the right 6, and not to slot 2,
  // although both stand for the same number.
  EXPECT_EQ(craps.come_stake[8], 5);
  EXPECT_EQ(craps.come_number[8], 6);
}

}  // namespace
}  // namespace baize::test
