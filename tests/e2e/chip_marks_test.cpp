// The chip marks (--chip-marks) change how the chips look only: the scripts of tests/scripts
// play to the same event log byte for byte (the seed, every turn's result, every bankroll
// change) and the same SCORES with and without them, in both games, both video kinds, with and
// without the mouse, while the table's pictures do show other chips.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/play_fixture.h"

namespace baize::test {
namespace {

struct MarksCase {
  const char* name;
  const char* game;
  const char* video;
  const char* script;
  bool keyboard_only;
  const char* time_of_day;
  int16_t level = 1;
  int32_t bankroll = 1000;
  bool pictures = false;  // the script takes pictures of the table
};

void PrintTo(const MarksCase& c, std::ostream* os) {
  *os << c.name;
}

class ChipMarks : public ::testing::TestWithParam<MarksCase> {};

TEST_P(ChipMarks, TheSameEventsAndScoresAsWithoutThem) {
  const MarksCase& c = GetParam();
  const PlayRun plain = play_script(std::string("marks_off_") + c.name, c.game, c.video, c.script,
                                    c.time_of_day, c.keyboard_only, c.level, c.bankroll);
  const PlayRun marked =
      play_script(std::string("marks_on_") + c.name, c.game, c.video, c.script, c.time_of_day,
                  c.keyboard_only, c.level, c.bankroll, "--chip-marks");
  expect_consistent_run(plain, c.bankroll);
  expect_consistent_run(marked, c.bankroll);
  EXPECT_FALSE(plain.turns().empty()) << plain.output;
  EXPECT_EQ(file_bytes(marked.dir / "events.jsonl"), file_bytes(plain.dir / "events.jsonl"));
  EXPECT_EQ(marked.scores_after, plain.scores_after);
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
    ::testing::Values(MarksCase{"roulette_mouse_ega", "r", "e", "roulette_mouse.txt", false,
                                "10:14:00", 1, 1000, true},
                      MarksCase{"roulette_mouse_cga", "r", "c", "roulette_mouse.txt", false,
                                "08:00:00", 1, 1000, true},
                      MarksCase{"roulette_keyboard", "r", "e", "roulette_keyboard.txt", true,
                                "09:30:00", 1, 1000, true},
                      MarksCase{"roulette_keyboard_cga", "r", "c", "roulette_keyboard.txt", true,
                                "09:30:00", 1, 1000, true},
                      MarksCase{"roulette_drops", "r", "e", "roulette_drops.txt", false, "11:00:00",
                                3, 100000, true},
                      MarksCase{"roulette_drops_cga", "r", "c", "roulette_drops.txt", false,
                                "11:00:00", 3, 100000, true},
                      MarksCase{"craps_mouse_ega", "q", "e", "craps_mouse.txt", false, "10:14:00"},
                      MarksCase{"craps_mouse_cga", "q", "c", "craps_mouse.txt", false, "14:20:00"},
                      MarksCase{"craps_keyboard", "q", "e", "craps_keyboard.txt", true, "09:30:00"},
                      MarksCase{"craps_keyboard_cga", "q", "c", "craps_keyboard.txt", true,
                                "09:30:00"},
                      MarksCase{"craps_spots_ega", "q", "e", "craps_spots.txt", false, "10:12:07",
                                3, 100000, true},
                      MarksCase{"craps_spots_cga", "q", "c", "craps_spots.txt", false, "11:03:42",
                                3, 100000, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace baize::test
