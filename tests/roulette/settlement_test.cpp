// SPDX-License-Identifier: MIT
#include "roulette/settlement.h"

#include <map>

#include "roulette/layout.h"
#include "roulette/roulette_bets.h"
#include "table/table_fixture.h"

namespace baize::test {
namespace {

// Checks how a roulette result is marked and paid against fixed expectations: the cells marked in
// PayoutGrid, the order and size of the bankroll changes, the stakes that stay and the pixels on
// the screen. A test puts stakes straight into StakeGrid, or through stake() when chips have to be
// seen, then calls mark_roulette_winners and, where money matters, pay_roulette after it. The
// bankroll changes are read back from the event log with amounts(), so such a test calls
// log_events() before it settles.
class SettlementTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    begin(VIDEO_EGA);
  }
  void begin(int16_t kind) {
    start(GAME_ROULETTE, kind);
    // The result panel: a frame of colour 15 around a plain inside, so the fills stay in it.
    set_color(kind == VIDEO_EGA ? 3 : 2);
    // The fill covers 1 to 89 by 18 to 46, one pixel inside the frame drawn next. The frame must
    // be closed, because the panel's colour is flooded up to it.
    draw_rectangle(FILL, 1, 18, 89, 46);
    set_color(15);
    draw_rectangle(BORDER, 0, 17, 90, 47);
    // Saved only after the panel is drawn, so the empty table that later checks compare with
    // includes the panel.
    get_image(0, 0, 319, 199, clean_);
  }
  // Puts `stake` on the spot, drawing the chip of rack index k as a player would.
  void stake(int i, int j, int16_t amount, int16_t k = 2) {
    const auto [cx, cy] = chip_centre(i, j);
    const auto x = static_cast<int16_t>(cx), y = static_cast<int16_t>(cy);
    // draw_spot_chip is given no rack index, so the chip has to be captured before it is drawn.
    capture_rack_chip(k);
    draw_spot_chip(x, y, static_cast<int16_t>(i), static_cast<int16_t>(j), CHIP_DRAW);
    // The amount is added to what the spot already holds, and it is independent of k: the chip
    // shown need not match the stake in value.
    table.StakeGrid[i][j] = static_cast<int16_t>(table.StakeGrid[i][j] + amount);
  }
  // Closes the log before reading it, so changes made after this call are not recorded unless a
  // log is opened again. A line without an amount is skipped, and stoi keeps the minus sign of a
  // collected stake.
  std::vector<int> amounts() {
    m_.events.close();
    std::vector<int> out;
    const std::string key = "\"amount\":";
    for (const std::string& line : events()) {
      const size_t at = line.find(key);
      if (at != std::string::npos) out.push_back(std::stoi(line.substr(at + key.size())));
    }
    return out;
  }
  static bool all_zero(const Grid& g) {
    for (const auto& column : g) {
      for (int16_t v : column) {
        if (v != 0) return false;
      }
    }
    return true;
  }
};

// For every result, with every spot staked, PayoutGrid holds exactly the multipliers of the
// spots that cover the number, and nothing in any other cell.
TEST_F(SettlementTest, EveryResultMarksExactlyTheCoveringSpots) {
  const std::vector<Bet> bets = roulette_bets();
  // Here 0 is zero and 37 is double zero. Result codes are ordered differently: 1 is double zero,
  // 2 is zero, and number n is n + 2, so 36 has code 38.
  for (int number = 0; number <= 37; ++number) {
    const int16_t code = static_cast<int16_t>(result_code(number));
    SCOPED_TRACE(::testing::Message() << "result " << code);
    // pay_roulette is not called here, so the marks of the previous number are cleared by hand.
    table.StakeGrid = {};
    table.PayoutGrid = {};
    for (const Bet& b : bets) table.StakeGrid[b.i][b.j] = 1;
    mark_roulette_winners(code);
    Grid expected{};
    for (const Bet& b : bets) {
      if (b.numbers.count(number)) expected[b.i][b.j] = static_cast<int16_t>(b.multiplier);
    }
    for (int i = 0; i < kGridI; ++i) {
      for (int j = 0; j < kGridJ; ++j) {
        EXPECT_EQ(table.PayoutGrid[i][j], expected[i][j]) << "cell " << i << "," << j;
      }
    }
  }
}

