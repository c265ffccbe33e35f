// SPDX-License-Identifier: MIT
// A turn at the table: the limits checked, the game's spin or roll and its settlement, the
// result kept in the history, the table total taken again from what lies on the layout, and
// the turn's net shown in place of the bet line until the player's next move.

#include <cstdio>
#include <cstdlib>

#include "machine/machine.h"
#include "machine/scope_exit.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "table/chips.h"
#include "table/same_bets.h"
#include "table/table_game.h"
#include "table/table_loop.h"
#include "table/table_state.h"

namespace baize {

namespace {

// "Won:%d", "Lost:%d" or "Even!" for the net of the turn just settled.
void show_turn_net(int16_t bx, int16_t by) {
  char text[24];
  if (table.turn_net > 0) {
    std::snprintf(text, sizeof text, "Won:%d", table.turn_net);
  } else if (table.turn_net < 0) {
    std::snprintf(text, sizeof text, "Lost:%ld", std::labs(static_cast<long>(table.turn_net)));
  } else {
    std::snprintf(text, sizeof text, "Even!");
  }
  const PointerHidden hidden;
  show_bet_line(bx, by, text);
}

// Holds back the unwinding of quit requests and the answer to save requests until the scope
// is left (a save of a half-settled turn would write a bankroll the player never had), then
// puts both back as they were.
auto hold_result() {
  const bool unwinds = machine().quit_unwinds();
  const bool holds = machine().saves_held();
  machine().set_quit_unwinds(false);
  machine().hold_saves(true);
  return ScopeExit([unwinds, holds] {
    machine().set_quit_unwinds(unwinds);
    machine().hold_saves(holds);
  });
}

}  // namespace

int16_t spot_action(SpotAction action) {
  if (action != SPOT_PLACE) return table_game().spot_action(action);
  const Grid before = table.StakeGrid;
  const int16_t placed = table_game().spot_action(action);
  note_placement(before);  // where the same bets again finds the spot
  return placed;
}

int16_t play_turn() {
  const PointerHidden hidden;
  // A quit during the spin or the roll leaves before any result is drawn: nothing is settled.
  const TableGame& game = table_game();
  note_turn_layout();
  const int16_t result = game.turn();
  {
    // Once the result is drawn it stands: a quit asked for from here on no longer unwinds
    // until the turn is settled, and a save asked for waits for the settlement. The waits end at
    // once when a quit or a save is pending, so what is left of the marker's second is skipped;
    // the save is made and the quit unwinds at the next machine call after.
    const auto stands = hold_result();
    log_turn_event(result);
    game.settle(result);
  }
  return result;
}

int16_t stakes_on_table() {
  // Every stake on the table is at most 32,767 and so is their total (placements that would
  // pass it are refused), so the 32-bit sum fits 16 bits.
  int32_t sum = 0;
  for (const auto& column : table.StakeGrid) {
    for (int16_t cell : column) sum += cell;
  }
  if (table_game().extra_stakes) sum += table_game().extra_stakes();
  return static_cast<int16_t>(sum);
}

void store_result(int16_t result) {
  for (int n = kResults - 1; n > 0; --n) table.results[n] = table.results[n - 1];
  table.results[0] = result;
}

void requested_turn() {
  TableLoopState& s = table_loop_state;
  flush_other_keys();
  char text[96];
  if (table.table_total < s.table_min) {
    std::snprintf(text, sizeof text, "[1][|Minimum bet is %d|Your total bet is %d|][Bet More]",
                  s.table_min, table.table_total);
    table_box(text);
  } else if (table.table_total > s.table_max) {
    std::snprintf(text, sizeof text, "[1][| Maximum bet is %d|Your total bet is %d|][Bet Less]",
                  s.table_max, table.table_total);
    table_box(text);
  } else {
    table.turn_net = 0;
    s.last_result = play_turn();
    // Settled: counted before the next machine call, which a pending quit may unwind.
    s.turns_settled += 1;
    if (table.turn_net > s.best_turn_win) s.best_turn_win = table.turn_net;
    flush_other_keys();
    store_result(s.last_result);
    s.turns_played = static_cast<int16_t>(s.turns_played + 1);
    s.display_state = 2;
    table.table_total = stakes_on_table();
    show_turn_net(s.positions.bx, s.positions.by);
    if (table_game().result_marker) {
      const PointerHidden hidden;
      table_game().result_marker(s.last_result);
      s.display_state = 1;
    }
  }
  s.turn_requested = 0;
}

void tidy_display() {
  TableLoopState& s = table_loop_state;
  if (s.display_state == 1) {
    const PointerHidden hidden;
    table_game().result_marker(s.last_result);
    s.display_state = 2;
  }
  if (s.display_state == 2) {
    const PointerHidden hidden;
    show_bet(s.positions.bx, s.positions.by);
    s.display_state = 0;
  }
}

}  // namespace baize
