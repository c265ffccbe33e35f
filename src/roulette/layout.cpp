// SPDX-License-Identifier: MIT
#include "roulette/layout.h"

#include <array>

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

namespace {

// Where a result stands against the numbers grid: its column i (the zeros stand in the column
// before the grid's first) and the rows j_lo..j_hi it lies level with.
struct GridPlace {
  int16_t i, j_lo, j_hi;
};

GridPlace grid_place(const RouletteBand& grid, int16_t result) {
  const auto zeros = static_cast<int16_t>(grid.i_first - 1);
  // 00 beside the top row and the split below it, 0 beside the bottom row and the split above
  // it; both beside the middle row.
  if (result == 1) {
    return {zeros, static_cast<int16_t>(grid.j_first + 1), static_cast<int16_t>(grid.j_first + 2)};
  }
  if (result == 2) {
    return {zeros, static_cast<int16_t>(grid.j_last - 2), static_cast<int16_t>(grid.j_last - 1)};
  }
  // The number n in street (n - 1) / 3, row (n - 1) % 3 counted from the bottom; the streets
  // are every other column from the grid's second, the rows every other cell up from the one
  // above the bottom edge.
  const auto n = static_cast<int16_t>(result - 2);
  const auto street = static_cast<int16_t>((n - 1) / 3);
  const auto row = static_cast<int16_t>((n - 1) % 3);
  const auto j = static_cast<int16_t>(grid.j_last - 1 - 2 * row);
  return {static_cast<int16_t>(grid.i_first + 1 + 2 * street), j, j};
}

// A cell of the numbers grid covers every number it touches: those in its own column and the
// columns either side, level with it or with the cells just above and below it; a cell of the
// top or bottom edge covers the whole of the streets it touches.
bool grid_covers(const RouletteBand& grid, int16_t i, int16_t j, int16_t result) {
  const GridPlace p = grid_place(grid, result);
  if (i < p.i - 1 || i > p.i + 1) return false;
  if (j == grid.j_first || j == grid.j_last) return true;
  return p.j_lo - 1 <= j && j <= p.j_hi + 1;
}

bool band_covers(const RouletteBand& band, int16_t i, int16_t j, int16_t result) {
  const auto n = static_cast<int16_t>(result - 2);  // the number, for results 3..38
  switch (band.cover) {
    case RouletteCover::kNumbersGrid:
      return grid_covers(band, i, j, result);
    case RouletteCover::kDoubleZero:
      return result == 1;
    case RouletteCover::kZeros:
      return result == 1 || result == 2;
    case RouletteCover::kZero:
      return result == 2;
    case RouletteCover::kColumns:
      return n >= 1 && (n - 1) % 3 == 2 - (j - band.j_first);
    case RouletteCover::kDozens:
      return n >= 1 && (n - 1) / 12 == i - band.i_first;
    case RouletteCover::kEvenMoney:
      if (n < 1) return false;
      switch (i - band.i_first) {
        case 0:
          return n <= 18;
        case 1:
          return n % 2 != 0;
        case 2:
          return !is_black_number(n);
        case 3:
          return is_black_number(n);
        case 4:
          return n % 2 == 0;
        default:
          return n >= 19;
      }
  }
  return false;
}

constexpr int kSpotCount = [] {
  int n = 0;
  for (const RouletteBand& b : kRouletteBands)
    n += (b.i_last - b.i_first + 1) * (b.j_last - b.j_first + 1);
  return n;
}();

constexpr std::array<StepTarget, kSpotCount> kSpotTargets = [] {
  std::array<StepTarget, kSpotCount> out{};
  size_t n = 0;
  for (const RouletteBand& b : kRouletteBands) {
    for (auto j = b.j_first; j <= b.j_last; ++j) {
      for (auto i = b.i_first; i <= b.i_last; ++i) {
        out[n++] = {static_cast<int16_t>(b.cell_x(i) + b.chip_dx),
                    static_cast<int16_t>(b.cell_y(j) + b.chip_dy)};
      }
    }
  }
  return out;
}();

}  // namespace

std::span<const StepTarget> roulette_spot_targets() {
  return kSpotTargets;
}

bool roulette_cell_covers(int16_t i, int16_t j, int16_t result) {
  if (result < 1 || result > 38) return false;
  for (const RouletteBand& band : kRouletteBands) {
    if (band.owns(i, j)) return band_covers(band, i, j, result);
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
  const PointerHidden hidden;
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
  return result;
}

}  // namespace baize