TEST_F(SettlementTest, OnlyStakedWinnersAreMarked) {
  table.StakeGrid[2][5] = 10;  // number 1
  table.StakeGrid[2][1] = 10;  // number 3
  table.StakeGrid[1][4] = 10;  // trio 0, 2, 1
  mark_roulette_winners(3);    // number 1
  // The mark is the bare multiplier, not the money: a stake of 10 on number 1 still gives 35.
  // Number 3 is staked but loses, and the other spots covering 1 hold no stake, so all of them
  // stay 0.
  Grid expected{};
  expected[2][5] = 35;
  expected[1][4] = 11;
  EXPECT_EQ(table.PayoutGrid, expected);
}

TEST_F(SettlementTest, WinnersOfZeroAndOfThirtySix) {
  struct Case {
    int16_t result;
    std::set<std::pair<int, int>> winners;
  };
  // The winning cells are written out by hand instead of being taken from roulette_bets(), so a
  // wrong number set in that table shows up here too. Zero and double zero win on seven spots
  // each, four of them shared; 36 wins on thirteen.
  const Case cases[] = {
      {2, {{0, 2}, {0, 1}, {1, 5}, {1, 4}, {1, 3}, {1, 0}, {1, 6}}},
      {1, {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}, {1, 0}, {1, 6}}},
      {38,
       {{24, 1},
        {24, 2},
        {23, 1},
        {23, 2},
        {24, 0},
        {24, 6},
        {23, 0},
        {23, 6},
        {25, 0},
        {2, 7},
        {5, 8},
        {4, 8},
        {2, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    table.PayoutGrid = {};
    for (const Bet& b : roulette_bets()) table.StakeGrid[b.i][b.j] = 1;
    mark_roulette_winners(c.result);
    std::set<std::pair<int, int>> marked;
    for (int i = 0; i < kGridI; ++i) {
      for (int j = 0; j < kGridJ; ++j) {
        if (table.PayoutGrid[i][j] != 0) marked.insert({i, j});
      }
    }
    EXPECT_EQ(marked, c.winners);
  }
}

TEST_F(SettlementTest, TheLosingRedStakeIsCollectedBeforeSeventeenIsPaid) {
  log_events();
  table.bankroll = 1000;
  stake(12, 3, 25, 2);  // number 17: street 5, middle row
  stake(2, 8, 25, 3);   // red
  table.turn_net = 0;
  // Code 19 is number 17, a black number, so red loses 25 and the straight bet wins 35 * 25 = 875.
  // The net is 850, which takes the bankroll from 1000 to 1850.
  mark_roulette_winners(19);
  pay_roulette();
  EXPECT_EQ(amounts(), (std::vector<int>{-25, 875}));
  EXPECT_EQ(table.bankroll, 1850);
  EXPECT_EQ(table.turn_net, 850);
  EXPECT_EQ(table.StakeGrid[12][3], 25) << "the winning stake stays";
  EXPECT_EQ(table.StakeGrid[2][8], 0);
  EXPECT_EQ(get_pixel(146, 100), 10) << "the winning chip is still shown";
  const Screen now = screen();
  const Screen empty = clean_screen();
  int wrong = 0;
  // These 11 by 10 pixels are the full area of the red chip, 5 pixels left and right of its
  // centre, 5 above and 4 below.
  for (int y = 173; y <= 182; ++y) {
    for (int x = 131; x <= 141; ++x) wrong += at(now, x, y) != at(empty, x, y);
  }
  EXPECT_EQ(wrong, 0) << "the red chip is gone";
  EXPECT_TRUE(all_zero(table.PayoutGrid));
}

TEST_F(SettlementTest, AllLosingStakesLeaveAnEmptyTable) {
  log_events();
  table.bankroll = 500;
  // Six different amounts, so each logged change can be traced to its spot. They are not placed in
  // visiting order: the 5 on (0, 0) is staked first but collected third.
  stake(0, 0, 5);
  stake(2, 1, 10);
  stake(7, 2, 20);
  stake(25, 1, 25);
  stake(1, 7, 30);
  stake(3, 8, 40);
  const Screen before_panel = screen();
  mark_roulette_winners(2);  // zero: none of these cover it
  pay_roulette();
  EXPECT_TRUE(all_zero(table.StakeGrid));
  EXPECT_EQ(table.bankroll, 500 - 130);
  EXPECT_EQ(amounts(), (std::vector<int>{-10, -20, -5, -25, -30, -40})) << "in the visiting order";
  // Every chip is gone: the screen is the empty table except for the panel and the bankroll.
  const Screen now = screen();
  const Screen empty = clean_screen();
  int wrong = 0;
  // Starts at row 48 because the frame of the panel ends on row 47.
  for (int y = 48; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) wrong += at(now, x, y) != at(empty, x, y);
  }
  EXPECT_EQ(wrong, 0);
  (void)before_panel;
}

// With a unit stake on every spot, the bankroll steps through the losers first and then the
// winners, each pass in the spots' visiting order.
TEST_F(SettlementTest, CollectionPassThenPaymentPassInVisitingOrder) {
  const std::vector<Bet> bets = roulette_bets();
  std::map<std::pair<int, int>, const Bet*> by_cell;
  // The map points into bets, which must stay unchanged while the map is used.
  for (const Bet& b : bets) by_cell[{b.i, b.j}] = &b;
  for (int number : {kDoubleZero, 17, 36}) {
    SCOPED_TRACE(number);
    begin(VIDEO_EGA);
    log_events();
    table.bankroll = 10000;
    for (const Bet& b : bets) table.StakeGrid[b.i][b.j] = 2;
    mark_roulette_winners(static_cast<int16_t>(result_code(number)));
    pay_roulette();
    std::vector<int> expected;
    int net = 0;
    for (const auto& cell : settlement_order()) {
      // at() throws if the visiting order names a cell that no bet owns.
      if (!by_cell.at(cell)->numbers.count(number)) expected.push_back(-2);
    }
    for (const auto& cell : settlement_order()) {
      const Bet* b = by_cell.at(cell);
      // The stake is 2, so a winning single number adds 2 * 35 = 70.
      if (b->numbers.count(number)) expected.push_back(2 * b->multiplier);
    }
    for (int a : expected) net += a;
    EXPECT_EQ(amounts(), expected);
    EXPECT_EQ(table.bankroll, 10000 + net);
    EXPECT_TRUE(all_zero(table.PayoutGrid));
    for (const Bet& b : bets) {
      EXPECT_EQ(table.StakeGrid[b.i][b.j], b.numbers.count(number) ? 2 : 0);
    }
    // amounts() reads the whole log, so the file is removed before the next result is settled.
    std::filesystem::remove(events_path_);
  }
}

TEST_F(SettlementTest, ResultPanelColourAndNumber) {
  struct Case {
    int16_t kind;
    int16_t result;
    const char* text;
    int16_t x;
    int16_t colour;
  };
  // A single digit starts 4 pixels further right than two characters. On EGA the reds 3 and 36
  // give colour 1, the blacks 4 and 10 give 6, and both zeros 0; on CGA red 19 gives 2, black 17
  // gives 0 and double zero 1.
  const Case cases[] = {
      {VIDEO_EGA, 1, "00", 34, 0}, {VIDEO_EGA, 2, "0", 38, 0},   {VIDEO_EGA, 5, "3", 38, 1},
      {VIDEO_EGA, 6, "4", 38, 6},  {VIDEO_EGA, 12, "10", 34, 6}, {VIDEO_EGA, 38, "36", 34, 1},
      {VIDEO_CGA, 1, "00", 34, 1}, {VIDEO_CGA, 21, "19", 34, 2}, {VIDEO_CGA, 19, "17", 34, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    begin(c.kind);
    mark_roulette_winners(c.result);
    const Screen shown = screen();
    EXPECT_EQ(at(shown, 10, 36), c.colour);
    EXPECT_EQ(at(shown, 80, 20), c.colour);
    // The same panel, filled and written by hand.
    put_image(0, 0, clean_, PUT_PSET);
    // The flood stops at colour 15, the panel's frame. Comparing whole screens afterwards also
    // proves that marking draws nothing outside the panel.
    set_color(c.colour);
    flood_fill(10, 36, 15);
    draw_text(PUT_OR, c.x, 26, c.text);
    EXPECT_EQ(differences(shown, screen()), 0);
  }
}

TEST_F(SettlementTest, WinningSpotKeepsItsPictureLosingSpotIsErased) {
  const Screen empty = screen();
  stake(10, 3, 25, 2);
  const Screen with_chip = screen();
  // The sign of the first argument decides: 1 leaves the chip in place, -1 lifts it and brings
  // back the table beneath.
  settle_spot_picture(1, 126, 100, 10, 3);
  EXPECT_EQ(differences(screen(), with_chip), 0);
  settle_spot_picture(-1, 126, 100, 10, 3);
  EXPECT_EQ(differences(screen(), empty), 0);
}

}  // namespace
}  // namespace baize::test
