// SPDX-License-Identifier: MIT
// Craps played through a point cycle by the table program, headless, from the scripts
// tests/scripts/craps_mouse.txt, craps_keyboard.txt and craps_arrows.txt (the keys alone with a
// mouse present, the arrow keys stepping from spot to spot): a pass line bet for the come-out, odds
// behind it and a come bet once a point is on, odds on the come bet when it has gone to its
// number, two more rolls, leaving. A model of the player's moves and of the rules for the bets
// they make works out, from the rolls the turn events report, every bankroll change; the event
// log and SCORES are held against it.
#include <gtest/gtest.h>

#include <array>

#include "e2e/play_fixture.h"

namespace baize::test {
namespace {

constexpr int32_t kBankroll = 1000;
constexpr int kNumbers[6] = {4, 5, 6, 8, 9, 10};

int index_of_number(int total) {
  for (int k = 0; k < 6; ++k) {
    if (kNumbers[k] == total) return k;
  }
  return -1;
}

// What a number pays on odds: 2:1 for 4 and 10, 3:2 for 5 and 9, 6:5 for 6 and 8.
long odds_payout(int number, long stake) {
  if (number == 4 || number == 10) return stake * 2;
  if (number == 5 || number == 9) return stake * 3 / 2;
  return stake * 6 / 5;
}

// The bets the scripts make, all on the left end of the layout, and how the rolls decide them.
struct CrapsModel {
  int point = 0;
  long pass = 0, pass_odds = 0, come_box = 0;
  std::array<long, 6> come{}, come_odds{};  // by number
  std::vector<long> changes;

  long on_table() const {
    long t = pass + pass_odds + come_box;
    for (int k = 0; k < 6; ++k) t += come[k] + come_odds[k];
    return t;
  }

  // A 5 chip dropped on the pass line: the line bet on a come-out, else its odds when a line
  // bet stands; refused otherwise.
  void chip_on_pass_line() {
    if (point == 0) {
      pass += 5;
    } else if (pass != 0) {
      pass_odds += 5;
    }
  }
  // The come box takes bets only while a point is on.
  void chip_on_come() {
    if (point != 0) come_box += 5;
  }
  // A number box takes odds only while a come bet stands on its number.
  void chip_on_number_box(int k) {
    if (come[k] != 0) come_odds[k] += 5;
  }

