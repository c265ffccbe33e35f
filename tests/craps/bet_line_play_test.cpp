// SPDX-License-Identifier: MIT
// A don't-come bet that has gone to its number still lies on the table: played by the table
// program, headless, with a bankroll of 20, the rack refuses the chip that would take the
// stakes on the table past the bankroll, and the field bet loses exactly what was put on it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/play_fixture.h"

namespace baize::test {
namespace {

// A chip of the rack carried to (x, y) and dropped there.
std::string drop(const char* chip, int x, int y, const char* what) {
  const std::string at = chip[0] == '1' && chip[1] == '\0' ? "217 177" : "234 177";
  return "mouse " + at + "  # the " + chip +
         " chip of the rack\ndown left\nwait 20\nmouse 200 120\n" + "mouse " + std::to_string(x) +
         " " + std::to_string(y) + "  # " + what + "\nwait 20\nup left\nwait 100\nidle\n";
}

const std::string kRoll = "key ctrl+s\nwait 100\nidle\n";

// At 10:12:07 the dice come 4 and 6 (the point is 10), 4 and 2 (the don't come bar's bet goes
// to the 6), then 2 and 3 (the field loses).
TEST(CrapsBetLine, ADontComeBetOnItsNumberCountsAgainstTheBankroll) {
  const std::string script =
      "idle\n" + drop("5", 80, 145, "the pass line, left") + kRoll +
      drop("5", 28, 39, "the don't come bar, left") + kRoll +
      // On the table: the pass line 5 and the don't-come bet 5 on the 6. Two 5 chips on the
      // field make 20, the whole bankroll; the 1 chip after them is refused.
      drop("5", 83, 106, "the field, left") + drop("5", 83, 106, "the field again") +
      drop("1", 83, 106, "the field: refused") + kRoll +
      "key ctrl+q\nwait 100\nidle\nmouse 130 120  # Yes\nclick left\n";
  const fs::path file =
      fs::path(::testing::TempDir()) / ("craps_bet_line_" + std::to_string(::getpid()) + ".txt");
  {
    std::ofstream out(file);
    out << script;
  }
  const PlayRun r =
      play_script("craps_bet_line", "q", "e", file.string(), "10:12:07", false, 1, 20);
  fs::remove(file);
  expect_consistent_run(r, 20);
  const std::vector<long> rolls = {4 * 256 + 6, 4 * 256 + 2, 2 * 256 + 3};
  ASSERT_EQ(r.turns(), rolls) << "the dice at this time of day are not as expected";
  // Only the field is decided: it loses the two 5 chips, not a third chip of 1.
  EXPECT_EQ(r.amounts(), std::vector<long>{-10});
  fs::remove_all(r.dir);
}

}  // namespace
}  // namespace baize::test
