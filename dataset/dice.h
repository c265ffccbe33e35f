// SPDX-License-Identifier: MIT
// The tumbling dice: ten poses of a die turning in the air, each with its AND mask.
#pragma once

namespace baize::art {

inline constexpr int kDicePoses = 10;
inline constexpr int kDiceWidth[kDicePoses] = {18, 24, 21, 29, 22, 30, 15, 26, 16, 26};
inline constexpr int kDiceHeight[kDicePoses] = {11, 21, 15, 23, 19, 25, 16, 21, 16, 22};

// Draws pose i with its top-left corner at (x, y). With `silhouette` every pixel of the die
// is drawn in the mode's highest colour (to find the shape for the mask).
void draw_die_pose(int i, int x, int y, bool silhouette);

}  // namespace baize::art
