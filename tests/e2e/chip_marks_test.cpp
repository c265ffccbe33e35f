// SPDX-License-Identifier: MIT
// The chip marks (--chip-marks) change how the chips look only: the scripts of tests/scripts
// play to the same event log byte for byte (the seed, every turn's result, every bankroll
// change) and the same SCORES with and without them, in both games, both video kinds, with and
// without the mouse, while the table's pictures do show other chips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/play_fixture.h"

namespace baize::test {
namespace {

class ChipMarks : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ChipMarks, TheSameEventsAndScoresAsWithoutThem) {
  const ScriptCase& c = GetParam();
  const auto [plain, marked] = play_without_and_with(c, "marks", "--chip-marks");
  // The option reached the table: the pictures the script takes show other chips.
  int pictures = 0, other = 0;
  for (const auto& entry : fs::directory_iterator(plain.dir)) {
    if (entry.path().extension() != ".png") continue;
    ++pictures;
    const auto marked_picture = file_bytes(marked.dir / entry.path().filename());
    EXPECT_FALSE(marked_picture.empty()) << entry.path().filename();
    if (marked_picture != file_bytes(entry.path())) ++other;
  }
  if (c.pictures) {
    EXPECT_GT(pictures, 0);
    EXPECT_EQ(other, pictures);  // every picture shows the rack
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ChipMarks,
    ::testing::Values(
        ScriptCase{"roulette_mouse_ega", "r", "e", "roulette_mouse.txt", false, "10:14:00", 1, 1000,
                   true},
        ScriptCase{"roulette_mouse_cga", "r", "c", "roulette_mouse.txt", false, "08:00:00", 1, 1000,
                   true},
        ScriptCase{"roulette_keyboard", "r", "e", "roulette_keyboard.txt", true, "09:30:00", 1,
                   1000, true},
        ScriptCase{"roulette_keyboard_cga", "r", "c", "roulette_keyboard.txt", true, "09:30:00", 1,
                   1000, true},
        ScriptCase{"roulette_drops", "r", "e", "roulette_drops.txt", false, "11:00:00", 3, 100000,
                   true},
        ScriptCase{"roulette_drops_cga", "r", "c", "roulette_drops.txt", false, "11:00:00", 3,
                   100000, true},
        ScriptCase{"craps_mouse_ega", "q", "e", "craps_mouse.txt", false, "10:14:00"},
        ScriptCase{"craps_mouse_cga", "q", "c", "craps_mouse.txt", false, "14:20:00"},
        ScriptCase{"craps_keyboard", "q", "e", "craps_keyboard.txt", true, "09:30:00"},
        ScriptCase{"craps_keyboard_cga", "q", "c", "craps_keyboard.txt", true, "09:30:00"},
        ScriptCase{"craps_spots_ega", "q", "e", "craps_spots.txt", false, "10:12:07", 3, 100000,
                   true},
        ScriptCase{"craps_spots_cga", "q", "c", "craps_spots.txt", false, "11:03:42", 3, 100000,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace baize::test
