#include "roulette/layout.h"

#include "presentation/pointer.h"
#include "roulette/payoff_info.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize {

bool is_black_number(int16_t n) {
  for (int16_t b : BLACK_NUMBERS) {
    if (b == n) return true;
  }
  return false;
}

bool find_roulette_cell(int16_t x, int16_t y, int16_t& i, int16_t& j) {
  if (x >= 34 && x <= 275 && y >= 45 && y <= 153) {
    i = static_cast<int16_t>((x + 6) / 10 - 3);
    j = static_cast<int16_t>((y + 6) / 17 - 3);
    return i <= 24;  // i = 25 here is the dead strip: no spot, and no later region is tried
  }
  if (x >= 16 && x <= 33 && y >= 50 && y <= 150) {
    i = 0;
    j = y <= 89 ? 0 : (y <= 109 ? 1 : 2);
    return true;
  }
  if (x >= 37 && x <= 275 && y >= 154 && y <= 168) {
    i = static_cast<int16_t>((x - 37) / 80);
    j = 7;
    return true;
  }
  if (x >= 37 && x <= 275 && y >= 170 && y <= 186) {
    i = static_cast<int16_t>((x - 36) / 40);
    j = 8;
    return true;
  }
  if (x >= 279 && x <= 295 && y >= 50 && y <= 150) {
    i = 25;
    j = static_cast<int16_t>((y - 50) / 34);
    return true;
  }
  return false;
}

bool is_roulette_spot(int16_t i, int16_t j) {
  if (j >= 0 && j <= 6 && i >= 1 && i <= 24) return true;
  if (i == 0 && j >= 0 && j <= 2) return true;
  if (j == 7 && i >= 0 && i <= 2) return true;
  if (j == 8 && i >= 0 && i <= 5) return true;
  return i == 25 && j >= 0 && j <= 2;
}

void roulette_chip_position(int16_t i, int16_t j, int16_t& x, int16_t& y) {
  if (j == 7) {
    x = static_cast<int16_t>(80 * i + 76);
    y = 161;
  } else if (j == 8) {
    x = static_cast<int16_t>(40 * i + 56);
    y = 178;
  } else if (i == 25) {
    x = 286;
    y = static_cast<int16_t>(34 * j + 67);
  } else if (i == 0) {
    x = 26;
    y = static_cast<int16_t>(74 + 25 * j);
  } else {
    x = static_cast<int16_t>(10 * i + 26);
    y = static_cast<int16_t>(17 * j + 49);
  }
}

int16_t roulette_spot_action(int16_t action) {
  hide_pointer(pointer.pointer_x, pointer.pointer_y);
  int16_t result = 0;
  int16_t i = 0;
  int16_t j = 0;
  if (find_roulette_cell(pointer.pointer_x, pointer.pointer_y, i, j)) {
    if (action == SPOT_PAYOFF_INFO) {
      roulette_payoff_info(i, j);
    } else {
      int16_t x = 0;
      int16_t y = 0;
      roulette_chip_position(i, j, x, y);
      result = stake_spot_action(action, x, y, i, j);
    }
  }
  show_pointer(pointer.pointer_x, pointer.pointer_y);
  return result;
}

}  // namespace baize
