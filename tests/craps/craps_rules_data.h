// SPDX-License-Identifier: MIT
// The rules of craps as this table plays them, written out as data: for every bet, what each
// roll does to it in each state of the game (the come-out and the six points), what it pays,
// where its stake lies and where its chip stands, and the order in which a roll decides the
// bets. Nothing here is computed from the game's own code; the tests hold the game to it.
#pragma once

#include <array>
#include <cstdint>

namespace baize::test::rules {

// What a roll does to a bet:
//   'W' wins at the bet's odds and stays       'w' wins at the bet's odds and is taken off
//   'D' wins at 2:1 and stays (the field on 2 and 12)
//   'L' loses its stake and is taken off
//   'T' a tie: a bankroll change of 0, stays   't' a tie, taken off
//   'M' moves to the number box of the total (come box and don't come bar)
//   '.' no decision: nothing paid or charged, the bet stands as it is
// A row of 11 letters is indexed by the total, 2 to 12.
// A row of 36 letters is indexed by the dice: 6 × (first die − 1) + (second die − 1).

struct Odds {
  int16_t n, d;
};

// States of the game: the come-out, then the points.
inline constexpr int kStates = 7;
inline constexpr int16_t kStatePoint[kStates] = {0, 4, 5, 6, 8, 9, 10};

// The point after a roll, by state and total (2..12).
inline constexpr int16_t kPointAfter[kStates][11] = {
    //  2  3  4  5  6  7  8  9  10 11 12
    {0, 0, 4, 5, 6, 0, 8, 9, 10, 0, 0},          // come-out
    {4, 4, 0, 4, 4, 0, 4, 4, 4, 4, 4},           // point 4
    {5, 5, 5, 0, 5, 0, 5, 5, 5, 5, 5},           // point 5
    {6, 6, 6, 6, 0, 0, 6, 6, 6, 6, 6},           // point 6
    {8, 8, 8, 8, 8, 0, 0, 8, 8, 8, 8},           // point 8
    {9, 9, 9, 9, 9, 0, 9, 0, 9, 9, 9},           // point 9
    {10, 10, 10, 10, 10, 0, 10, 10, 0, 10, 10},  // point 10
};

// Where the point puck lies: its left edge on the left end (the right end's is 151 further),
// top at y 15, by point.
struct PuckAt {
  int16_t point, x;
};
inline constexpr PuckAt kPuck[6] = {{4, 45}, {5, 58}, {6, 71}, {8, 84}, {9, 97}, {10, 110}};

// The odds paid on the pass line odds and on the odds of a come bet, by number.
inline constexpr Odds true_odds_of(int16_t number) {
  switch (number) {
    case 4:
      return {2, 1};
    case 5:
      return {3, 2};
    case 6:
      return {6, 5};
    case 8:
      return {6, 5};
    case 9:
      return {3, 2};
    case 10:
      return {2, 1};
    default:
      return {0, 1};
  }
}

// A bet whose stake lies in a StakeGrid cell of its own.
struct GridBet {
  const char* name;
  int16_t i, j;       // its cell
  int16_t x, y;       // the centre of its chip
  Odds pays;          // what 'W' and 'w' pay; {0, 0}: the true odds of the point
  int16_t end;        // 0 left end, 1 right end (come box and don't come bar: where it moves)
  const char* every;  // 11 letters by total, the same in every state, or null
  const char* dice;   // 36 letters by the dice, the same in every state, or null
  std::array<const char*, kStates> by_state;  // 11 letters by total for each state
  bool point_only;                            // only ever staked while a point is on
};

// The line bets by state: come-out, 4, 5, 6, 8, 9, 10.
inline constexpr std::array<const char*, kStates> kPassLine = {
    "LL...W...WL", "..W..L.....", "...W.L.....", "....WL.....",
    ".....LW....", ".....L.W...", ".....L..W.."};
inline constexpr std::array<const char*, kStates> kPassOdds = {
    "...........", "..w..L.....", "...w.L.....", "....wL.....",
    ".....Lw....", ".....L.w...", ".....L..w.."};
inline constexpr std::array<const char*, kStates> kDontPass = {
    "WW...L...LT", "..L..w.....", "...L.w.....", "....Lw.....",
    ".....wL....", ".....w.L...", ".....w..L.."};

// The hardways by the dice: a row per first die (1 to 6), a letter per second die (1 to 6).
// clang-format off
inline constexpr const char* kHard4 =
    "..L..L"
    ".W..L."
    "L..L.."
    "..L..."
    ".L...."
    "L.....";
inline constexpr const char* kHard6 =
    "....LL"
    "...LL."
    "..WL.."
    ".LL..."
    "LL...."
    "L.....";
inline constexpr const char* kHard8 =
    ".....L"
    "....LL"
    "...LL."
    "..LW.."
    ".LL..."
    "LL....";
inline constexpr const char* kHard10 =
    ".....L"
    "....L."
    "...L.."
    "..L..L"
    ".L..W."
    "L..L..";
// clang-format on

inline constexpr Odds kEven{1, 1};
inline constexpr Odds kTrue{0, 0};

// Every bet with a cell of its own, in the order a roll decides them; the bets on the
// numbers (come and don't-come bets that have moved, with their odds) are decided between
// the line bets (the first six) and the come boxes (the next four).
inline constexpr int kLineBets = 6;
inline constexpr int kComeBoxes = 4;
inline constexpr GridBet kGridBets[] = {
    // Line bets: left pass, right pass, left odds, right odds, left don't pass, right.
    {"pass line, left", 0, 2, 80, 145, kEven, 0, nullptr, nullptr, kPassLine, false},
    {"pass line, right", 7, 2, 239, 145, kEven, 1, nullptr, nullptr, kPassLine, false},
    {"pass line odds, left", 0, 10, 91, 149, kTrue, 0, nullptr, nullptr, kPassOdds, true},
    {"pass line odds, right", 7, 10, 228, 149, kTrue, 1, nullptr, nullptr, kPassOdds, true},
    {"don't pass, left", 1, 2, 80, 133, kEven, 0, nullptr, nullptr, kDontPass, false},
    {"don't pass, right", 6, 2, 240, 133, kEven, 1, nullptr, nullptr, kDontPass, false},
    // Come boxes and don't come bars: left come, right come, left don't come, right.
    {"come, left", 2, 2, 83, 76, kEven, 0, "LLMMMwMMMwL", nullptr, {}, true},
    {"come, right", 5, 2, 233, 76, kEven, 1, "LLMMMwMMMwL", nullptr, {}, true},
    {"don't come bar, left", 0, 0, 28, 39, kEven, 0, "wwMMMLMMMLt", nullptr, {}, true},
    {"don't come bar, right", 14, 0, 288, 39, kEven, 1, "wwMMMLMMMLt", nullptr, {}, true},
    // The centre.
    {"any seven", 7, 0, 160, 41, {4, 1}, 0, "LLLLLWLLLLL", nullptr, {}, false},
    {"hard 4", 3, 1, 133, 57, {7, 1}, 0, nullptr, kHard4, {}, false},
    {"hard 6", 3, 2, 133, 71, {9, 1}, 0, nullptr, kHard6, {}, false},
    {"two", 3, 3, 133, 85, {30, 1}, 0, "W....L.....", nullptr, {}, false},
    {"three", 3, 4, 133, 99, {15, 1}, 0, ".W...L.....", nullptr, {}, false},
    {"hard 10", 4, 1, 182, 57, {7, 1}, 0, nullptr, kHard10, {}, false},
    {"hard 8", 4, 2, 182, 71, {9, 1}, 0, nullptr, kHard8, {}, false},
    {"twelve", 4, 3, 182, 85, {30, 1}, 0, ".....L....W", nullptr, {}, false},
    {"eleven", 4, 4, 182, 99, {15, 1}, 0, ".....L...W.", nullptr, {}, false},
    {"field, left", 2, 3, 83, 106, kEven, 0, "DWWLLLLWWWD", nullptr, {}, false},
    {"field, right", 5, 3, 233, 106, kEven, 1, "DWWLLLLWWWD", nullptr, {}, false},
    {"Big 6, left", 0, 3, 36, 122, kEven, 0, "....WL.....", nullptr, {}, false},
    {"Big 8, left", 1, 3, 47, 128, kEven, 0, ".....LW....", nullptr, {}, false},
    {"Big 6, right", 7, 3, 271, 129, kEven, 1, "....WL.....", nullptr, {}, false},
    {"Big 8, right", 6, 3, 280, 121, kEven, 1, ".....LW....", nullptr, {}, false},
    {"any craps", 0, 5, 160, 117, {7, 1}, 0, "WWLLLLLLLLW", nullptr, {}, false},
    // Place bets, left end 4, 5, 6, 8, 9, 10, then the right end.
    {"place 4, left", 0, 12, 50, 6, {9, 5}, 0, "..W..L.....", nullptr, {}, false},
    {"place 5, left", 1, 12, 63, 6, {7, 5}, 0, "...W.L.....", nullptr, {}, false},
    {"place 6, left", 2, 12, 76, 6, {7, 6}, 0, "....WL.....", nullptr, {}, false},
    {"place 8, left", 3, 12, 89, 6, {7, 6}, 0, ".....LW....", nullptr, {}, false},
    {"place 9, left", 4, 12, 102, 6, {7, 5}, 0, ".....L.W...", nullptr, {}, false},
    {"place 10, left", 5, 12, 115, 6, {9, 5}, 0, ".....L..W..", nullptr, {}, false},
    {"place 4, right", 6, 12, 201, 6, {9, 5}, 1, "..W..L.....", nullptr, {}, false},
    {"place 5, right", 7, 12, 214, 6, {7, 5}, 1, "...W.L.....", nullptr, {}, false},
    {"place 6, right", 8, 12, 227, 6, {7, 6}, 1, "....WL.....", nullptr, {}, false},
    {"place 8, right", 9, 12, 240, 6, {7, 6}, 1, ".....LW....", nullptr, {}, false},
    {"place 9, right", 10, 12, 253, 6, {7, 5}, 1, ".....L.W...", nullptr, {}, false},
    {"place 10, right", 11, 12, 266, 6, {9, 5}, 1, ".....L..W..", nullptr, {}, false},
};
inline constexpr int kGridBetCount = sizeof kGridBets / sizeof kGridBets[0];

// The twelve number boxes (number slots): 0..5 the left end, 6..11 the right end. Each holds a
// come bet that has moved there (its chip at y 32) with the odds on it (its stake in the
// box's cell [i][0], chip at y 44), and a don't-come bet that has moved there (chip at y 56).
struct NumberBox {
  int16_t number;
  int16_t cell_i;  // the odds' cell is [cell_i][0]
  int16_t chip_x;
};
inline constexpr NumberBox kNumberBox[12] = {
    {4, 1, 50},  {5, 2, 63},  {6, 3, 76},   {8, 4, 89},   {9, 5, 102},  {10, 6, 115},
    {4, 8, 201}, {5, 9, 214}, {6, 10, 227}, {8, 11, 240}, {9, 12, 253}, {10, 13, 266},
};
inline constexpr int16_t kComeChipY = 32, kOddsChipY = 44, kDontComeChipY = 56;

// Bets standing on a number, by the box's number: the come bet (1:1) and its odds (true odds)
// win on the number and lose on 7; the don't-come bet wins 1:1 on 7 and loses on the number.
// Every decision takes the bet off.
struct OnNumber {
  int16_t number;
  const char* come;  // the come bet and its odds alike
  const char* dont_come;
};
inline constexpr OnNumber kOnNumber[6] = {
    {4, "..w..L.....", "..L..w....."}, {5, "...w.L.....", "...L.w....."},
    {6, "....wL.....", "....Lw....."}, {8, ".....Lw....", ".....wL...."},
    {9, ".....L.w...", ".....w.L..."}, {10, ".....L..w..", ".....w..L.."},
};

// Where a bet of the come box or the don't come bar of the left end moves, by total; the
// right end's bets move to the slot six further. -1: it does not move.
inline constexpr int16_t kMoveSlot[13] = {-1, -1, -1, -1, 0, 1, 2, -1, 3, 4, 5, -1, -1};

}  // namespace baize::test::rules
