// SPDX-License-Identifier: MIT
// The nine data files of the data set as the build draws them (build*/dataset/), and a copy of
// them into a player's disk for a test run.
#pragma once

#include <filesystem>

namespace baize::test {

inline const std::filesystem::path kDataSet = std::filesystem::path(BAIZE_BINARY_DIR) / "dataset";
inline const char* const kDataFiles[] = {"ROULETTE.EGC", "ROULETTE.CGC", "CRAP.EGC",
                                         "CRAP.CGC",     "WHEEL1",       "TORVADAT.EGA",
                                         "TORVADAT.CGC", "TEXTPART",     "DICEPART"};

// The chip marks' file, read only when the marks are on.
inline const char* const kChipMarksFile = "CHIPMARK";

// Copies every data file of the built data set into `dir`, and the chip marks' file.
inline void copy_built_data_set(const std::filesystem::path& dir) {
  for (const char* f : kDataFiles) std::filesystem::copy_file(kDataSet / f, dir / f);
  std::filesystem::copy_file(kDataSet / kChipMarksFile, dir / kChipMarksFile);
}

}  // namespace baize::test
