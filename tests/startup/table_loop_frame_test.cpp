// The table loop's frame, run in this process on the synthetic data set: the limits box, the
// leave question by Ctrl+Q and by both buttons, the region order of select and cancel presses,
// and the key table.
#include <gtest/gtest.h>

#include "presentation/pointer.h"
#include "startup/startup_fixture.h"

namespace baize::test {
namespace {

constexpr uint16_t kEnter = 0x1C0D;

struct LevelCase {
  int16_t level;
  const char* minimum;
  const char* maximum;
};

TEST(TableLoop, CtrlLShowsTheLimitsOfTheLevelAndTheBoxLeavesTheTableAsItWas) {
  const LevelCase cases[] = {{1, " Minimum: $5 ", " Maximum: $100 "},
                             {2, " Minimum: $15 ", " Maximum: $250 "},
                             {3, " Minimum: $25 ", " Maximum: $500 "},
                             {9, " Minimum: $25 ", " Maximum: $500 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    TempDir dir;
    write_player_disk(dir.path(), c.level, 1000);
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    r.machine.mouse.set_installed(false);
    std::vector<int> before, after;
    bool shown = false;
    r.host.when(at_table, [&](Machine& m) {
      before = screen_colours(m);
      m.keyboard.push(KEY_CTRL_L);
    });
    r.host.then(
        [&](Machine& m) {
          // Lines at text row 10 (1-based) and column 13: W = 15 characters, four bars.
          shown = graphics_text_at(m, 9, 12, c.minimum) && graphics_text_at(m, 10, 12, c.maximum) &&
                  graphics_text_at(m, 11, 12, " Current: $0 ");
          m.keyboard.push(kEnter);  // "Thanks!"
        },
        60);
    r.host.then([&](Machine& m) { after = screen_colours(m); }, 400);  // after the flash
    r.host.quit(1);
    r.run({"r", "x", "e"});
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
    int leave_after_no = -1;
    const std::string message = game[0] == 'r' ? "Leave roulette?" : "Leave craps?";
    const int column = (40 - static_cast<int>(message.size())) / 2 + 2;
    r.host.when(at_table, [](Machine& m) { m.keyboard.push(KEY_CTRL_Q); });
    r.host.then(
        [&](Machine& m) {
          asked = graphics_text_at(m, 8, column - 1, message) &&
                  graphics_text_at(m, 10, 14, "Are You Sure?");
          m.mouse.host_move(2 * 190, 120);  // No
        },
        40);
    r.host.then([](Machine& m) { m.mouse.host_buttons(1); }, 5);
    r.host.then([](Machine& m) { m.mouse.host_buttons(0); }, 30);
    r.host.then(
        [&](Machine& m) {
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
  r.host.then([](Machine& m) { m.mouse.host_buttons(3); }, 10);
  r.host.then([](Machine& m) { m.mouse.host_buttons(0); }, 30);
  r.host.key(kEnter, 30);  // Enter answers Yes
  r.run({"r", "x", "e"});
  EXPECT_EQ(table_loop_state.leave, 1);
  EXPECT_FALSE(r.machine.quit_requested());
  EXPECT_EQ(r.status, kExitOk);
}

int g_turn_button = 0, g_rack = 0, g_layout = 0, g_cancel = 0;
void count_turn_button() {
  ++g_turn_button;
}
void count_rack() {
  ++g_rack;
}
void count_layout() {
  ++g_layout;
}
void count_cancel() {
  ++g_cancel;
}

struct PressCase {
  const char* game;
  int x, y;
  uint16_t buttons;
  int turn_button, rack, layout, cancel;
};

TEST(TableLoop, SelectAndCancelGoToTheRegionUnderThePointer) {
  const PressCase cases[] = {
      {"r", 40, 20, 1, 1, 0, 0, 0},   {"r", 190, 22, 1, 0, 1, 0, 0},
      {"r", 100, 100, 1, 0, 0, 1, 0}, {"r", 310, 195, 1, 0, 0, 0, 0},
      {"r", 2, 20, 1, 0, 0, 0, 0},  // edges are outside
      {"r", 16, 100, 1, 0, 0, 0, 0},  {"r", 17, 45, 1, 0, 0, 1, 0},
      {"r", 100, 100, 2, 0, 0, 0, 1}, {"r", 40, 20, 2, 0, 0, 0, 0},
      {"q", 150, 150, 1, 1, 0, 0, 0},  // the roll button lies on the layout and wins
      {"q", 250, 177, 1, 0, 1, 0, 0}, {"q", 100, 100, 1, 0, 0, 1, 0},
      {"q", 100, 100, 2, 0, 0, 0, 1}, {"q", 250, 177, 2, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.game) + " " + std::to_string(c.x) + "," + std::to_string(c.y) +
                 " buttons " + std::to_string(c.buttons));
    TempDir dir;
    write_player_disk(dir.path(), 1, 1000);
    TableRun r;
    table_loop_hooks.select_turn_button = count_turn_button;
    table_loop_hooks.select_chip_rack = count_rack;
    table_loop_hooks.select_table = count_layout;
    table_loop_hooks.cancel_table = count_cancel;
    g_turn_button = g_rack = g_layout = g_cancel = 0;
    r.machine.dos.map_drive(3, dir.path());
    r.host.when(at_table, [&](Machine& m) { m.mouse.host_move(2 * c.x, c.y); });
    r.host.then([&](Machine& m) { m.mouse.host_buttons(c.buttons); }, 5);
    r.host.then([](Machine& m) { m.mouse.host_buttons(0); }, 20);
    r.host.quit(20);
    r.run({c.game, "x", "e"});
    EXPECT_EQ(g_turn_button, c.turn_button);
    EXPECT_EQ(g_rack, c.rack);
    EXPECT_EQ(g_layout, c.layout);
    EXPECT_EQ(g_cancel, c.cancel);
  }
}

TEST(TableLoop, WithTheKeyboardOnlyAPressOnTheLayoutIsLetGoAtOnce) {
  // The pointer starts at (160, 100), on the layout: each Enter is one select press.
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  TableRun r;
  table_loop_hooks.select_table = count_layout;
  g_layout = 0;
  r.machine.dos.map_drive(3, dir.path());
  r.machine.mouse.set_installed(false);
  r.host.when(at_table, [](Machine& m) { m.keyboard.push(kEnter); });
  r.host.key(kEnter, 20);
  r.host.key(kEnter, 20);
  r.host.quit(20);
  r.run({"r", "x", "e"});
  EXPECT_EQ(g_layout, 3);
}

int g_bound = 0;
void count_bound() {
  ++g_bound;
}

TEST(TableKeys, EveryCommandKeyIsBoundAndBAnswersToItsCharacterAlone) {
  struct KeyCase {
    uint16_t key;
    LoopAction action;
  };
  const KeyCase cases[] = {
      {0x1011, leave_key},       {0x1F13, turn_key},        {0x180F, payoff_info_key},
      {0x260C, show_limits_box}, {0x1312, results_screen},  {0x2F16, value_key},
      {0x3042, repeat_chip_key}, {0x7742, repeat_chip_key}, {0x3062, repeat_chip_key},
      {0x0062, repeat_chip_key},
  };
  auto bound_to = [](uint16_t key) -> LoopAction {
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
  for (uint16_t key : {0x1F13 + 1, 0x1E61, 0x3B00, 0x1F00}) EXPECT_EQ(bound_to(key), nullptr);
  EXPECT_FALSE(act_on_table_key(0x3B00));
}

TEST(TableKeys, BindingAKeyAgainReplacesItsActionAndGivesBackTheOldOne) {
  g_bound = 0;
  const size_t count = table_key_bindings().size();
  const LoopAction before = bind_table_key(0x0042, 0x00FF, count_bound);
  EXPECT_EQ(before, repeat_chip_key);
  EXPECT_EQ(table_key_bindings().size(), count);
  EXPECT_TRUE(act_on_table_key(0x3042));
  EXPECT_TRUE(act_on_table_key(0x7742));
  EXPECT_EQ(g_bound, 2);
  EXPECT_EQ(bind_table_key(0x0042, 0x00FF, before), count_bound);
  // A new code is added at the end.
  EXPECT_EQ(bind_table_key(0x0041, 0x00FF, count_bound), nullptr);
  EXPECT_EQ(table_key_bindings().size(), count + 1);
  EXPECT_TRUE(act_on_table_key(0x1E41));
  EXPECT_EQ(g_bound, 3);
  bind_table_key(0x0041, 0x00FF, nullptr);
}

}  // namespace
}  // namespace baize::test
