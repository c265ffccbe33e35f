// SPDX-License-Identifier: MIT
#include "table/leave_table.h"

#include "dialogs/confirm_box.h"
#include "table/table_game.h"

namespace baize {

// The question comes from the game's TableGame description, so no game is named here.
int16_t leave_table_confirm() {
  return confirm_box(table_game().leave_question);
}

}  // namespace baize
