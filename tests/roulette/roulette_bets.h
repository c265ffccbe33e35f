// SPDX-License-Identifier: MIT
// The roulette layout's bets, stated once as data from the layout's bet kinds: for every spot
// its cell, its payout multiplier and the numbers it covers. The tests hold the code against
// this statement; nothing here calls the code under test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace baize::test {

// Numbers: 1..36, with 0 for zero and 37 for double zero.
inline constexpr int kZero = 0;
inline constexpr int kDoubleZero = 37;

inline int result_code(int number) {
  if (number == kDoubleZero) return 1;
  if (number == kZero) return 2;
  return number + 2;
}

struct Bet {
  int i, j;
  int multiplier;
  std::set<int> numbers;
};

inline bool is_black(int n) {
  static const std::set<int> black = {2,  4,  6,  8,  10, 11, 13, 15, 17,
                                      20, 22, 24, 26, 28, 29, 31, 33, 35};
  return black.count(n) != 0;
}

inline std::vector<Bet> roulette_bets() {
  std::vector<Bet> bets;
  auto range = [](int from, int to) {
    std::set<int> s;
    for (int n = from; n <= to; ++n) s.insert(n);
    return s;
  };
  auto where = [&range](auto keep) {
    std::set<int> s;
    for (int n : range(1, 36)) {
      if (keep(n)) s.insert(n);
    }
    return s;
  };
  // The zeros.
  bets.push_back({0, 0, 35, {kDoubleZero}});
  bets.push_back({0, 1, 17, {kZero, kDoubleZero}});
  bets.push_back({0, 2, 35, {kZero}});
  // The line between the zeros and the first street.
  bets.push_back({1, 0, 6, {kZero, kDoubleZero, 1, 2, 3}});
  bets.push_back({1, 6, 6, {kZero, kDoubleZero, 1, 2, 3}});
  bets.push_back({1, 1, 17, {kDoubleZero, 3}});
  bets.push_back({1, 5, 17, {kZero, 1}});
  bets.push_back({1, 2, 11, {kDoubleZero, 3, 2}});
  bets.push_back({1, 3, 11, {kZero, kDoubleZero, 2}});
  bets.push_back({1, 4, 11, {kZero, 2, 1}});
  // The streets: top row 3s + 3, middle 3s + 2, bottom 3s + 1.
  for (int s = 0; s < 12; ++s) {
    const int i = 2 * s + 2, b = 3 * s + 1, m = 3 * s + 2, t = 3 * s + 3;
    bets.push_back({i, 1, 35, {t}});
    bets.push_back({i, 3, 35, {m}});
    bets.push_back({i, 5, 35, {b}});
    bets.push_back({i, 2, 17, {t, m}});
    bets.push_back({i, 4, 17, {m, b}});
    bets.push_back({i, 0, 11, {b, m, t}});
    bets.push_back({i, 6, 11, {b, m, t}});
  }
  // The lines between two streets.
  for (int s = 0; s < 11; ++s) {
    const int i = 2 * s + 3, b = 3 * s + 1;
    bets.push_back({i, 1, 17, {b + 2, b + 5}});
    bets.push_back({i, 3, 17, {b + 1, b + 4}});
    bets.push_back({i, 5, 17, {b, b + 3}});
    bets.push_back({i, 2, 8, {b + 1, b + 2, b + 4, b + 5}});
    bets.push_back({i, 4, 8, {b, b + 1, b + 3, b + 4}});
    bets.push_back({i, 0, 5, range(b, b + 5)});
    bets.push_back({i, 6, 5, range(b, b + 5)});
  }
  // The outside bets.
  for (int d = 0; d < 3; ++d) bets.push_back({d, 7, 2, range(12 * d + 1, 12 * d + 12)});
  bets.push_back({0, 8, 1, range(1, 18)});
  bets.push_back({1, 8, 1, where([](int n) { return n % 2 == 1; })});
  bets.push_back({2, 8, 1, where([](int n) { return !is_black(n); })});
  bets.push_back({3, 8, 1, where([](int n) { return is_black(n); })});
  bets.push_back({4, 8, 1, where([](int n) { return n % 2 == 0; })});
  bets.push_back({5, 8, 1, range(19, 36)});
  bets.push_back({25, 0, 2, where([](int n) { return n % 3 == 0; })});
  bets.push_back({25, 1, 2, where([](int n) { return n % 3 == 2; })});
  bets.push_back({25, 2, 2, where([](int n) { return n % 3 == 1; })});
  return bets;
}

// The point where a spot's chips are drawn (the chip's centre), as the layout places it: the
// numbers grid every 10 pixels across from x 36 and every 17 down from y 49, the zeros at x 26,
// the dozens every 80 from x 76, the even-money bets every 40 from x 56, the columns at x 286
// every 34 from y 67.
inline std::pair<int, int> chip_centre(int i, int j) {
  if (j == 7) return {80 * i + 76, 161};
  if (j == 8) return {40 * i + 56, 178};
  if (i == 0) return {26, 74 + 25 * j};
  if (i == 25) return {286, 34 * j + 67};
  return {10 * i + 26, 17 * j + 49};
}

// The order in which settlement visits the spots: the numbers grid row by row (j outer, i
// inner), the zeros, the columns, the dozens, the even-money bets.
inline std::vector<std::pair<int, int>> settlement_order() {
  std::vector<std::pair<int, int>> order;
  for (int j = 0; j <= 6; ++j) {
    for (int i = 1; i <= 24; ++i) order.push_back({i, j});
  }
  for (int j = 0; j <= 2; ++j) order.push_back({0, j});
  for (int j = 0; j <= 2; ++j) order.push_back({25, j});
  for (int i = 0; i <= 2; ++i) order.push_back({i, 7});
  for (int i = 0; i <= 5; ++i) order.push_back({i, 8});
  return order;
}

}  // namespace baize::test
