// SPDX-License-Identifier: MIT
// Quick play's pace, in machine time, through the table program on the data set as built: the
// wheel spin waits for every second of its 123 frames at the first pace, one tick each (62
// ticks, 3.41 s, where the spin of the game takes 174 ticks, 9.56 s); the dice roll waits for
// every second of its 104 frames (52 ticks, 2.86 s, against 104 ticks, 5.71 s); a key during
// either ends its animation. The turns' results stay those of the same seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "machine/speaker.h"
#include "table/table_play.h"

namespace baize::test {
namespace {

constexpr uint16_t kKeyX = 0x2D78;
constexpr At kRed{136, 178};
constexpr At kPassLine{80, 145};
constexpr At kCrapsRackFive{234, 177};

enum class Pace { kGame, kQuick, kQuickWithKey };

struct Turn {
  double seconds = 0;  // from the turn asked for to the table waiting again
  std::vector<long> results;
  // What the speaker did, in order, without the times: sounding or not, and the divisor.
  std::vector<std::pair<bool, uint16_t>> sounds;
};

// One turn at `game` ("r" or "q"), from the Ctrl+S to the table at rest again.
Turn play_one_turn(const char* game, Pace pace) {
  TablePlay g(game, 1, 1000);
  g.machine().port.quick_play = pace != Pace::kGame;
  g.machine().speaker.set_recording(true);
  uint64_t asked = 0, done = 0;
  if (game[0] == 'r') {
    g.chip(5, kRed);
  } else {
    g.drag(kCrapsRackFive, kPassLine);
  }
  g.then([&](Machine& m) { asked = m.now_us(); });
  g.pointer_key(kKeyCtrlS);
  if (pace == Pace::kQuickWithKey) g.wait(300).pointer_key(kKeyX);
  g.wait(200).settle(100).then([&](Machine& m) { done = m.now_us(); });
  g.play();
  Turn turn{static_cast<double>(done - asked) / 1e6, g.turns(), {}};
  for (const SpeakerChange& c : g.machine().speaker.recorded()) {
    turn.sounds.emplace_back(c.sounding, c.sounding ? c.divisor : uint16_t{0});
  }
  return turn;
}

TEST(QuickPlay, TheSpinIsShorterAndAKeyEndsIt) {
  const Turn game = play_one_turn("r", Pace::kGame);
  const Turn quick = play_one_turn("r", Pace::kQuick);
  const Turn keyed = play_one_turn("r", Pace::kQuickWithKey);
  ASSERT_EQ(game.results.size(), 1u);
  EXPECT_EQ(quick.results, game.results);
  EXPECT_EQ(keyed.results, game.results);
  EXPECT_GT(game.sounds.size(), 123u);  // a click at each of the spin's frames
  EXPECT_EQ(quick.sounds, game.sounds);
  EXPECT_EQ(keyed.sounds, game.sounds);
  // The spin, then the marker's second; the rest is the table's own steps (well under 0.3 s).
  EXPECT_GT(game.seconds, 9.56 + 1.0);
  EXPECT_LT(game.seconds, 9.56 + 1.0 + 0.5);
  EXPECT_GT(quick.seconds, 3.41 + 1.0);
  EXPECT_LT(quick.seconds, 3.41 + 1.0 + 0.5);
  EXPECT_LT(keyed.seconds, 0.3 + 1.0 + 0.5);
}

TEST(QuickPlay, TheRollIsShorterAndAKeyEndsIt) {
  const Turn game = play_one_turn("q", Pace::kGame);
  const Turn quick = play_one_turn("q", Pace::kQuick);
  const Turn keyed = play_one_turn("q", Pace::kQuickWithKey);
  ASSERT_EQ(game.results.size(), 1u);
  EXPECT_EQ(quick.results, game.results);
  EXPECT_EQ(keyed.results, game.results);
  EXPECT_GT(game.sounds.size(), 104u);  // the rattle at each of the roll's frames
  EXPECT_EQ(quick.sounds, game.sounds);
  EXPECT_EQ(keyed.sounds, game.sounds);
  EXPECT_GT(game.seconds, 5.71);
  EXPECT_LT(game.seconds, 5.71 + 0.5);
  EXPECT_GT(quick.seconds, 2.86);
  EXPECT_LT(quick.seconds, 2.86 + 0.5);
  EXPECT_LT(keyed.seconds, 0.3 + 0.5);
}

}  // namespace
}  // namespace baize::test
