// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace baize {

// Shows a modal box described by an alert string "[icon][|line|line|][button|button]" and
// returns the 1-based number of the chosen button (0 when no buffer could be had, -1 for a
// fourth bracket group).
int16_t alert_box(int16_t default_button, const char* alert);

}  // namespace baize
