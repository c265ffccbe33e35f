/*
 * Maps a screen point to a bet cell, and a cell to its chip's centre, by walking one band table,
 * so hit testing and chip drawing agree. The spot routine finds the cell under the pointer, then
 * passes it to the payoff box or, with its chip position, to the chip code.
 */
#include "roulette/layout.h"

#include "presentation/pointer.h"
#include "roulette/payoff_info.h"
#include "roulette/roulette_spots.h"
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
  for (const RouletteBand& band : kRouletteBands) {
    if (!band.rect.contains_inclusive(x, y)) continue;
    // Point (60, 70) in the numbers grid gives i = 1 + 26 / 10 = 3 and j = 0 + 25 / 17 = 1.
    i = static_cast<int16_t>(band.i_first + (x - band.x0) / band.w);
    j = static_cast<int16_t>(band.j_first + (y - band.y0) / band.h);
    // At x = 274 the numbers grid yields i = 25, a column's index, so this must fail although i
    // and j are already written.
    return i <= band.i_last;
  }
  return false;
}

bool is_roulette_spot(int16_t i, int16_t j) {
  for (const RouletteBand& band : kRouletteBands) {
    if (band.owns(i, j)) return true;
  }
  return false;
}

void roulette_chip_position(int16_t i, int16_t j, int16_t& x, int16_t& y) {
  for (const RouletteBand& band : kRouletteBands) {
    if (band.owns(i, j)) {
      x = static_cast<int16_t>(band.cell_x(i) + band.chip_dx);
      y = static_cast<int16_t>(band.cell_y(j) + band.chip_dy);
      return;
    }
  }
  x = y = 0;  // not a spot
}

int16_t roulette_spot_action(SpotAction action) {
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
