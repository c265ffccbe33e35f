// SPDX-License-Identifier: MIT
// The game's random numbers, held against sequences worked out by hand from the generator's
// rule (state = state x 214013 + 2531011 mod 2^32, a draw is bits 16..30 of the new state) and
// the wheel's draw (r mod 64, drawn again while 38 or more, plus 1).
#include "table/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "roulette/wheel_spin.h"

namespace baize::test {
namespace {

struct DrawCase {
  uint16_t seed;
  std::vector<int> draws;
};

TEST(RandomDraws, EachSeedGivesItsSequence) {
  const DrawCase cases[] = {
      {0, {38, 7719, 21238, 2437, 8855, 11797}},
      {1, {41, 18467, 6334, 26500, 19169, 15724}},
      {65535, {17440, 23604, 14611, 31702, 3417, 22935}},
      // The states behind the first, fifth and sixth draws have bit 31 set; it is not drawn.
      {11806, {5824, 25709, 30798, 28127, 16832, 4050}},
      {8768, {28671, 8978, 23253, 29187, 7363, 2196}},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.seed);
    seed_random(c.seed);
    std::vector<int> got;
    for (size_t n = 0; n < c.draws.size(); ++n) got.push_back(draw_random());
    EXPECT_EQ(got, c.draws);
  }
}

TEST(RandomDraws, ReseedingStartsTheSequenceAgain) {
  seed_random(1);
  draw_random();
  draw_random();
  seed_random(1);
  EXPECT_EQ(draw_random(), 41);
}

// Seed 0 first draws 38 and 39 (mod 64), both thrown away; seed 1 throws away 41, 62, 44, 46,
// 49, 49, 59, 41, 43, 51 and 38 on its way to eight results.
TEST(RandomDraws, TheWheelThrowsAwayDrawsAboveItsNumbers) {
  const DrawCase cases[] = {
      {0, {6, 24, 22, 30, 19, 21, 30, 5}},
      {1, {36, 5, 34, 23, 19, 17, 10, 28}},
      {11806, {1, 15, 32, 1, 19, 26, 20, 38}},
      {8768, {19, 22, 4, 4, 21, 32, 11, 3}},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.seed);
    seed_random(c.seed);
    std::vector<int> got;
    for (size_t n = 0; n < c.draws.size(); ++n) got.push_back(draw_wheel_result());
    EXPECT_EQ(got, c.draws);
  }
}

}  // namespace
}  // namespace baize::test
