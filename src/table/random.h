// SPDX-License-Identifier: MIT
// The game's random generator: state = state x 214013 + 2531011 (mod 2^32); each draw returns
// bits 16..30 of the new state (0..32767). Seeding sets the state to a 16-bit value.
#pragma once

#include <cstdint>

namespace baize {

// The generator's state.
struct RandomState {
  uint32_t state = 0;

  bool operator==(const RandomState&) const = default;
};
extern RandomState& random_state;  // game_state.random (startup/game_state.h)

void seed_random(uint16_t seed);
int16_t draw_random();

}  // namespace baize
