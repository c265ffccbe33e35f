#include "table/table_loop.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/alert_box.h"
#include "dialogs/confirm_box.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/text.h"
#include "table/table_state.h"

namespace baize {

TableLoopState table_loop_state;
TableLoopHooks table_loop_hooks;

namespace {

std::vector<KeyBinding>& bindings() {
  static std::vector<KeyBinding> list = {
      {KEY_CTRL_Q, 0xFFFF, leave_key},
      {KEY_CTRL_L, 0xFFFF, show_limits_box},
  };
  return list;
}

void call(LoopAction action) {
  if (action) action();
}

void show() {
  show_pointer(pointer_x, pointer_y);
}
void hide() {
  hide_pointer(pointer_x, pointer_y);
}

void start_of_loop() {
  TableLoopState& s = table_loop_state;
  show();
  table.chip_colour = 0;
  table.reuse_chip_colour = 0;
  table.last_chip = 0;
  s = TableLoopState{};

  const TableLimits limits = table_limits(table.table_level);
  s.table_min = limits.minimum;
  s.table_max = limits.maximum;

  s.positions = table_positions(table.game_kind);
  if (table.game_kind == GAME_CRAPS) {
    table.point = 0;
    table.come_number.fill(0);
    table.come_stake.fill(0);
    table.come_odds.fill(0);
    table.dontcome_number.fill(0);
    table.dontcome_stake.fill(0);
  }

  table.table_total = 0;
  table.selected_chip = 0;

  hide();
  char text[24];
  std::snprintf(text, sizeof text, "%09ld", static_cast<long>(table.bankroll));
  draw_text(PUT_PSET, s.positions.bx, s.positions.by, text);
  // The die pip of the craps table, for drawing the dice.
  get_image(136, 143, 140, 147, table.pip_picture);
  show();
  call(table_loop_hooks.loop_start);

  // A button still held from before the table showed is let go first.
  do {
    poll_pointer();
    flush_other_keys();
  } while (button_state != 0);
  flush_other_keys();
}

void select_actions() {
  const TablePositions& p = table_loop_state.positions;
  if (p.turn_button.contains(pointer_x, pointer_y)) {
    call(table_loop_hooks.select_turn_button);
  } else if (p.chip_rack.contains(pointer_x, pointer_y)) {
    call(table_loop_hooks.select_chip_rack);
  } else if (p.table_region.contains(pointer_x, pointer_y)) {
    call(table_loop_hooks.select_table);
    if (!mouse_present) button_state = 0;
  }
}

void cancel_actions() {
  if (table_loop_state.positions.table_region.contains(pointer_x, pointer_y)) {
    call(table_loop_hooks.cancel_table);
  }
  if (!mouse_present) button_state = 0;
}

// One pass of the loop; true when the player has confirmed leaving.
bool pass() {
  TableLoopState& s = table_loop_state;
  poll_pointer();
  call(table_loop_hooks.turn_step);
  if (button_state == 0 && peek_other_key() == 0) return false;

  call(table_loop_hooks.tidy_display);

  if (peek_other_key() != 0) {
    const uint16_t key = read_key();
    flush_other_keys();
    act_on_table_key(key);
  }
  if ((button_state & 1) && !s.leave) {
    select_actions();
    release_wait();
  } else if ((button_state & 2) && !s.leave) {
    cancel_actions();
    release_wait();
  }
  if (s.leave) {
    hide();
    return true;
  }
  return false;
}

}  // namespace

TablePositions table_positions(int16_t game_kind) {
  if (game_kind == GAME_ROULETTE) {
    return {244, 11, {2, 2, 77, 41}, {154, 16, 234, 28}, {16, 44, 296, 187}};
  }
  return {36, 176, {129, 130, 186, 168}, {211, 171, 291, 183}, {15, 1, 300, 149}};
}

void bind_table_key(uint16_t code, uint16_t mask, LoopAction action) {
  auto& list = bindings();
  auto same = [&](const KeyBinding& b) { return b.code == code && b.mask == mask; };
  auto it = std::find_if(list.begin(), list.end(), same);
  if (it != list.end()) {
    it->action = action;
  } else {
    list.push_back({code, mask, action});
  }
}

const std::vector<KeyBinding>& table_key_bindings() {
  return bindings();
}

bool act_on_table_key(uint16_t key) {
  for (const KeyBinding& b : bindings()) {
    if ((key & b.mask) == b.code) {
      call(b.action);
      return true;
    }
  }
  return false;
}

void leave_key() {
  table_loop_state.leave = leave_table_confirm();
}

void show_limits_box() {
  const TableLoopState& s = table_loop_state;
  char text[96];
  std::snprintf(text, sizeof text, "[1][| Minimum: $%d | Maximum: $%d | Current: $%d |][Thanks!]",
                s.table_min, s.table_max, table.table_total);
  alert_box(1, text);
}

void release_wait() {
  TableLoopState& s = table_loop_state;
  do {
    poll_pointer();
    if (peek_other_key() != 0) read_key();
    if ((button_state & 3) == 3) s.leave = leave_table_confirm();
  } while (button_state != 0);
}

void table_loop() {
  start_of_loop();
  while (!pass()) {
  }
}

}  // namespace baize
