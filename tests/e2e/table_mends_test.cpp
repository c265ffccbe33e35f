// SPDX-License-Identifier: MIT
// The table program, headless, where play once went wrong: a key pressed while a chip is
// carried, the window closed between the drawn result and the settlement, and a win that would
// take the bankroll past the nine digits of its field. At 10:14:00 the first spin gives 17.
#include <gtest/gtest.h>

#include "e2e/play_fixture.h"

namespace baize::test {
namespace {

constexpr long kSeventeen = 19;  // the result code of 17

TEST(TableMends, AKeyPressedWhileACarriedChipIsHeldDoesNotStopTheCarry) {
  const PlayRun r = play_script("stray_key", "r", "e", "roulette_stray_key_while_carrying.txt",
                                "10:14:00", false, 1, 1000);
  expect_consistent_run(r, 1000);
  EXPECT_EQ(r.turns(), std::vector<long>{kSeventeen}) << r.output;
  EXPECT_EQ(r.amounts(), std::vector<long>{25 * 35}) << "the 25 was put on 17";
  std::error_code ec;
  if (!HasFailure()) fs::remove_all(r.dir, ec);
}

// The window is closed (the script ends) during a turn. Once the result is drawn the turn is
// settled and saved; before that nothing is settled and no turn is logged.
TEST(TableMends, AResultDrawnBeforeTheWindowClosesIsSettledAndSaved) {
  struct Case {
    const char* name;
    const char* game;
    const char* script;
    std::vector<long> turns, amounts;
  };
  const Case cases[] = {
      {"marker", "r", "roulette_quit_during_marker.txt", {kSeventeen}, {25 * 35}},
      {"spin", "r", "roulette_quit_during_spin.txt", {}, {}},
      {"roll", "q", "craps_quit_during_roll.txt", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const PlayRun r = play_script(std::string("quit_") + c.name, c.game, "e", c.script, "10:14:00",
                                  false, 1, 1000);
    expect_consistent_run(r, 1000);
    EXPECT_EQ(r.turns(), c.turns);
    EXPECT_EQ(r.amounts(), c.amounts);
    long expected = 1000;
    for (long a : c.amounts) expected += a;
    ASSERT_EQ(r.scores_after.size(), 198u);
    EXPECT_EQ(scores_bankroll(r.scores_after), expected);
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(r.dir, ec);
  }
}

// The bets of roulette_mouse.txt on 17: red loses 5, then 17 pays 875, the split 17 and the
// second dozen 10. From 999,999,990 the wins add only up to 999,999,999.
TEST(TableMends, AWinAddsOnlyUpToTheBankrollCeiling) {
  const PlayRun r =
      play_script("ceiling", "r", "e", "roulette_mouse.txt", "10:14:00", false, 1, 999'999'990);
  expect_consistent_run(r, 999'999'990);
  ASSERT_EQ(r.turns(), std::vector<long>{kSeventeen}) << r.output;
  EXPECT_EQ(r.amounts(), (std::vector<long>{-5, 14, 0, 0}));
  ASSERT_EQ(r.scores_after.size(), 198u);
  EXPECT_EQ(scores_bankroll(r.scores_after), 999'999'999);
  std::error_code ec;
  if (!HasFailure()) fs::remove_all(r.dir, ec);
}

}  // namespace
}  // namespace baize::test
