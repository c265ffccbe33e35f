// The table loop: the whole of play at the table, for both games. It polls the pointer and the
// keyboard, acts on the command keys through a table of key actions and on the pointer buttons
// by the region under the pointer, and ends when the player has confirmed leaving.
#pragma once

#include <cstdint>
#include <vector>

namespace baize {

// Command keys (BIOS codes, scan code x 256 + character).
inline constexpr uint16_t KEY_CTRL_Q = 0x1011;
inline constexpr uint16_t KEY_CTRL_S = 0x1F13;
inline constexpr uint16_t KEY_CTRL_O = 0x180F;
inline constexpr uint16_t KEY_CTRL_L = 0x260C;
inline constexpr uint16_t KEY_CTRL_R = 0x1312;
inline constexpr uint16_t KEY_CTRL_V = 0x2F16;

// A screen region; the pointer is inside when left < x < right and top < y < bottom.
struct Region {
  int16_t left, top, right, bottom;
  bool contains(int16_t x, int16_t y) const {
    return left < x && x < right && top < y && y < bottom;
  }
};

// Where the loop draws and what it tests, by game.
struct TablePositions {
  int16_t bx, by;      // the bankroll text; the bet and result line is at (bx, by + 17)
  Region turn_button;  // spin or roll
  Region chip_rack;
  Region table_region;  // the layout
};
TablePositions table_positions(int16_t game_kind);

// The state of one run of the loop.
struct TableLoopState {
  int16_t turns_played = 0;
  int16_t turn_requested = 0;
  int16_t leave = 0;
  int16_t display_state = 0;  // 1 winning-number marker shown, 2 bet line to redraw, 0 nothing
  int16_t last_result = 0;
  int16_t table_min = 0;
  int16_t table_max = 0;
  TablePositions positions{};
};
extern TableLoopState table_loop_state;

// Key actions: a key matches a binding when (key & mask) == code. The first matching binding
// acts; an unbound key is dropped. Ctrl+Q (leave) and Ctrl+L (limits) are bound from the start;
// the games add theirs with bind_table_key.
using LoopAction = void (*)();
struct KeyBinding {
  uint16_t code;
  uint16_t mask;
  LoopAction action;
};
void bind_table_key(uint16_t code, uint16_t mask, LoopAction action);
const std::vector<KeyBinding>& table_key_bindings();
// Acts on one key as the loop does; false when no binding matched.
bool act_on_table_key(uint16_t key);

// Hooks the games and chips fill in; an empty hook does nothing. The loop itself does what is
// the same for every region: the release wait, and without a mouse it lets go of the select
// button after any select press on the layout and after any cancel press. Hooks and bindings
// are set before table_loop is called and stay for the run.
struct TableLoopHooks {
  LoopAction select_turn_button = nullptr;  // select pressed in the spin or roll button
  LoopAction select_chip_rack = nullptr;    // select pressed over the chip rack
  LoopAction select_table = nullptr;        // select pressed over the layout
  LoopAction cancel_table = nullptr;        // cancel pressed over the layout
  LoopAction turn_step = nullptr;           // each pass, right after the poll: a requested turn
  LoopAction tidy_display = nullptr;        // before an event is handled: what a turn left
  LoopAction loop_start = nullptr;          // at the start of the loop, after the bankroll
};
extern TableLoopHooks table_loop_hooks;

void table_loop();

// Parts of the loop, for the games and for tests.
void release_wait();
void show_limits_box();
void leave_key();

}  // namespace baize
