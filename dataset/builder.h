// SPDX-License-Identifier: MIT
// Builds the data set: each file in the byte layout the table program reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace baize::art {

bool build_data_set(const std::filesystem::path& out, std::string& error);

// Sets a graphics mode for drawing a picture of the given kind.
void begin_picture(bool ega);
// Captures a rectangle of the active page as an ImageBuffer.
std::vector<uint8_t> capture(int x1, int y1, int x2, int y2);

}  // namespace baize::art
