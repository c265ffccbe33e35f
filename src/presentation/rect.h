// SPDX-License-Identifier: MIT
// A screen rectangle by its edge coordinates. Whether a point on an edge is inside depends on
// who asks, so the two tests are named: the table loop's regions take only the points between
// their edges, the layouts and the boxes take their edges too.
#pragma once

#include <cstdint>

namespace baize {

struct Rect {
  int16_t left, top, right, bottom;

  // left < x < right and top < y < bottom.
  constexpr bool strictly_contains(int16_t x, int16_t y) const {
    return left < x && x < right && top < y && y < bottom;
  }
  // left <= x <= right and top <= y <= bottom.
  constexpr bool contains_inclusive(int16_t x, int16_t y) const {
    return left <= x && x <= right && top <= y && y <= bottom;
  }

  bool operator==(const Rect&) const = default;
};

}  // namespace baize
