// SPDX-License-Identifier: MIT
// Where the craps layout's bets lie: each spot's hit rectangles (inclusive), its StakeGrid cell
// and the centre of its chip. The spot routine, the settlement and the artwork builder all go
// by this one table.
//
// Ends: index 0 is the left end, 1 the right end. A number slot s (0..11) is a number box: 0..5
// on the left end, 6..11 on the right end (see craps_rules.h for its number).
#pragma once

#include <cstdint>

#include "craps/craps_rules.h"
#include "presentation/rect.h"

namespace baize {

// A bet's stake cell StakeGrid[i][j] and the centre of its chip.
struct CrapsCell {
  int16_t i, j, chip_x, chip_y;
};

// The bets with one cell each.
inline constexpr CrapsCell kPassLineCell[2] = {{0, 2, 80, 145}, {7, 2, 239, 145}};
inline constexpr CrapsCell kPassOddsCell[2] = {{0, 10, 91, 149}, {7, 10, 228, 149}};
inline constexpr CrapsCell kDontPassCell[2] = {{1, 2, 80, 133}, {6, 2, 240, 133}};
inline constexpr CrapsCell kComeCell[2] = {{2, 2, 83, 76}, {5, 2, 233, 76}};
inline constexpr CrapsCell kDontComeBarCell[2] = {{0, 0, 28, 39}, {14, 0, 288, 39}};
inline constexpr CrapsCell kFieldCell[2] = {{2, 3, 83, 106}, {5, 3, 233, 106}};
inline constexpr CrapsCell kBig6Cell[2] = {{0, 3, 36, 122}, {7, 3, 271, 129}};
inline constexpr CrapsCell kBig8Cell[2] = {{1, 3, 47, 128}, {6, 3, 280, 121}};
inline constexpr CrapsCell kAnySevenCell = {7, 0, 160, 41};
inline constexpr CrapsCell kAnyCrapsCell = {0, 5, 160, 117};

// The hit rectangles of those bets. The pass line and the don't pass bar each have two: along
// the side of the end and along its bottom.
inline constexpr Rect kPassLineRects[2][2] = {{{16, 66, 24, 145}, {21, 142, 118, 149}},
                                              {{285, 66, 300, 145}, {197, 142, 279, 149}}};
inline constexpr Rect kDontPassRects[2][2] = {{{30, 66, 41, 117}, {50, 132, 117, 136}},
                                              {{275, 66, 284, 117}, {197, 132, 271, 136}}};
inline constexpr Rect kComeRect[2] = {{49, 69, 116, 86}, {200, 69, 264, 86}};
inline constexpr Rect kDontComeBarRect[2] = {{16, 17, 40, 61}, {276, 17, 299, 61}};
inline constexpr Rect kFieldRect[2] = {{51, 95, 117, 128}, {199, 95, 261, 128}};
inline constexpr Rect kBig6Rect[2] = {{33, 116, 41, 126}, {266, 125, 274, 134}};
inline constexpr Rect kBig8Rect[2] = {{42, 125, 47, 134}, {276, 116, 284, 126}};
inline constexpr Rect kAnySevenRect = {125, 17, 191, 49};
inline constexpr Rect kAnyCrapsRect = {126, 110, 190, 123};

// The number boxes and, above them, the place boxes: six columns an end, 13 pixels apart from
// kColumnsFrom, cut off at the band's right edge.
inline constexpr Rect kNumberBoxBand[2] = {{45, 27, 119, 63}, {195, 27, 270, 63}};
inline constexpr Rect kPlaceBoxBand[2] = {{45, 0, 119, 11}, {195, 0, 270, 11}};
inline constexpr int16_t kColumnsFrom[2] = {45, 195};
inline constexpr int16_t kColumnPitch = 13;

// The number slot of the column under x, inside the band of `end`.
constexpr int16_t slot_at(int16_t end, int16_t x) {
  return static_cast<int16_t>((x - kColumnsFrom[end]) / kColumnPitch + 6 * end);
}
// The hit rectangle of slot's column inside `band` (a number box or place box band).
constexpr Rect column_of(const Rect (&band)[2], int16_t slot) {
  const int16_t end = slot < 6 ? 0 : 1;
  const Rect& b = band[end];
  const int16_t left = static_cast<int16_t>(kColumnsFrom[end] + kColumnPitch * (slot % 6));
  const int16_t right = static_cast<int16_t>(left + kColumnPitch - 1);
  return {left, b.top, right < b.right ? right : b.right, b.bottom};
}

// Left edge of number box `slot`; its chips and that of its place box stand at x + 5.
constexpr int16_t number_box_x(int16_t slot) {
  return static_cast<int16_t>(45 + 13 * (slot % 6) + (slot < 6 ? 0 : 151));
}
constexpr int16_t slot_chip_x(int16_t slot) {
  return static_cast<int16_t>(number_box_x(slot) + 5);
}
// In a number box: the come bet's chip, the odds on it (the box's own cell), a don't-come bet.
inline constexpr int16_t kComeChipY = 32;
inline constexpr int16_t kOddsChipY = 44;
inline constexpr int16_t kDontComeChipY = 56;
inline constexpr int16_t kPlaceChipY = 6;

// The cell of number box `slot` (the odds on its come bet): [s + 1][0] on the left end,
// [s + 2][0] on the right end.
constexpr int16_t number_box_cell_i(int16_t slot) {
  return static_cast<int16_t>(slot < 6 ? slot + 1 : slot + 2);
}
constexpr CrapsCell number_box_cell(int16_t slot) {
  return {number_box_cell_i(slot), 0, slot_chip_x(slot), kOddsChipY};
}
// The place bet of slot s: [s][12].
constexpr CrapsCell place_box_cell(int16_t slot) {
  return {slot, 12, slot_chip_x(slot), kPlaceChipY};
}

// The centre's propositions: two columns (0 left: hard 4, hard 6, 2, 3; 1 right: hard 10,
// hard 8, 12, 11), rows g = 1..4 of 14 pixels from y 51.
inline constexpr Rect kPropositionBand[2] = {{125, 51, 142, 105}, {173, 51, 191, 105}};
inline constexpr int16_t kPropositionFrom = 51;
inline constexpr int16_t kPropositionPitch = 14;

constexpr int16_t proposition_at(int16_t y) {
  return static_cast<int16_t>((y - kPropositionFrom) / kPropositionPitch + 1);
}
constexpr Rect proposition_rect(int16_t column, int16_t g) {
  const Rect& b = kPropositionBand[column];
  const int16_t top = static_cast<int16_t>(kPropositionFrom + kPropositionPitch * (g - 1));
  const int16_t bottom = static_cast<int16_t>(top + kPropositionPitch - 1);
  return {b.left, top, b.right, bottom < b.bottom ? bottom : b.bottom};
}
constexpr CrapsCell proposition_cell(int16_t column, int16_t g) {
  return {static_cast<int16_t>(3 + column), g, static_cast<int16_t>(column == 0 ? 133 : 182),
          static_cast<int16_t>(14 * g + 43)};
}

// Whether (i, j) is the cell of `cell`, or of either end's.
constexpr bool is_cell(const CrapsCell& cell, int16_t i, int16_t j) {
  return cell.i == i && cell.j == j;
}
constexpr bool is_cell(const CrapsCell (&ends)[2], int16_t i, int16_t j) {
  return is_cell(ends[0], i, j) || is_cell(ends[1], i, j);
}
constexpr bool is_place_box_cell(int16_t i, int16_t j) {
  return i >= 0 && i < 12 && is_cell(place_box_cell(i), i, j);
}
constexpr bool is_proposition_cell(int16_t i, int16_t j) {
  return j >= 1 && j <= 4 &&
         (is_cell(proposition_cell(0, j), i, j) || is_cell(proposition_cell(1, j), i, j));
}

// The point puck lies on the number box of the point on both ends: its left edge is the left
// end's box's, the right end's is kPuckRightShift further.
constexpr int16_t puck_x(int16_t number) {
  return number_box_x(box_index(number));
}
inline constexpr int16_t kPuckY = 15;
inline constexpr int16_t kPuckRightShift = 151;

}  // namespace baize
