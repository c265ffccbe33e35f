// SPDX-License-Identifier: MIT
// The data files' checks before anything is read from them, and the places in them that both
// the checks and the loading go by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "presentation/graphics.h"
#include "table/table_state.h"

namespace baize {

// The decoded size of a CGA table picture (an EGA one is kHeaderBudget with its palette).
inline constexpr uint16_t kCgaScreenBudget = 16004;

// Where TEXTPART keeps each small picture, per video kind.
struct TextpartLayout {
  int32_t pointer_at, pointer_bytes;  // mask, then picture, of pointer_bytes each
  int32_t chip_mask_at, ball_at, small_bytes;
  int32_t glyphs_at, glyph_bytes;
};
const TextpartLayout& textpart_layout(VideoKind video_kind);

// CHIPMARK: the five chips with their values' marks (the port's chip marks), 11 x 10 pictures
// with colour 0 outside the chip: EGA roulette at 0, EGA craps at 420 (84 bytes each), CGA
// (both tables) at 840 (34 bytes each).
inline constexpr const char* kChipMarksFile = "CHIPMARK";
inline constexpr int32_t kChipMarksBytes = 1010;
// Where the marked chip of value index k (0..4) lies in CHIPMARK, and its size.
int32_t chip_marks_at(GameKind game_kind, VideoKind video_kind, int k);
int32_t chip_marks_picture_bytes(VideoKind video_kind);

// The table picture file of a game in a video kind.
const char* table_file(GameKind game_kind, VideoKind video_kind);

// A drive as messages name it: 1 is "A:".
std::string drive_name(int drive);

// What the data files must hold for a run, checked before anything is read from them. Each
// returns a sentence naming the file and what is wrong, or nothing when all is well.
// `first` covers the files read from the start drive (and, for craps, everything); `second`
// the roulette files read after the disk-two prompt.
std::optional<std::string> check_first_data_files(GameKind game_kind, VideoKind video_kind,
                                                  bool mouse_present);
std::optional<std::string> check_second_data_files(VideoKind video_kind);
// CHIPMARK, checked with the table picture when the chip marks are on.
std::optional<std::string> check_chip_marks_file(GameKind game_kind, VideoKind video_kind);

}  // namespace baize
