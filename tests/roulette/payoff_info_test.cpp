// SPDX-License-Identifier: MIT
#include "roulette/payoff_info.h"

#include <gtest/gtest.h>

#include "roulette/roulette_bets.h"

namespace baize::test {
namespace {

// Cell (10, 3) is the number 14, so a stake of 10 pays 10 * 35 = 350. The full string is compared,
// spaces included.
TEST(RoulettePayoffInfo, TheWholeMessageForTenOnANumber) {
  EXPECT_EQ(roulette_payoff_message(10, 3, 10),
            "[2][|Payoff 35:1, True Odds 37:1|The House Advantage is 5.26%|    Your bet pays  "
            "350.|][Thanks!]");
}

// Winnings leave out the returned stake and are padded with zeros to at least three digits: 5 at
// 1:1 gives 005, 10 at 6:1 gives 060. True odds are the numbers not covered, out of 38, to those
// covered, rounded to one decimal: a dozen has 26 / 12, shown as 2.2.
TEST(RoulettePayoffInfo, Messages) {
  struct Case {
    int16_t i, j, stake;
    const char* message;
  };
  const Case cases[] = {
      {1, 7, 0,
       "[2][|Payoff 2:1, True Odds 2.2:1|The House Advantage is 5.26%|No bet placed.|][Thanks!]"},
      {2, 8, 5,
       "[2][|Payoff 1:1, True Odds 1.1:1|The House Advantage is 5.26%|    Your bet pays  "
       "005.|][Thanks!]"},
      {24, 1, 500,
       "[2][|Payoff 35:1, True Odds 37:1|The House Advantage is 5.26%|    Your bet pays  "
       "17500.|][Thanks!]"},
      {1, 0, 10,
       "[2][|Payoff 6:1, True Odds 6.6:1|The House Advantage is 7.89%|    Your bet pays  "
       "060.|][Thanks!]"},
      {0, 0, 0,
       "[2][|Payoff 35:1, True Odds 37:1|The House Advantage is 5.26%|No bet placed.|][Thanks!]"},
      {0, 2, 1,
       "[2][|Payoff 35:1, True Odds 37:1|The House Advantage is 5.26%|    Your bet pays  "
       "035.|][Thanks!]"},
      {0, 1, 0,
       "[2][|Payoff 17:1, True Odds 18:1|The House Advantage is 5.26%|No bet placed.|][Thanks!]"},
      {11, 0, 3,
       "[2][|Payoff 5:1, True Odds 5.3:1|The House Advantage is 5.26%|    Your bet pays  "
       "015.|][Thanks!]"},
      {11, 2, 0,
       "[2][|Payoff 8:1, True Odds 8.5:1|The House Advantage is 5.26%|No bet placed.|][Thanks!]"},
      {1, 3, 0,
       "[2][|Payoff 11:1, True Odds 11.7:1|The House Advantage is 5.26%|No bet placed.|]"
       "[Thanks!]"},
      {25, 2, 0,
       "[2][|Payoff 2:1, True Odds 2.2:1|The House Advantage is 5.26%|No bet placed.|][Thanks!]"},
      // A stake larger than any table allows is still shown in full.
      {24, 1, 20000,
       "[2][|Payoff 35:1, True Odds 37:1|The House Advantage is 5.26%|    Your bet pays  "
       "700000.|][Thanks!]"},
  };
  // The last case, 20000 * 35 = 700000, needs a product wider than the 16 bits of the stake.
  for (const Case& c : cases) {
    EXPECT_EQ(roulette_payoff_message(c.i, c.j, c.stake), c.message) << c.i << "," << c.j;
  }
}

TEST(RoulettePayoffInfo, EverySpotShowsItsBetsMultiplierAndOnlyFiveNumbersShowTheHigherEdge) {
  for (const Bet& b : roulette_bets()) {
    const auto i = static_cast<int16_t>(b.i), j = static_cast<int16_t>(b.j);
    EXPECT_EQ(roulette_multiplier(i, j), b.multiplier) << b.i << "," << b.j;
    const std::string message = roulette_payoff_message(i, j, 0);
    // The two cells for 0, 00, 1, 2 and 3 pay 6:1, so 7 * 5 = 35 of 38 units come back and the
    // house keeps 3 / 38 = 7.89%. The other bets return 36 of 38, an edge of 5.26%.
    const bool five_number = b.numbers.size() == 5;
    EXPECT_EQ(message.find("7.89%") != std::string::npos, five_number) << b.i << "," << b.j;
    // Position 0 means that the message has to start with this text.
    EXPECT_EQ(message.find("[2][|Payoff " + std::to_string(b.multiplier) + ":1, True Odds "), 0u)
        << message;
  }
}

}  // namespace
}  // namespace baize::test
