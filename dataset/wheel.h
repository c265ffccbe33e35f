// SPDX-License-Identifier: MIT
// The roulette wheel in perspective: the wheel picture shown over the table during a spin and
// the turning centre drawn over it frame by frame.
#pragma once

#include <utility>
#include <vector>

namespace baize::art {

// The wheel's geometry on the screen: centre and the flattening of its circles.
inline constexpr double kWheelCx = 161.0;
inline constexpr double kWheelCy = 104.0;
inline constexpr double kWheelTilt = 0.21;
// Radii (in pixels along the horizontal axis) of the wheel's rings.
inline constexpr double kRimOuter = 150, kRimInner = 138, kTrackInner = 122, kBowlInner = 80,
                        kPocketOuter = 78, kPocketInner = 50;

// Draws the wheel picture's 320 x 112 area (rows 62..173) with the turret turned by `turn`
// (radians) and, when `swapped`, the red and black pockets exchanged (CGA frames do with
// pictures what the EGA palette exchange does with colours).
void draw_wheel(double turn, bool swapped);

// The ball's place on the wheel (top-left corners of the 11 x 10 ball picture) at every
// visible step of a spin, for both kinds.
std::vector<std::pair<int, int>> visible_ball_positions(bool ega);

}  // namespace baize::art
