// SPDX-License-Identifier: MIT
// The game's icon for desktop menus: a roulette wheel seen from above, with a die, on the
// table's felt, drawn at the usual icon sizes.
#pragma once

#include <filesystem>
#include <string>

namespace baize::art {

// The icon sizes written, in pixels (square).
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The sizes a web app's manifest wants beside them (a browser installs a page with 192 and 512).
inline constexpr int kWebIconSizes[] = {192, 512};

// Writes OUT/icons/hicolor/NxN/apps/baize.png for every size of kIconSizes and
// OUT/web/baize-N.png (the page's, not installed) for every size of kWebIconSizes. False with a
// message on failure.
bool write_icons(const std::filesystem::path& out, std::string& error);

}  // namespace baize::art
