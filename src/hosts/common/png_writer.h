// SPDX-License-Identifier: MIT
// PNG files of the picture: 8-bit RGB, no time stamp or other varying chunk, so the same
// pixels always give the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace baize {

// Writes w x h pixels of 0x00RRGGBB (rows top to bottom, no padding), each pixel repeated
// `scale` x `scale` times (scale 1 or more). False with a message naming the file on failure.
bool write_png(const std::string& path, const uint32_t* rgb, int w, int h, int scale,
               std::string& error);

}  // namespace baize
