// SPDX-License-Identifier: MIT
// The table loop: the whole of play at the table, for both games. It polls the pointer and the
// keyboard, acts on the command keys through a table of key actions and on the pointer buttons
// by the region under the pointer, plays a turn when one is asked for, and ends when the player
// has confirmed leaving. The loop knows no bet spot: everything on the layout goes through
// spot_action, the current game's spot routine.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "presentation/keys.h"
#include "presentation/rect.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize {

// A screen region of the table loop: tested with strictly_contains, a point on an edge is outside.
using Region = Rect;

// Where the loop draws and what it tests; each game's TableGame holds its own.
struct TablePositions {
  int16_t bx, by;      // the bankroll text; the bet and result line is at (bx, by + 17)
  Region turn_button;  // spin or roll
  Region chip_rack;
  Region table_region;  // the layout

  bool operator==(const TablePositions&) const = default;
};

// The state of one run of the loop.
struct TableLoopState {
  int16_t turns_played = 0;
  // The session's figures for whoever ran the table: turns settled, and the largest net win
  // of one turn (0 while no turn has won).
  int32_t turns_settled = 0;
  int32_t best_turn_win = 0;
  int16_t turn_requested = 0;
  int16_t leave = 0;
  int16_t display_state = 0;  // 1 winning-number marker shown, 2 bet line to redraw, 0 nothing
  int16_t last_result = 0;
  int16_t table_min = 0;
  int16_t table_max = 0;
  TablePositions positions{};
  // The same bets again (table/same_bets.h): the StakeGrid as it stood when the last turn was
  // played, and for each cell the pointer's point where a chip was last put on it, its x + 1
  // (0 while none has been) and its y.
  Grid turn_layout{};
  Grid spot_x1{};
  Grid spot_y{};

  bool operator==(const TableLoopState&) const = default;
};
extern TableLoopState& table_loop_state;  // game_state.table_loop (startup/game_state.h)

// Key actions: a key matches a binding when (key & mask) == code. The first matching binding
// acts; an unbound key is dropped. The table of bindings is fixed: every command key of the
// table, in the order they are tried.
using LoopAction = void (*)();
struct KeyBinding {
  uint16_t code;
  uint16_t mask;
  LoopAction action;
};
std::span<const KeyBinding> table_key_bindings();
// Acts on one key as the loop does; false when no binding matched.
bool act_on_table_key(uint16_t key);
// Whether a chip of `value` may join the table: the bankroll covers it with what lies there
// already, and the table total stays within 32,767.
bool table_takes_chip(int16_t value);

// Runs until the player has confirmed leaving.
void table_loop();

// The current game's spot routine on the spot under the pointer.
int16_t spot_action(SpotAction action);
// Plays one turn of the current game (spin or roll, then settlement) and returns its result
// code: roulette 1 "00", 2 "0", n + 2 the number n; craps first die x 256 + second die.
int16_t play_turn();

// Parts of the loop, for the games and for tests.
void release_wait();
// A box answered with the mouse returns while its button is still held: this waits until every
// mouse button is up, so that the press is not taken for one on the table. Reads the mouse
// alone, whatever keys wait; does nothing without a mouse.
void release_after_box();
// An alert box of the table (default button 1), then release_after_box.
void table_box(const char* alert);
void leave_key();
void turn_key();
void payoff_info_key();
void show_limits_box();
void results_screen();
void value_key();
void repeat_chip_key();
void select_turn_button();
void select_chip_rack();
void select_table();
void cancel_table();
// Plays a requested turn when the table total lies within the limits, else shows the box
// that says why not; clears the request.
void requested_turn();
// Takes back what a turn left on the screen: the winning-number marker, then the result line.
void tidy_display();

// The sum of every StakeGrid cell, with the come and don't-come stakes for craps: what lies
// on the table after a turn.
int16_t stakes_on_table();
// Shifts the results history and stores `result` as the newest entry.
void store_result(int16_t result);
// Line i (0-based) of the results screen for result `code`, without its colour word; the
// colour word (" Black", " Red" or nothing) of the same result.
std::string result_line(int16_t i, int16_t code);
const char* result_colour_word(int16_t code);

}  // namespace baize
