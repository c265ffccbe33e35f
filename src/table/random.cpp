/*
 * One file-wide state feeds every draw, so equal seeds replay equal sequences.
 */
#include "table/random.h"

namespace baize {

namespace {
uint32_t g_state = 0;
}

void seed_random(uint16_t seed) {
  g_state = seed;
}

int16_t draw_random() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int16_t>((g_state >> 16) & 0x7FFF);
}

}  // namespace baize
