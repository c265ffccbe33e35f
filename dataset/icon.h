// SPDX-License-Identifier: MIT
// The game's icon for desktop menus: a roulette wheel seen from above, with a die, on the
// table's felt, drawn at the usual icon sizes.
#pragma once

#include <filesystem>
#include <string>

namespace baize::art {

// The icon sizes written, in pixels (square).
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Writes OUT/icons/hicolor/NxN/apps/baize.png for every size. False with a message on failure.
bool write_icons(const std::filesystem::path& out, std::string& error);

}  // namespace baize::art
