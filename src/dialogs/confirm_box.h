// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace baize {

int16_t confirm_box(const char* message);  // 1 Yes, 0 No
void draw_framed_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace baize
