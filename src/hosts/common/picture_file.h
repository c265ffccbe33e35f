// SPDX-License-Identifier: MIT
// The displayed picture as a PNG file: what --shot, a script's `shot` line and the window's F12
// write.
#pragma once

#include <string>

#include "machine/video.h"

namespace baize {

// Writes the picture `video` shows (without any mouse arrow: the driver never draws it into
// video memory) at its own size: 320 x 200 in the graphics modes, 640 x 200 in text mode. False
// with a message naming the file on failure.
bool write_displayed_picture(const std::string& path, const Video& video, std::string& error);

}  // namespace baize
