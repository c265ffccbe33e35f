// SPDX-License-Identifier: MIT
// The mouse driver's cursor drawn over a rendered frame (never into video memory): the arrow's
// screen mask is ANDed with and its cursor mask XORed into the colour number under each pixel,
// as the driver does on the adapter, and the result is shown through the current palette.
#pragma once

#include <cstdint>

#include "machine/mouse.h"
#include "machine/video.h"

namespace baize {

// Draws the cursor into `rgb` (the frame from Video::render, `pitch` pixels a row) when the
// driver shows it in a graphics mode. The hot spot is the arrow's tip, at the driver position
// (x halved in the 320-wide modes). Returns whether anything was drawn.
bool draw_driver_cursor(uint32_t* rgb, int pitch, const Video& video, const MouseDriver& mouse);

}  // namespace baize
