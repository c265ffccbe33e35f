// SPDX-License-Identifier: MIT
#include "table/table_loop.h"

#include <cstdio>

#include "dialogs/alert_box.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/sound.h"
#include "presentation/text.h"
#include "table/chips.h"
#include "table/help_box.h"
#include "table/leave_table.h"
#include "table/same_bets.h"
#include "table/table_game.h"
#include "table/table_state.h"

namespace baize {

namespace {

constexpr KeyBinding kBindings[] = {
    {KEY_CTRL_Q, 0xFFFF, leave_key},
    {KEY_CTRL_S, 0xFFFF, turn_key},
    {KEY_CTRL_O, 0xFFFF, payoff_info_key},
    {KEY_CTRL_L, 0xFFFF, show_limits_box},
    {KEY_CTRL_R, 0xFFFF, results_screen},
    {KEY_CTRL_V, 0xFFFF, value_key},
    {KEY_CHAR_B, KEY_CHAR_MASK, repeat_chip_key},
    {KEY_CHAR_b, KEY_CHAR_MASK, repeat_chip_key},
    // The port's own keys.
    {KEY_F1, 0xFFFF, help_box},
    {KEY_CHAR_QUESTION, KEY_CHAR_MASK, help_box},
    {KEY_CTRL_B, 0xFFFF, same_bets_key},
};

const TablePositions& positions() {
  return table_loop_state.positions;
}

int16_t add16(int16_t a, int16_t b) {
  return static_cast<int16_t>(a + b);
}

// The bet line, redrawn with the pointer out of the way.
void redraw_bet_line() {
  const PointerHidden hidden;
  show_bet(positions().bx, positions().by);
}

void start_of_loop() {
  TableLoopState& s = table_loop_state;
  show_pointer();
  table.hand.chip_colour = 0;
  table.hand.last_chip = 0;
  s = TableLoopState{};

  const TableLimits limits = table_limits(table.table_level);
  s.table_min = limits.minimum;
  s.table_max = limits.maximum;

  s.positions = table_game().positions;
  pointer.step_targets = table_step_targets();
  if (table_game().start) table_game().start();

  table.table_total = 0;
  table.hand.selected_chip = 0;

  {
    const PointerHidden hidden;
    char text[24];
    std::snprintf(text, sizeof text, "%09ld", static_cast<long>(table.bankroll));
    draw_text(PUT_PSET, s.positions.bx, s.positions.by, text);
    // The die pip of the craps table, for drawing the dice.
    get_image(136, 143, 140, 147, table.pictures.pip_picture);
  }

  // A button still held from before the table showed is let go first.
  do {
    poll_pointer();
    flush_other_keys();
  } while (pointer.button_state != 0);
  flush_other_keys();
}

void select_actions() {
  const TablePositions& p = positions();
  if (p.turn_button.strictly_contains(pointer.pointer_x, pointer.pointer_y)) {
    select_turn_button();
  } else if (p.chip_rack.strictly_contains(pointer.pointer_x, pointer.pointer_y)) {
    select_chip_rack();
  } else if (p.table_region.strictly_contains(pointer.pointer_x, pointer.pointer_y)) {
    select_table();
    if (!pointer.mouse_present || pointer.enter_held) pointer.button_state = 0;
  }
}

void cancel_actions() {
  if (positions().table_region.strictly_contains(pointer.pointer_x, pointer.pointer_y)) {
    cancel_table();
  }
  if (!pointer.mouse_present) pointer.button_state = 0;
}

// One pass of the loop; true when the player has confirmed leaving.
bool pass() {
  TableLoopState& s = table_loop_state;
  poll_pointer();
  if (s.turn_requested) requested_turn();
  if (pointer.button_state == 0 && peek_other_key() == 0) return false;

  tidy_display();

  if (peek_other_key() != 0) {
    const uint16_t key = read_key();
    flush_other_keys();
    act_on_table_key(key);
  }
  if ((pointer.button_state & 1) && !s.leave) {
    select_actions();
    release_wait();
  } else if ((pointer.button_state & 2) && !s.leave) {
    cancel_actions();
    release_wait();
  }
  if (s.leave) {
    hide_pointer();
    return true;
  }
  return false;
}

}  // namespace

// Whether a chip of `value` may join the table: the bankroll covers it together with what lies
// on the table already (the 16-bit sum taken with its sign), and the table total stays within
// 32,767. A chip from the rack, one repeated with B and the same bets again are refused alike.
bool table_takes_chip(int16_t value) {
  const int16_t with_chip = add16(value, table.table_total);
  return static_cast<int32_t>(with_chip) <= table.bankroll && stake_fits(table.table_total, value);
}

std::span<const KeyBinding> table_key_bindings() {
  return kBindings;
}

bool act_on_table_key(uint16_t key) {
  for (const KeyBinding& b : kBindings) {
    if ((key & b.mask) == b.code) {
      b.action();
      return true;
    }
  }
  return false;
}

// --- Key actions ----------------------------------------------------------------------------

void leave_key() {
  table_loop_state.leave = leave_table_confirm();
}

void turn_key() {
  table_loop_state.turn_requested = 1;
}

void payoff_info_key() {
  spot_action(SPOT_PAYOFF_INFO);
  release_after_box();
}

void show_limits_box() {
  const TableLoopState& s = table_loop_state;
  char text[96];
  std::snprintf(text, sizeof text, "[1][| Minimum: $%d | Maximum: $%d | Current: $%d |][Thanks!]",
                s.table_min, s.table_max, table.table_total);
  table_box(text);
}

void value_key() {
  char text[64];
  if (positions().chip_rack.strictly_contains(pointer.pointer_x, pointer.pointer_y)) {
    table.hand.selected_chip = pick_rack_chip();
    if (table.hand.selected_chip != 0) {
      std::snprintf(text, sizeof text, "[1][|Chip value is %d|][Thanks]", table.hand.selected_chip);
      table_box(text);
    }
    return;
  }
  spot_action(SPOT_QUERY);
  release_after_box();  // a craps number box shows its bets in a box of its own
  if (table.hand.carried_stake != 0) {
    std::snprintf(text, sizeof text, "[1][|Bet value is %d|][Thanks]", table.hand.carried_stake);
    table.hand.carried_stake = 0;
    table_box(text);
  }
}

void repeat_chip_key() {
  const int16_t k = rack_index_of_value(table.hand.last_chip);
  if (k < 0) return;  // no chip put down yet
  if (!table_takes_chip(table.hand.last_chip)) return;
  {
    const PointerHidden hidden;
    capture_rack_chip(k);
  }
  table.hand.selected_chip = table.hand.last_chip;
  if (spot_action(SPOT_PLACE) != 0) {
    const PointerHidden hidden;
    table.table_total = add16(table.table_total, table.hand.last_chip);
    beep();
    show_bet(positions().bx, positions().by);
    note_spot_stake();
  }
}

// --- Select and cancel actions --------------------------------------------------------------

void select_turn_button() {
  table_loop_state.turn_requested = 1;
}

void select_chip_rack() {
  table.hand.selected_chip = pick_rack_chip();
  if (table.hand.selected_chip == 0) return;
  if (!table_takes_chip(table.hand.selected_chip)) return;
  carry_chip();
  if (!pointer.mouse_present) pointer.button_state = 0;
  if (spot_action(SPOT_PLACE) != 0) {
    table.table_total = add16(table.table_total, table.hand.selected_chip);
    beep();
    table.hand.last_chip = table.hand.selected_chip;
    redraw_bet_line();
    note_spot_stake();
  }
  // A chip dropped where no spot takes it is simply gone.
}

void select_table() {
  if (spot_action(SPOT_PICK_UP) == 0) return;  // no stack here
  carry_chip();
  spot_action(SPOT_PLACE);
  if (table.hand.carried_stake != 0) {
    // Dropped where no spot takes it: the stack leaves the table.
    table.table_total = static_cast<int16_t>(table.table_total - table.hand.carried_stake);
    table.hand.carried_stake = 0;
    redraw_bet_line();
  } else {
    beep();
  }
  note_spot_stake();
}

void cancel_table() {
  spot_action(SPOT_REMOVE);
  if (table.hand.carried_stake != 0) {
    // The stake goes back to the player; the bankroll never held it apart.
    table.table_total = static_cast<int16_t>(table.table_total - table.hand.carried_stake);
    table.hand.carried_stake = 0;
    redraw_bet_line();
    note_spot_stake();
  }
}

void release_after_box() {
  if (!pointer.mouse_present) return;
  int16_t buttons = 0, x = 0, y = 0;
  do {
    mouse_get_state(buttons, x, y);
  } while (buttons != 0);
}

void table_box(const char* alert) {
  alert_box(1, alert);
  release_after_box();
}

void release_wait() {
  TableLoopState& s = table_loop_state;
  do {
    poll_pointer();
    if (peek_other_key() != 0) read_key();
    if ((pointer.button_state & 3) == 3) s.leave = leave_table_confirm();
  } while (pointer.button_state != 0);
}

void table_loop() {
  machine().context.screen = PlayScreen::kTable;
  start_of_loop();
  while (!pass()) {
  }
}

}  // namespace baize
