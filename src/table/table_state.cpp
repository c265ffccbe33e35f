#include "table/table_state.h"

namespace baize {

TableState table;

TableLimits table_limits(int16_t table_level) {
  if (table_level <= 1) return {5, 100};
  if (table_level == 2) return {15, 250};
  return {25, 500};
}

void reset_table_state() {
  table = TableState{};
}

}  // namespace baize
