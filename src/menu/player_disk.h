// SPDX-License-Identifier: MIT
// The player's own disk, made ready from a data set: the one routine behind `./play` and the
// installed menu (`baize --player-disk`), so both keep one list of what they put there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace baize {

// $XDG_DATA_HOME/baize, or ~/.local/share/baize; nothing when neither variable says where.
std::optional<std::filesystem::path> player_disk_dir();

// The data set for the menu program in `program_dir`: PREFIX/share/games/baize for an installed
// program (PREFIX/games; the path between them is the install layout's, fixed when Baize is
// configured), the build tree's dataset/ for a built one; nothing when neither holds ROULETTE.EGC.
std::optional<std::filesystem::path> data_set_for(const std::filesystem::path& program_dir);

// The nine data files of the game, as the table names them.
inline constexpr const char* kDataFiles[] = {"ROULETTE.EGC", "ROULETTE.CGC", "CRAP.EGC",
                                             "CRAP.CGC",     "WHEEL1",       "TORVADAT.EGA",
                                             "TORVADAT.CGC", "TEXTPART",     "DICEPART"};

// The data file of the chip marks (a port option), put on the disk beside the nine when the
// data set holds it; the table reads it only with the marks on.
inline constexpr const char* kChipMarksDataFile = "CHIPMARK";

// The manifest on the disk: "SHA256  NAME" lines, one for each data file the routine put
// there, as sha256sum writes them.
inline constexpr const char* kDiskManifest = ".baize-dataset";

struct DiskPreparation {
  bool ok = false;
  std::string error;              // what went wrong, when not ok
  std::vector<std::string> kept;  // the player's own data files, left as they are
};

// Makes `disk` ready: each of the nine data files is copied from `data_set` when the disk has
// none of that name (matched without regard to case) or holds the copy named in the manifest;
// any other file of that name is the player's own and is kept (and stays out of the manifest).
// TITLE.EXE becomes a launcher of `menu_program` unless the disk's TITLE.EXE is not a launcher.
// SCORES and every other file are never touched. Each file is written beside and renamed.
DiskPreparation prepare_player_disk(const std::filesystem::path& disk,
                                    const std::filesystem::path& data_set,
                                    const std::string& menu_program);

// TITLE.EXE as a launcher: a shell script whose second line begins "# baize-launcher", which
// opens `menu_program` (empty: "baize" from the PATH) on the launcher's own directory.
std::string title_exe_launcher(const std::string& menu_program);

// The SHA-256 of `bytes`, in lower-case hex.
std::string sha256_hex(const std::string& bytes);

}  // namespace baize