  void roll(int total) {
    // The line bets: the pass line, then its odds.
    if (point == 0) {
      if (total == 7 || total == 11) {
        if (pass) changes.push_back(pass);
      } else if (total == 2 || total == 3 || total == 12) {
        if (pass) changes.push_back(-pass);
        pass = 0;
      } else {
        point = total;
      }
    } else if (total == point || total == 7) {
      const bool made = total == point;
      if (pass) changes.push_back(made ? pass : -pass);
      if (pass_odds) changes.push_back(made ? odds_payout(point, pass_odds) : -pass_odds);
      if (!made) pass = 0;
      pass_odds = 0;
      point = 0;
    }
    // Come bets on their numbers: the odds first, then the bet; both come down.
    for (int k = 0; k < 6; ++k) {
      if (come[k] == 0) continue;
      if (total == kNumbers[k]) {
        if (come_odds[k]) changes.push_back(odds_payout(total, come_odds[k]));
        changes.push_back(come[k]);
      } else if (total == 7) {
        if (come_odds[k]) changes.push_back(-come_odds[k]);
        changes.push_back(-come[k]);
      } else {
        continue;
      }
      come[k] = come_odds[k] = 0;
    }
    // The come box: decided at once, or moved to its number.
    if (come_box) {
      if (total == 7 || total == 11) {
        changes.push_back(come_box);
      } else if (total == 2 || total == 3 || total == 12) {
        changes.push_back(-come_box);
      } else {
        come[index_of_number(total)] = come_box;
      }
      come_box = 0;
    }
  }
};

struct CrapsCase {
  const char* name;
  const char* script;
  bool keyboard_only;
  const char* time_of_day;
  int totals[4];  // what the dice give at that time of day
  const char* video = "e";
};

class CrapsPlay : public ::testing::TestWithParam<CrapsCase> {};

TEST_P(CrapsPlay, APointCycleFollowsTheRules) {
  const CrapsCase& c = GetParam();
  const PlayRun r =
      play_script(c.name, "q", c.video, c.script, c.time_of_day, c.keyboard_only, 1, kBankroll);
  expect_consistent_run(r, kBankroll);
  const auto rolls = r.turns();
  ASSERT_EQ(rolls.size(), 4u) << r.output;
  std::vector<int> totals;
  for (long word : rolls) {
    const long first = word / 256, second = word % 256;
    ASSERT_TRUE(first >= 1 && first <= 6 && second >= 1 && second <= 6) << word;
    totals.push_back(static_cast<int>(first + second));
  }
  ASSERT_EQ(totals, std::vector<int>(c.totals, c.totals + 4))
      << "the dice at this time of day are not those the scenario was chosen for";

  // The player's moves before each roll, as the scripts make them.
  CrapsModel m;
  m.chip_on_pass_line();
  ASSERT_EQ(m.on_table(), 5);
  m.roll(totals[0]);
  ASSERT_NE(m.point, 0) << "the come-out roll gives a point";
  m.chip_on_pass_line();
  m.chip_on_come();
  ASSERT_EQ(m.on_table(), 15);
  m.roll(totals[1]);
  for (int k = 0; k < 6; ++k) {
    m.chip_on_number_box(k);
    m.chip_on_number_box(k);
  }
  ASSERT_EQ(m.on_table(), 25) << "the come bet went to a number and took 10 odds";
  m.roll(totals[2]);
  ASSERT_EQ(m.on_table(), 25) << "nothing of it was decided by the third roll";
  m.roll(totals[3]);
  EXPECT_EQ(r.amounts(), m.changes);
  std::error_code ec;
  if (!HasFailure()) fs::remove_all(r.dir, ec);
}

// At 10:12:07 (EGA) the point is 10, the come bet goes to the 6 and wins with its odds on the
// fourth roll; at 10:03:21 the point is 5, the come bet goes to the 10 and the fourth roll is a
// seven. In CGA the tumbling dice draw other picture numbers, so other times give the cycle:
// at 11:03:42 the point is 8 and the come bet wins on the 6, at 11:02:42 the point is 6 and a
// seven ends it with the come bet on the 9.
INSTANTIATE_TEST_SUITE_P(
    Scripts, CrapsPlay,
    ::testing::Values(
        CrapsCase{"mouse_win", "craps_mouse.txt", false, "10:12:07", {10, 6, 5, 6}},
        CrapsCase{"mouse_seven", "craps_mouse.txt", false, "10:03:21", {5, 10, 8, 7}},
        CrapsCase{"keyboard_win", "craps_keyboard.txt", true, "10:12:07", {10, 6, 5, 6}},
        CrapsCase{"keyboard_seven", "craps_keyboard.txt", true, "10:03:21", {5, 10, 8, 7}},
        CrapsCase{"mouse_cga_seven", "craps_mouse.txt", false, "11:02:42", {6, 9, 10, 7}, "c"},
        // With a mouse present, the keys alone: arrows, Enter on the roll button, Ctrl+S, B.
        CrapsCase{"arrows_win", "craps_arrows.txt", false, "10:12:07", {10, 6, 5, 6}},
        CrapsCase{"arrows_seven", "craps_arrows.txt", false, "10:03:21", {5, 10, 8, 7}},
        CrapsCase{"arrows_without_mouse_win", "craps_arrows.txt", true, "10:12:07", {10, 6, 5, 6}},
        CrapsCase{"arrows_cga_win", "craps_arrows.txt", false, "11:03:42", {8, 6, 11, 6}, "c"},
        CrapsCase{"keyboard_cga_win", "craps_keyboard.txt", true, "11:03:42", {8, 6, 11, 6}, "c"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CrapsRules, TheModelPaysTheWorkedExamples) {
  // Point 5, pass line 10 with odds 5, roll 5: +10, then +7.
  CrapsModel a;
  a.pass = 10;
  a.point = 5;
  a.pass_odds = 5;
  a.roll(5);
  EXPECT_EQ(a.changes, (std::vector<long>{10, 7}));
  EXPECT_EQ(a.point, 0);
  EXPECT_EQ(a.pass, 10);
  // A come bet of 5 on 6 with odds 5 and a new come bet of 5; roll 6: +6 and +5, then the new
  // bet moves to the 6.
  CrapsModel b;
  b.point = 4;
  b.come[2] = 5;
  b.come_odds[2] = 5;
  b.come_box = 5;
  b.roll(6);
  EXPECT_EQ(b.changes, (std::vector<long>{6, 5}));
  EXPECT_EQ(b.come[2], 5);
  EXPECT_EQ(b.come_odds[2], 0);
}

}  // namespace
}  // namespace baize::test
