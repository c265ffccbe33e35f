// SPDX-License-Identifier: MIT
// The table loop's frame, run in this process on the synthetic data set: the limits box, the
// leave question by Ctrl+Q and by both buttons, the regions of select and cancel presses, and
// the key table.
#include <gtest/gtest.h>

#include "craps/craps_game.h"
#include "presentation/pointer.h"
#include "roulette/roulette_game.h"
#include "startup/startup_fixture.h"
#include "table/help_box.h"
#include "table/same_bets.h"

namespace baize::test {
namespace {

// High byte 0x1C is the scan code and low byte 0x0D the character, the same layout the key table's
// cases use.
constexpr uint16_t kEnter = 0x1C0D;

// The strings are compared with their leading and trailing spaces, which are part of the line the
// box draws.
struct LevelCase {
  int16_t level;
  const char* minimum;
  const char* maximum;
};

TEST(TableLoop, CtrlLShowsTheLimitsOfTheLevelAndTheBoxLeavesTheTableAsItWas) {
  // Level 9 expects the same $25 and $500 as level 3, so a level above 3 gets the limits of level
  // 3.
  const LevelCase cases[] = {{1, " Minimum: $5 ", " Maximum: $100 "},
                             {2, " Minimum: $15 ", " Maximum: $250 "},
                             {3, " Minimum: $25 ", " Maximum: $500 "},
                             {9, " Minimum: $25 ", " Maximum: $500 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // Each level gets its own directory and player disk, so nothing saved by one run reaches the
    // next.
    TempDir dir;
    write_player_disk(dir.path(), c.level, 1000);
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    r.machine.mouse.set_installed(false);
    std::vector<int> before, after;
    bool shown = false;
    // The colours are taken before Ctrl+L is pushed, so the snapshot holds the table without the
    // box.
    r.host.when(at_table, [&](Machine& m) {
      before = screen_colours(m);
      m.keyboard.push(KEY_CTRL_L);
    });
    // graphics_text_at counts cells from 0, so text row 10 and column 13 are passed as 9 and 12.
    r.host.then(
        [&](Machine& m) {
          // Lines at text row 10 (1-based) and column 13: W = 15 characters, four bars.
          shown = graphics_text_at(m, 9, 12, c.minimum) && graphics_text_at(m, 10, 12, c.maximum) &&
                  graphics_text_at(m, 11, 12, " Current: $0 ");
          m.keyboard.push(kEnter);  // "Thanks!"
        },
        60);
    r.host.then([&](Machine& m) { after = screen_colours(m); }, 400);  // after the flash
    // The player is still at the table after the box closes, so the run has to be ended from the
    // host.
    r.host.quit(1);
    r.run({"r", "x", "e"});
    // If the steps never ran, both snapshots would be empty and compare equal, so this check is
    // what proves the box appeared.
    EXPECT_TRUE(shown);
    EXPECT_EQ(before, after);
    EXPECT_EQ(r.status, kExitOk);
  }
}

TEST(TableLoop, CtrlQAsksAndNoKeepsThePlayerAtTheTable) {
  for (const char* game : {"r", "q"}) {
    SCOPED_TRACE(game);
    TempDir dir;
    write_player_disk(dir.path(), 1, 1000);
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    bool asked = false;
    // -1 is a value the check for 0 rejects, so a step that never ran can't pass as an answer of
    // No.
    int leave_after_no = -1;
    const std::string message = game[0] == 'r' ? "Leave roulette?" : "Leave craps?";
    // The 1-based column of the centred message, with the division rounding down: "Leave
    // roulette?" has 15 characters, so (40 - 15) / 2 + 2 = 14, and "Leave craps?" has 12, which
    // gives 16. The check below passes column - 1 because its cells count from 0.
    const int column = (40 - static_cast<int>(message.size())) / 2 + 2;
    r.host.when(at_table, [](Machine& m) { m.keyboard.push(KEY_CTRL_Q); });
    r.host.then(
        [&](Machine& m) {
          asked = graphics_text_at(m, 8, column - 1, message) &&
                  graphics_text_at(m, 10, 14, "Are You Sure?");
          // The mouse's x runs at twice the screen's, so 2 * 190 points at screen x 190, while y
          // is not scaled.
          m.mouse.host_move(2 * 190, 120);  // No
        },
        40);
    // Press and release are separate steps with a delay between them, so the button is seen held
    // before it goes up.
    r.host.then([](Machine& m) { m.mouse.host_buttons(1); }, 5);
    r.host.then([](Machine& m) { m.mouse.host_buttons(0); }, 30);
    r.host.then(
        [&](Machine& m) {
          // Read before the second Ctrl+Q, since the later Yes sets leave to 1.
          leave_after_no = table_loop_state.leave;
          m.keyboard.push(KEY_CTRL_Q);
        },
        30);
    r.host.then([](Machine& m) { m.mouse.host_move(2 * 130, 120); }, 40);  // Yes
    r.host.then([](Machine& m) { m.mouse.host_buttons(1); }, 5);
    r.host.then([](Machine& m) { m.mouse.host_buttons(0); }, 30);
    r.run({game, "x", "e"});
    EXPECT_TRUE(asked);
    EXPECT_EQ(leave_after_no, 0);
    EXPECT_EQ(table_loop_state.leave, 1);
    // No step may be left over: had the first answer ended the game, the steps for the second
    // question would still be waiting.
    EXPECT_EQ(r.host.pending(), 0u);
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_FALSE(r.machine.quit_requested());  // it ended by the answer, not by a close
  }
}

TEST(TableLoop, BothButtonsAfterAClickAskAboutLeaving) {
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  TableRun r;
  r.machine.dos.map_drive(3, dir.path());
  r.host.when(at_table, [](Machine& m) {
    m.mouse.host_move(2 * 100, 100);
    m.mouse.host_buttons(1);
  });
  // Mask 3 is both buttons. The first button is still held from the step before, so the second
  // joins it with no release in between.
  r.host.then([](Machine& m) { m.mouse.host_buttons(3); }, 10);
  r.host.then([](Machine& m) { m.mouse.host_buttons(0); }, 30);
  r.host.key(kEnter, 30);  // Enter answers Yes
  r.run({"r", "x", "e"});
  EXPECT_EQ(table_loop_state.leave, 1);
  EXPECT_FALSE(r.machine.quit_requested());
  EXPECT_EQ(r.status, kExitOk);
}

// The three flags are the expected answers for one point and are independent, since regions may
// overlap.
struct RegionCase {
  GameKind game;
  int16_t x, y;
  bool turn_button, rack, layout;
};

// The regions are open: a point on an edge lies outside. The roll button lies on the craps
// layout (the loop tries the button first).
TEST(TableLoop, TheRegionsOfEachGameLieWhereTheTableShowsThem) {
  // Pairs of points pin the edges. In roulette x 16 is outside the layout and x 17 inside, so its
  // left edge is 16. In craps (150, 140) is in both the button and the layout, while (150, 150) is
  // in the button alone.
  const RegionCase cases[] = {
      {GAME_ROULETTE, 40, 20, true, false, false},   {GAME_ROULETTE, 190, 22, false, true, false},
      {GAME_ROULETTE, 100, 100, false, false, true}, {GAME_ROULETTE, 310, 195, false, false, false},
      {GAME_ROULETTE, 2, 20, false, false, false},   {GAME_ROULETTE, 76, 41, false, false, false},
      {GAME_ROULETTE, 16, 100, false, false, false}, {GAME_ROULETTE, 17, 45, false, false, true},
      {GAME_ROULETTE, 295, 186, false, false, true}, {GAME_ROULETTE, 154, 22, false, false, false},
      {GAME_ROULETTE, 233, 27, false, true, false},  {GAME_CRAPS, 150, 140, true, false, true},
      {GAME_CRAPS, 150, 150, true, false, false},    {GAME_CRAPS, 129, 150, false, false, false},
      {GAME_CRAPS, 250, 177, false, true, false},    {GAME_CRAPS, 250, 171, false, false, false},
      {GAME_CRAPS, 100, 100, false, false, true},    {GAME_CRAPS, 300, 100, false, false, false},
      {GAME_CRAPS, 16, 2, false, false, true},       {GAME_CRAPS, 100, 149, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.game) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
    const TablePositions p = (c.game == GAME_ROULETTE ? roulette_game() : craps_game()).positions;
    // Each region is asked separately, so the order in which the loop tries them has no effect
    // here.
    EXPECT_EQ(p.turn_button.strictly_contains(c.x, c.y), c.turn_button);
    EXPECT_EQ(p.chip_rack.strictly_contains(c.x, c.y), c.rack);
    EXPECT_EQ(p.table_region.strictly_contains(c.x, c.y), c.layout);
  }
}

TEST(TableKeys, EveryCommandKeyIsBoundAndBAnswersToItsCharacterAlone) {
  struct KeyCase {
    uint16_t key;
    LoopAction action;
  };
  // The four repeat_chip_key rows hold the characters B and b under differing scan codes. 0x3002
  // shares scan code 0x30 with two of them, but its character is 0x02, so it must reach
  // same_bets_key instead.
  const KeyCase cases[] = {
      {0x1011, leave_key},
      {0x1F13, turn_key},
      {0x180F, payoff_info_key},
      {0x260C, show_limits_box},
      {0x1312, results_screen},
      {0x2F16, value_key},
      {0x3042, repeat_chip_key},
      {0x7742, repeat_chip_key},
      {0x3062, repeat_chip_key},
      {0x0062, repeat_chip_key},
      // The port's own: F1 and ? (Shift+/, and ? whatever the scan code) the help, Ctrl+B the
      // same bets again.
      {0x3B00, help_box},
      {0x353F, help_box},
      {0x003F, help_box},
      {0x3002, same_bets_key},
  };
  auto bound_to = [](uint16_t key) -> LoopAction {
    // The first matching binding wins. The mask picks the bits that count: with a mask of 0x00FF,
    // 0x7742 becomes 0x0042 and the scan code is ignored.
    for (const KeyBinding& b : table_key_bindings()) {
      if ((key & b.mask) == b.code) return b.action;
    }
    return nullptr;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(bound_to(c.key), c.action);
  }
  // Other keys, Ctrl+S with another scan code among them, are dropped.
  for (uint16_t key : {0x1F13 + 1, 0x1E61, 0x3C00, 0x1F00}) EXPECT_EQ(bound_to(key), nullptr);
  // 0x3C00 was just shown to have no binding, so the handler must return false for it.
  EXPECT_FALSE(act_on_table_key(0x3C00));
}

}  // namespace
}  // namespace baize::test
