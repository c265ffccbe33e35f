// SPDX-License-Identifier: MIT
// The points the arrow keys step the pointer between at the table.

#include <string>

#include "machine/machine.h"
#include "presentation/pointer.h"
#include "table/chips.h"
#include "table/table_game.h"
#include "table/table_state.h"

namespace baize {

namespace {

// What the pointer has stepped onto, for the hosts' spoken table: a rack chip, the turn button
// or the game's bet spot with the stake on it.
void table_step_said(const void*, int16_t x, int16_t y) {
  const TableGame& game = table_game();
  EventLine line("pointer");
  for (int16_t k = 0; k < kRackChips; ++k) {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    rack_chip_rect(k, x1, y1, x2, y2);
    if (x1 <= x && x <= x2 && y1 <= y && y <= y2) {
      machine().events.note(line.text("spot", std::to_string(kChipValues[k]) + " chip"));
      return;
    }
  }
  const Region& button = game.positions.turn_button;
  if (button.left <= x && x <= button.right && button.top <= y && y <= button.bottom) {
    machine().events.note(
        line.text("spot", game.kind == GAME_CRAPS ? "roll button" : "spin button"));
    return;
  }
  std::string name;
  int32_t stake = 0;
  if (game.spot_words && game.spot_words(x, y, name, stake)) {
    machine().events.note(line.text("spot", name).number("stake", stake));
  }
}

}  // namespace

void note_spot_stake() {
  if (!table_spoken()) return;
  const TableGame& game = table_game();
  std::string name;
  int32_t stake = 0;
  EventLine line("placed");
  if (game.spot_words && game.spot_words(pointer.pointer_x, pointer.pointer_y, name, stake)) {
    line.text("spot", name).number("stake", stake);
  }
  machine().events.note(line.number("total", table.table_total));
}

StepTargets table_step_targets() {
  const TableGame& game = table_game();
  StepTargets targets;
  targets.said = table_step_said;
  if (game.spot_targets) targets.table = game.spot_targets();
  for (int16_t k = 0; k < kRackChips; ++k) {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    rack_chip_rect(k, x1, y1, x2, y2);
    targets.add(static_cast<int16_t>((x1 + x2) / 2), static_cast<int16_t>((y1 + y2) / 2));
  }
  const Region& button = game.positions.turn_button;
  targets.add(static_cast<int16_t>((button.left + button.right) / 2),
              static_cast<int16_t>((button.top + button.bottom) / 2));
  return targets;
}

}  // namespace baize
