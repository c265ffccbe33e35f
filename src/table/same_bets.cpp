// SPDX-License-Identifier: MIT
#include "table/same_bets.h"

#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/sound.h"
#include "table/chips.h"
#include "table/table_loop.h"

namespace baize {

namespace {

// Whether the chip may join the table: as a rack chip may, and within the table's maximum.
bool takes(int16_t value) {
  const int32_t total = int32_t{table.table_total} + value;
  return table_takes_chip(value) && total <= table_loop_state.table_max;
}

// Puts one chip of `value` on the cell whose spot answers at (x, y); true when it went down.
bool place_chip(int16_t value, int16_t x, int16_t y) {
  const int16_t k = rack_index_of_value(value);
  if (k < 0 || !takes(value)) return false;
  // The spot routine hides the pointer where it stands and shows it again: the pointer is
  // hidden already (at its own place), so a software pointer must neither be put back over
  // the spot nor drawn there. The picture it would put back is the spot's own.
  const int16_t at_x = pointer.pointer_x, at_y = pointer.pointer_y;
  const bool carried = pointer.chip_carried;
  pointer.pointer_x = x;
  pointer.pointer_y = y;
  if (!pointer.mouse_present) {
    pointer.chip_carried = true;
    get_image(x, y, static_cast<int16_t>(x + 9), static_cast<int16_t>(y + 15),
              pointer.pointer_save);
  }
  capture_rack_chip(k);
  table.hand.selected_chip = value;
  table.hand.carried_stake = 0;
  const bool placed = spot_action(SPOT_PLACE) != 0;
  pointer.pointer_x = at_x;
  pointer.pointer_y = at_y;
  pointer.chip_carried = carried;
  if (placed) table.table_total = static_cast<int16_t>(table.table_total + value);
  return placed;
}

}  // namespace

void note_turn_layout() {
  table_loop_state.turn_layout = table.StakeGrid;
}

void note_placement(const Grid& before) {
  TableLoopState& s = table_loop_state;
  for (int i = 0; i < kGridI; ++i) {
    for (int j = 0; j < kGridJ; ++j) {
      if (table.StakeGrid[i][j] <= before[i][j]) continue;
      s.spot_x1[i][j] = static_cast<int16_t>(pointer.pointer_x + 1);
      s.spot_y[i][j] = pointer.pointer_y;
    }
  }
}

void same_bets_key() {
  TableLoopState& s = table_loop_state;
  bool any = false;
  {
    const PointerHidden hidden;
    const int16_t selected = table.hand.selected_chip;
    for (int i = 0; i < kGridI; ++i) {
      for (int j = 0; j < kGridJ; ++j) {
        if (s.spot_x1[i][j] == 0) continue;
        const auto x = static_cast<int16_t>(s.spot_x1[i][j] - 1);
        const int16_t y = s.spot_y[i][j];
        int32_t missing = int32_t{s.turn_layout[i][j]} - table.StakeGrid[i][j];
        for (int c = kRackChips - 1; c >= 0 && missing > 0; --c) {
          const int16_t value = kChipValues[c];
          while (missing >= value) {
            missing -= value;
            if (place_chip(value, x, y)) any = true;
          }
        }
      }
    }
    table.hand.selected_chip = selected;
    if (any) show_bet(table_loop_state.positions.bx, table_loop_state.positions.by);
  }
  if (any) beep();
}

}  // namespace baize
