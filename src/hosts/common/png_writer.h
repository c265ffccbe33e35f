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

// The same picture at scale 1, as small as the format allows for a file that is fetched over
// the network: with at most 256 colours a palette PNG (the colours in the order they first
// appear), else 8-bit RGB; zlib at its highest level. Same pixels, same bytes.
bool write_compact_png(const std::string& path, const uint32_t* rgb, int w, int h,
                       std::string& error);

}  // namespace baize
