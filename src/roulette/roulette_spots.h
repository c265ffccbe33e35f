// SPDX-License-Identifier: MIT
// Where the roulette layout's bets lie: bands of equal cells, each with the rectangle where the
// pointer selects its spots (inclusive), how a point finds its StakeGrid cell and where a
// spot's chip stands. The spot routine, the settlement and the artwork builder all go by this
// one table.
//
// Cells (i, j): i runs across the layout from left to right (0 the zeros, 1..24 the numbers
// grid, 25 the columns), j from top to bottom (0..6 the numbers grid, 7 the dozens, 8 the
// even-money bets).
#pragma once

#include <cstdint>

#include "presentation/rect.h"

namespace baize {

// What the bets of a band's cells cover.
enum class RouletteCover : int16_t {
  kNumbersGrid,  // a cell covers the numbers beside it (see roulette_cell_covers)
  kDoubleZero,   // 00
  kZeros,        // 0 and 00
  kZero,         // 0
  kColumns,      // cell j: the row of the numbers grid level with it
  kDozens,       // cell i: the (i + 1)-th twelve numbers
  kEvenMoney,    // cells 0..5: 1-18, odd, red, black, even, 19-36
};

struct RouletteBand {
  Rect rect;
  // The cell under (x, y) is (i_first + (x - x0) / w, j_first + (y - y0) / h).
  int16_t x0, w, y0, h;
  // The band's cells. A point whose i comes out past i_last is no spot, and no later band is
  // tried (the dead strip at the right end of the numbers grid).
  int16_t i_first, i_last, j_first, j_last;
  // A chip's centre from the corner of its cell, (x0 + w (i - i_first), y0 + h (j - j_first)).
  int16_t chip_dx, chip_dy;
  RouletteCover cover;

  constexpr bool owns(int16_t i, int16_t j) const {
    return i_first <= i && i <= i_last && j_first <= j && j <= j_last;
  }
  // The corner of cell (i, j).
  constexpr int16_t cell_x(int16_t i) const { return static_cast<int16_t>(x0 + w * (i - i_first)); }
  constexpr int16_t cell_y(int16_t j) const { return static_cast<int16_t>(y0 + h * (j - j_first)); }
  // Where the pointer selects cell (i, j): its share of the band's rectangle.
  constexpr Rect cell_rect(int16_t i, int16_t j) const {
    const int16_t left = cell_x(i), top = cell_y(j);
    const auto right = static_cast<int16_t>(left + w - 1);
    const auto bottom = static_cast<int16_t>(top + h - 1);
    return {left > rect.left ? left : rect.left, top > rect.top ? top : rect.top,
            right < rect.right ? right : rect.right, bottom < rect.bottom ? bottom : rect.bottom};
  }
};

// In the order the settlement visits the spots, band by band, each band row by row (j outer,
// i inner). No two rectangles overlap, so the order decides no hit test: the first band whose
// rectangle holds a point decides it.
inline constexpr RouletteBand kRouletteBands[] = {
    {{34, 45, 275, 153}, 34, 10, 45, 17, 1, 24, 0, 6, 2, 4, RouletteCover::kNumbersGrid},
    {{16, 50, 33, 89}, 16, 18, 50, 40, 0, 0, 0, 0, 10, 24, RouletteCover::kDoubleZero},
    {{16, 90, 33, 109}, 16, 18, 90, 20, 0, 0, 1, 1, 10, 9, RouletteCover::kZeros},
    {{16, 110, 33, 150}, 16, 18, 110, 41, 0, 0, 2, 2, 10, 14, RouletteCover::kZero},
    {{279, 50, 295, 150}, 279, 17, 50, 34, 25, 25, 0, 2, 7, 17, RouletteCover::kColumns},
    {{37, 154, 275, 168}, 37, 80, 154, 15, 0, 2, 7, 7, 39, 7, RouletteCover::kDozens},
    {{37, 170, 275, 186}, 36, 40, 170, 17, 0, 5, 8, 8, 20, 8, RouletteCover::kEvenMoney},
};

}  // namespace baize
