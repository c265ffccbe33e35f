// The points the arrow keys step the pointer between at the table.

#include "presentation/pointer.h"
#include "table/chips.h"
#include "table/table_game.h"

namespace baize {

StepTargets table_step_targets() {
  const TableGame& game = table_game();
  StepTargets targets;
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
