// SPDX-License-Identifier: MIT
// A small program on the graphics layer that exercises the whole stack: modes, rectangles,
// lines, flood fill, text, picture moves, a palette swap from the tick hook, a beep on a key,
// Ctrl+Q to leave.
#pragma once

#include <string>
#include <vector>

namespace baize {

int demo_screen_main(const std::vector<std::string>& args);

}  // namespace baize
