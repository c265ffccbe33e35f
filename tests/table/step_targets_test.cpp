// SPDX-License-Identifier: MIT
// The arrow keys' targets at both tables: one on every bet spot, the rack's chips and the turn
// button; every target reachable from every other by the arrow keys; and the presses that take
// a keyboard player from the rack to a spot of each kind.
#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "craps/craps_layout.h"
#include "roulette/layout.h"
#include "startup/game_state.h"
#include "startup/startup.h"
#include "table/table_game.h"

namespace baize {
namespace {

void use_game(GameKind kind) {
  reset_game_state();
  choose_table_game(kind);
}

int index_of(const StepTargets& t, const StepTarget& p) {
  for (int k = 0; k < t.size(); ++k) {
    if (t[k] == p) return k;
  }
  return -1;
}

// The targets reachable from target `from` by the arrow keys.
std::set<int> reachable(const StepTargets& t, int from) {
  std::set<int> seen{from};
  std::queue<int> todo;
  todo.push(from);
  while (!todo.empty()) {
    const int a = todo.front();
    todo.pop();
    for (StepDirection d :
         {StepDirection::kUp, StepDirection::kLeft, StepDirection::kRight, StepDirection::kDown}) {
      StepTarget next;
      if (!step_target(t, t[a].x, t[a].y, d, next)) continue;
      const int b = index_of(t, next);
      if (seen.insert(b).second) todo.push(b);
    }
  }
  return seen;
}

// Where the presses (U, L, R, D) take the pointer from (x, y).
StepTarget walk(int16_t x, int16_t y, const std::string& presses) {
  const StepTargets t = table_step_targets();
  StepTarget at{x, y};
  for (char c : presses) {
    const StepDirection d = c == 'U'   ? StepDirection::kUp
                            : c == 'L' ? StepDirection::kLeft
                            : c == 'R' ? StepDirection::kRight
                                       : StepDirection::kDown;
    StepTarget next;
    if (step_target(t, at.x, at.y, d, next)) at = next;
  }
  return at;
}

class StepTargetsTest : public ::testing::TestWithParam<GameKind> {
 protected:
  void TearDown() override { reset_game_state(); }
};

TEST_P(StepTargetsTest, EveryTargetIsReachableFromEveryOther) {
  use_game(GetParam());
  const StepTargets t = table_step_targets();
  ASSERT_GT(t.size(), 6);
  for (int k = 0; k < t.size(); ++k) {
    EXPECT_EQ(static_cast<int>(reachable(t, k).size()), t.size())
        << "from (" << t[k].x << ", " << t[k].y << ")";
  }
}

TEST_P(StepTargetsTest, TheRackChipsAndTheTurnButtonAreTargets) {
  use_game(GetParam());
  const StepTargets t = table_step_targets();
  const TablePositions& p = table_game().positions;
  int rack = 0, button = 0;
  for (int k = 0; k < t.size(); ++k) {
    rack += p.chip_rack.strictly_contains(t[k].x, t[k].y);
    button += p.turn_button.strictly_contains(t[k].x, t[k].y);
  }
  EXPECT_EQ(rack, 5);
  EXPECT_EQ(button, 1);
}

INSTANTIATE_TEST_SUITE_P(BothGames, StepTargetsTest, ::testing::Values(GAME_ROULETTE, GAME_CRAPS),
                         [](const auto& info) {
                           return std::string(info.param == GAME_ROULETTE ? "Roulette" : "Craps");
                         });

// --- Roulette --------------------------------------------------------------------------------

// What the bet of the spot under (x, y) covers: "00", "0" and the numbers, or nothing.
std::set<std::string> roulette_covers(const StepTarget& p) {
  int16_t i = 0, j = 0;
  std::set<std::string> out;
  if (!find_roulette_cell(p.x, p.y, i, j)) return out;
  for (int16_t code = 1; code <= 38; ++code) {
    if (!roulette_cell_covers(i, j, code)) continue;
    out.insert(code == 1 ? "00" : code == 2 ? "0" : std::to_string(code - 2));
  }
  return out;
}

TEST(RouletteStepTargets, OneTargetOnEverySpot) {
  use_game(GAME_ROULETTE);
  std::set<std::pair<int, int>> cells;
  for (const StepTarget& p : roulette_spot_targets()) {
    int16_t i = 0, j = 0;
    ASSERT_TRUE(find_roulette_cell(p.x, p.y, i, j)) << p.x << "," << p.y;
    cells.insert({i, j});
  }
  // The numbers grid 24 x 7, 00, the zeros' split, 0, three columns, three dozens, six
  // even-money bets.
  EXPECT_EQ(cells.size(), 183u);
  EXPECT_EQ(roulette_spot_targets().size(), 183u);
  reset_game_state();
}

struct RouletteWalk {
  const char* name;
  const char* presses;  // from the 1 chip of the rack, (159, 21)
  std::set<std::string> covers;
};

class RouletteWalkTest : public ::testing::TestWithParam<RouletteWalk> {
 protected:
  void TearDown() override { reset_game_state(); }
};

TEST_P(RouletteWalkTest, ThePressesReachTheSpot) {
  use_game(GAME_ROULETTE);
  const RouletteWalk& c = GetParam();
  EXPECT_EQ(roulette_covers(walk(159, 21, c.presses)), c.covers) << c.presses;
}

INSTANTIATE_TEST_SUITE_P(
    FromTheRack, RouletteWalkTest,
    ::testing::Values(
        RouletteWalk{"Seventeen", "DDDDL", {"17"}},
        RouletteWalk{"SplitSeventeenTwenty", "DDDD", {"17", "20"}},
        RouletteWalk{"Corner", "DDD", {"17", "18", "20", "21"}},
        RouletteWalk{"Street", "DL", {"16", "17", "18"}},
        RouletteWalk{"SixLine", "D", {"16", "17", "18", "19", "20", "21"}},
        RouletteWalk{"FiveNumbers", "LL", {"00", "0", "1", "2", "3"}},
        RouletteWalk{"TrioOfDoubleZero", "LLDD", {"00", "2", "3"}},
        RouletteWalk{"TheZerosSplit", "LLLD", {"00", "0"}},
        RouletteWalk{"SecondDozen",
                     "DDDDDDDD",
                     {"13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24"}},
        RouletteWalk{"TopColumn",
                     "RRRRRRRRR",
                     {"3", "6", "9", "12", "15", "18", "21", "24", "27", "30", "33", "36"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RouletteStepTargets, LeftFromTheRackIsTheSpinButtonAndRightTheNextChip) {
  use_game(GAME_ROULETTE);
  const TablePositions& p = table_game().positions;
  const StepTarget button = walk(159, 21, "L");
  EXPECT_TRUE(p.turn_button.strictly_contains(button.x, button.y));
  EXPECT_EQ(walk(159, 21, "R"), (StepTarget{176, 21}));       // the 5 chip's centre
  EXPECT_EQ(walk(146, 100, "UUUUU"), (StepTarget{159, 21}));  // from 17 back to the 1 chip
  reset_game_state();
}

// --- Craps -----------------------------------------------------------------------------------

TEST(CrapsStepTargets, OneTargetOnEverySpot) {
  use_game(GAME_CRAPS);
  std::set<std::pair<int, int>> cells;
  for (const StepTarget& p : craps_spot_targets()) {
    const CrapsSpot s = find_craps_spot(p.x, p.y);
    ASSERT_NE(s.kind, CrapsSpotKind::kNoSpot) << p.x << "," << p.y;
    cells.insert({s.i, s.j});
  }
  // Two don't come bars, 12 number boxes, 12 place boxes, any seven, 8 propositions, and two
  // each of the pass line, don't pass, come, field, big 6 and big 8, and any craps.
  EXPECT_EQ(cells.size(), 48u);
  reset_game_state();
}

struct CrapsWalk {
  const char* name;
  const char* presses;  // from the 5 chip of the rack, (234, 177)
  int i, j;             // the spot's StakeGrid cell
};

class CrapsWalkTest : public ::testing::TestWithParam<CrapsWalk> {
 protected:
  void TearDown() override { reset_game_state(); }
};

TEST_P(CrapsWalkTest, ThePressesReachTheSpot) {
  use_game(GAME_CRAPS);
  const CrapsWalk& c = GetParam();
  const StepTarget at = walk(234, 177, c.presses);
  const CrapsSpot s = find_craps_spot(at.x, at.y);
  EXPECT_EQ(s.i, c.i) << c.presses;
  EXPECT_EQ(s.j, c.j) << c.presses;
}

// Cells: the pass line [7][2] on the right end, [0][2] on the left; the field [5][3] right,
// [2][3] left; the place box of slot s [s][12] (slot 8: the right end's 6); hard 4 [3][1];
// the proposition 11 [4][4]; the come box [5][2] right; number box of slot s [s + 1][0] on the
// left end (slot 0: the 4).
INSTANTIATE_TEST_SUITE_P(FromTheRack, CrapsWalkTest,
                         ::testing::Values(CrapsWalk{"PassLineRight", "U", 7, 2},
                                           CrapsWalk{"PassLineLeft", "ULL", 0, 2},
                                           CrapsWalk{"FieldRight", "UUU", 5, 3},
                                           CrapsWalk{"FieldLeft", "ULULL", 2, 3},
                                           CrapsWalk{"ComeRight", "UUUU", 5, 2},
                                           CrapsWalk{"PlaceSixRight", "UUUUUU", 8, 12},
                                           CrapsWalk{"PropositionEleven", "UUUL", 4, 4},
                                           CrapsWalk{"HardFour", "ULUULD", 3, 1},
                                           CrapsWalk{"NumberBoxFour", "ULLLUUR", 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrapsStepTargets, TheRollButtonIsTwoPressesFromTheRack) {
  use_game(GAME_CRAPS);
  const StepTarget at = walk(234, 177, "UL");
  EXPECT_TRUE(table_game().positions.turn_button.strictly_contains(at.x, at.y));
  reset_game_state();
}

}  // namespace
}  // namespace baize
