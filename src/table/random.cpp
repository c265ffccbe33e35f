// SPDX-License-Identifier: MIT
#include "table/random.h"

namespace baize {

void seed_random(uint16_t seed) {
  random_state.state = seed;
}

int16_t draw_random() {
  random_state.state = random_state.state * 214013u + 2531011u;
  // The mask keeps the draw non-negative; after seed 1 the state is 2745024 and the draw 41.
  return static_cast<int16_t>((random_state.state >> 16) & 0x7FFF);
}

}  // namespace baize
