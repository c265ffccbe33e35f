// SPDX-License-Identifier: MIT
// Roulette played to the end by the table program, headless, from the scripts
// tests/scripts/roulette_mouse.txt, roulette_keyboard.txt and roulette_arrows.txt (the keys
// alone with a mouse present, the arrow keys stepping from spot to spot): chips taken from the rack
// and put on the layout, a stack moved, a stack taken back, one spin, leaving. The bankroll changes
// in the event log and the bankroll in SCORES are held against the payouts worked out here from the
// bets on the table and the result that the turn event reports.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "e2e/play_fixture.h"
#include "roulette/roulette_bets.h"

namespace baize::test {
namespace {

constexpr int32_t kBankroll = 1000;

// The stakes both scripts leave on the table at the spin, by cell: 25 on 17, 1 on the split
// 17/20, 5 on red, and the 5 that was moved from the first dozen to the second.
const std::map<std::pair<int, int>, int> kBets = {
    {{12, 3}, 25}, {{13, 3}, 1}, {{2, 8}, 5}, {{1, 7}, 5}};

// The number a result code stands for: 0 zero, 37 double zero, else 1..36.
int number_of(long code) {
  if (code == 1) return kDoubleZero;
  if (code == 2) return kZero;
  return static_cast<int>(code - 2);
}

// The bankroll changes the rules give for `bets` and the result: every losing stake collected
// spot by spot, then every winning one paid at its multiplier, both in settlement order.
std::vector<long> expected_changes(const std::map<std::pair<int, int>, int>& bets, long code) {
  const int number = number_of(code);
  std::map<std::pair<int, int>, int> multiplier;
  for (const Bet& b : roulette_bets()) {
    if (b.numbers.count(number)) multiplier[{b.i, b.j}] = b.multiplier;
  }
  std::vector<long> losses, wins;
  for (const auto& cell : settlement_order()) {
    const auto bet = bets.find(cell);
    if (bet == bets.end()) continue;
    const auto m = multiplier.find(cell);
    if (m == multiplier.end()) {
      losses.push_back(-bet->second);
    } else {
      wins.push_back(static_cast<long>(m->second) * bet->second);
    }
  }
  losses.insert(losses.end(), wins.begin(), wins.end());
  return losses;
}

struct RouletteCase {
  const char* name;
  const char* script;
  bool keyboard_only;
  const char* time_of_day;  // chosen for a spread of results: 17, 00, 5, 20
  const char* video = "e";
};

class RoulettePlay : public ::testing::TestWithParam<RouletteCase> {};

TEST_P(RoulettePlay, TheBankrollFollowsTheRulesForTheResultOfTheSpin) {
  const RouletteCase& c = GetParam();
  const PlayRun r =
      play_script(c.name, "r", c.video, c.script, c.time_of_day, c.keyboard_only, 1, kBankroll);
  expect_consistent_run(r, kBankroll);
  ASSERT_EQ(r.turns().size(), 1u) << r.output;
  const long code = r.turns()[0];
  ASSERT_GE(code, 1);
  ASSERT_LE(code, 38);
  EXPECT_EQ(r.amounts(), expected_changes(kBets, code)) << "result code " << code;

  // Before the spin the chips lie where the bets are and nowhere else that was played on.
  std::error_code ec;
  if (c.video[0] != 'e') {
    if (!HasFailure()) fs::remove_all(r.dir, ec);
    return;
  }
  Picture shot;
  ASSERT_TRUE(read_picture(r.dir / "before-spin.png", shot));
  const auto empty = empty_ega_table("ROULETTE.EGC");
  struct Place {
    int x, y;
    bool chip;
  };
  const Place places[] = {
      {146, 100, true},  // 17
      {156, 100, true},  // the split 17/20
      {136, 178, true},  // red
      {156, 161, true},  // the second dozen, where the stack went
      {76, 161, false},  // the first dozen, which it left
      {286, 67, false},  // the column, taken back
      {236, 161, false},
  };
  for (const Place& p : places) {
    EXPECT_EQ(!chip_place_empty(shot, empty, p.x, p.y), p.chip) << p.x << "," << p.y;
  }
  if (!HasFailure()) fs::remove_all(r.dir, ec);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RoulettePlay,
    ::testing::Values(
        RouletteCase{"mouse_17", "roulette_mouse.txt", false, "10:14:00"},
        RouletteCase{"mouse_00", "roulette_mouse.txt", false, "10:35:00"},
        RouletteCase{"mouse_5", "roulette_mouse.txt", false, "09:15:00"},
        RouletteCase{"keyboard_20", "roulette_keyboard.txt", true, "10:28:00"},
        RouletteCase{"keyboard_17", "roulette_keyboard.txt", true, "10:14:00"},
        RouletteCase{"mouse_cga_17", "roulette_mouse.txt", false, "10:14:00", "c"},
        // With a mouse present, the keys alone: arrows, Enter, Del.
        RouletteCase{"arrows_17", "roulette_arrows.txt", false, "10:14:00"},
        RouletteCase{"arrows_00", "roulette_arrows.txt", false, "10:35:00"},
        RouletteCase{"arrows_without_mouse_5", "roulette_arrows.txt", true, "09:15:00"},
        RouletteCase{"arrows_cga_20", "roulette_arrows.txt", false, "10:28:00", "c"},
        RouletteCase{"keyboard_cga_20", "roulette_keyboard.txt", true, "10:28:00", "c"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RouletteRules, TheWorkedPayoutsOfTheScriptBets) {
  // 17 comes: red loses first, then 17, the split and the second dozen are paid.
  EXPECT_EQ(expected_changes(kBets, 19), (std::vector<long>{-5, 875, 17, 10}));
  // 00: everything is collected, in settlement order.
  EXPECT_EQ(expected_changes(kBets, 1), (std::vector<long>{-25, -1, -5, -5}));
  // 5 (red, first dozen).
  EXPECT_EQ(expected_changes(kBets, 7), (std::vector<long>{-25, -1, -5, 5}));
}

}  // namespace
}  // namespace baize::test
