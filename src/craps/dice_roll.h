// SPDX-License-Identifier: MIT
// The dice roll: two small dice thrown across the table and rolled back, rattling the speaker
// at every frame, then erased; the two dice chosen and returned as one roll word (first die x
// 256 + second die). draw_dice shows a result in the dice area.
#pragma once

#include <array>
#include <cstdint>

namespace baize {

// Sizes of the ten tumbling-die pictures.
inline constexpr std::array<int16_t, 10> kDieWidth = {18, 24, 21, 29, 22, 30, 15, 26, 16, 26};
inline constexpr std::array<int16_t, 10> kDieHeight = {11, 21, 15, 23, 19, 25, 16, 21, 16, 22};

// The pictures and masks lie in dice_pictures at the offsets of table.pictures.dice_offsets
// (entries 0..9 the pictures, 10..19 their masks). One set of ten pictures is 2,544 bytes in EGA,
// 1,238 in CGA: a picture lies that far before its mask.
inline constexpr int16_t kDiceSetBytesEga = 2544;
inline constexpr int16_t kDiceSetBytesCga = 1238;

// The two result squares of the dice area.
inline constexpr int16_t kLeftDieX1 = 133, kLeftDieX2 = 155;
inline constexpr int16_t kRightDieX1 = 160, kRightDieX2 = 182;
inline constexpr int16_t kDieY1 = 141, kDieY2 = 161;

// Quick play (table/quick_play.h) waits for every second frame only, and for none once a key or
// a click asked: the same frames, tones and draws, the same roll.

// Throws and rolls back the tumbling dice (the screen is as before when it returns), then
// chooses the dice: each uniform over 1..6. Returns first die x 256 + second die.
int16_t roll_dice();

// One fair die: draws r until r mod 8 is below 6, gives r mod 8 + 1.
int16_t fair_die();

// Draws the result dice: the left square shows `left`, the right square `right` (1..6).
void draw_dice(int16_t left, int16_t right);

}  // namespace baize
