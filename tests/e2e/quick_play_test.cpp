// SPDX-License-Identifier: MIT
// Quick play (--quick) changes the pace of the spin and the roll only: the scripts of
// tests/scripts that wait for the table to come to rest play to the same event log byte for
// byte (the seed, every turn's result, every bankroll change) and the same SCORES with and
// without it, in both games, both video kinds, with and without the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/play_fixture.h"

namespace baize::test {
namespace {

class QuickPlay : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(QuickPlay, TheSameEventsAndScoresAsWithoutIt) {
  const ScriptCase& c = GetParam();
  const auto [plain, quick] = play_without_and_with(c, "quick", "--quick");
  // The pictures a script takes after its turns show the same table (palette included).
  int pictures = 0;
  for (const auto& entry : fs::directory_iterator(plain.dir)) {
    if (entry.path().extension() != ".png") continue;
    ++pictures;
    EXPECT_EQ(file_bytes(quick.dir / entry.path().filename()), file_bytes(entry.path()))
        << entry.path().filename();
  }
  if (c.pictures) {
    EXPECT_GT(pictures, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, QuickPlay,
    ::testing::Values(ScriptCase{"roulette_mouse_ega", "r", "e", "roulette_mouse.txt", false,
                                 "10:14:00", 1, 1000, true},
                      ScriptCase{"roulette_mouse_cga", "r", "c", "roulette_mouse.txt", false,
                                 "08:00:00", 1, 1000, true},
                      ScriptCase{"roulette_keyboard", "r", "e", "roulette_keyboard.txt", true,
                                 "09:30:00", 1, 1000, true},
                      ScriptCase{"roulette_drops", "r", "e", "roulette_drops.txt", false,
                                 "11:00:00", 3, 100000, true},
                      ScriptCase{"craps_mouse_ega", "q", "e", "craps_mouse.txt", false, "10:14:00"},
                      ScriptCase{"craps_mouse_cga", "q", "c", "craps_mouse.txt", false, "14:20:00"},
                      ScriptCase{"craps_keyboard", "q", "e", "craps_keyboard.txt", true,
                                 "09:30:00"},
                      ScriptCase{"craps_spots_ega", "q", "e", "craps_spots.txt", false, "10:12:07",
                                 3, 100000, true},
                      ScriptCase{"craps_spots_cga", "q", "c", "craps_spots.txt", false, "11:03:42",
                                 3, 100000, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace baize::test
