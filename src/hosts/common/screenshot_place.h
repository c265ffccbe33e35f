// SPDX-License-Identifier: MIT
// Where a screenshot taken in the window goes, and under what name: the directory the user
// chose, else the desktop's pictures directory (xdg-user-dirs), else the `screenshots` folder
// of the player's disk; in it the next free baize-NNNN.png. Reads only the environment it is
// given and the file system, so it can be checked on made-up homes.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace baize {

// An environment variable's value; nullptr when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// The pictures directory that $XDG_CONFIG_HOME/user-dirs.dirs (by default
// $HOME/.config/user-dirs.dirs) names in its XDG_PICTURES_DIR line, in that file's format:
// "$HOME/..." or an absolute path, in double quotes. Nothing when there is no such line, when
// it names the home directory itself (the desktop's way of having none) or when the directory
// does not exist. The file is read as SCORES is: one that is no plain file (a pipe) is not
// waited on and counts as none.
std::optional<std::filesystem::path> xdg_pictures_dir(const EnvLookup& env);

struct ScreenshotPlace {
  enum class Kind { kChosen, kPictures, kDisk };
  std::filesystem::path dir;
  Kind kind = Kind::kDisk;
};

// `chosen` (--shot-dir) when given, else the pictures directory, else `disk`/screenshots.
ScreenshotPlace screenshot_place(const std::string& chosen, const EnvLookup& env,
                                 const std::filesystem::path& disk);

// The name after the highest baize-NNNN.png in `dir` (four digits at least): baize-0001.png in
// a directory that has none. Numbers have nine digits at most: when the highest is
// 999,999,999, the name after the highest one that has a free number after it (empty when
// every number is taken).
std::string next_screenshot_name(const std::filesystem::path& dir);

// Makes the disk's folder when it is missing and creates the next numbered file there, empty,
// so that no file is ever written over (a name taken meanwhile is passed over). The path made, or
// nothing with `error` saying what is wrong and what to do.
std::optional<std::filesystem::path> claim_screenshot_file(const ScreenshotPlace& place,
                                                           std::string& error);

// What the window's title says of a screenshot saved at `path`: its name and the folder it went
// to, the home directory written as "~" (HOME from `env`), so that a player who started the game
// from the desktop's menu, and never sees standard error, can find it:
// "screenshot saved as baize-0001.png in ~/Pictures".
std::string screenshot_saved_text(const std::filesystem::path& path, const EnvLookup& env);

}  // namespace baize
