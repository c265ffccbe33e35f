// Quick play (--quick) changes the pace of the spin and the roll only: the scripts of
// tests/scripts that wait for the table to come to rest play to the same event log byte for
// byte (the seed, every turn's result, every bankroll change) and the same SCORES with and
// without it, in both games, both video kinds, with and without the mouse.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/play_fixture.h"

namespace baize::test {
namespace {

struct QuickCase {
  const char* name;
  const char* game;
  const char* video;
  const char* script;
  bool keyboard_only;
  const char* time_of_day;
  int16_t level = 1;
  int32_t bankroll = 1000;
  bool pictures = false;  // the script takes pictures
};

void PrintTo(const QuickCase& c, std::ostream* os) {
  *os << c.name;
}

class QuickPlay : public ::testing::TestWithParam<QuickCase> {};

TEST_P(QuickPlay, TheSameEventsAndScoresAsWithoutIt) {
  const QuickCase& c = GetParam();
  const PlayRun plain = play_script(std::string("quick_off_") + c.name, c.game, c.video, c.script,
                                    c.time_of_day, c.keyboard_only, c.level, c.bankroll);
  const PlayRun quick = play_script(std::string("quick_on_") + c.name, c.game, c.video, c.script,
                                    c.time_of_day, c.keyboard_only, c.level, c.bankroll, "--quick");
  expect_consistent_run(plain, c.bankroll);
  expect_consistent_run(quick, c.bankroll);
  EXPECT_FALSE(plain.turns().empty()) << plain.output;
  EXPECT_EQ(file_bytes(quick.dir / "events.jsonl"), file_bytes(plain.dir / "events.jsonl"));
  EXPECT_EQ(quick.scores_after, plain.scores_after);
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
    ::testing::Values(QuickCase{"roulette_mouse_ega", "r", "e", "roulette_mouse.txt", false,
                                "10:14:00", 1, 1000, true},
                      QuickCase{"roulette_mouse_cga", "r", "c", "roulette_mouse.txt", false,
                                "08:00:00", 1, 1000, true},
                      QuickCase{"roulette_keyboard", "r", "e", "roulette_keyboard.txt", true,
                                "09:30:00", 1, 1000, true},
                      QuickCase{"roulette_drops", "r", "e", "roulette_drops.txt", false, "11:00:00",
                                3, 100000, true},
                      QuickCase{"craps_mouse_ega", "q", "e", "craps_mouse.txt", false, "10:14:00"},
                      QuickCase{"craps_mouse_cga", "q", "c", "craps_mouse.txt", false, "14:20:00"},
                      QuickCase{"craps_keyboard", "q", "e", "craps_keyboard.txt", true, "09:30:00"},
                      QuickCase{"craps_spots_ega", "q", "e", "craps_spots.txt", false, "10:12:07",
                                3, 100000, true},
                      QuickCase{"craps_spots_cga", "q", "c", "craps_spots.txt", false, "11:03:42",
                                3, 100000, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace baize::test
