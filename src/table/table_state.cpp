// SPDX-License-Identifier: MIT
#include "table/table_state.h"

#include "table/table_game.h"

namespace baize {

TableLimits table_limits(int16_t table_level) {
  // A zeroed table_level of 0 lands here too, giving 5 to 100.
  if (table_level <= 1) return {5, 100};
  if (table_level == 2) return {15, 250};
  return {25, 500};
}

const TableGame& table_game() {
  // table.game starts null, so it must be set before the first call.
  return *table.game;
}

}  // namespace baize
