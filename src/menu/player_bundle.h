// SPDX-License-Identifier: MIT
// The player as one file to carry between the web page and the desktop: SCORES and HISTORY
// together (docs/player-disk.md, "The player as one file"). A plain SCORES file is taken as
// well, when it has the shape of one.
//
//   BAIZE PLAYER 1\n
//   SCORES 198\n   then the 198 bytes of SCORES, then \n
//   HISTORY N\n    then the N bytes of HISTORY (N may be 0), then \n
//   END\n
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace baize {

struct PlayerBundle {
  std::vector<uint8_t> scores;  // 198 bytes
  // HISTORY as it was; nothing for a plain SCORES file, whose career starts again here.
  std::optional<std::string> history;
};

// The bundle's bytes.
std::vector<uint8_t> write_player_bundle(const PlayerBundle& bundle);

// A file offered as the player's: a bundle, or a plain SCORES of 198 bytes that has a player
// file's shape (the menu's two marks, or a table level of 1 to 3 and a bankroll not below 0).
// Nothing, with the reason in `why`, for anything else.
std::optional<PlayerBundle> read_player_file(std::span<const uint8_t> bytes, std::string& why);

// The name (empty for a file the menu did not write) and the bankroll a player file holds.
struct PlayerSummary {
  std::string name;
  int32_t bankroll = 0;
  int16_t table_level = 0;
  bool has_history = false;
  int history_sessions = 0;
};
PlayerSummary summarize_player(const PlayerBundle& bundle);

// The player of the disk folder `disk` (its SCORES and HISTORY) as a bundle; nothing, with
// the reason, when the folder has no SCORES.
std::optional<std::vector<uint8_t>> export_player(const std::filesystem::path& disk,
                                                  std::string& error);
// Puts the player of `bundle` on the disk folder: SCORES replaced; HISTORY replaced by the
// bundle's, or for a plain SCORES file kept with a new player's mark after it (the career
// page starts again). Each file is written to a temporary beside it and renamed into place.
bool import_player(const std::filesystem::path& disk, const PlayerBundle& bundle,
                   std::string& error);

}  // namespace baize
