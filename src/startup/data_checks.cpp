// SPDX-License-Identifier: MIT
#include "startup/data_checks.h"

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "craps/dice_roll.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "startup/picture_files.h"
#include "startup/startup.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize {

namespace {

// Tests the data files of a game and returns either nothing or a sentence that names the file, the
// drive and the problem. The two public checks choose the files by game and video kind. Each file
// is read, measured and, if packed, unpacked, before an inspector compares its picture headers
// with the expected sizes. The inspectors index the bytes without testing bounds, so the length
// tests must come first. The first problem found ends the check.
constexpr TextpartLayout kTextpartEga = {6159, 132, 564, 2187, 84, 3611, 2412};
constexpr TextpartLayout kTextpartCga = {6023, 68, 1715, 2153, 34, 2271, 1340};

}  // namespace

// A kind other than EGA gets the CGA layout.
const TextpartLayout& textpart_layout(VideoKind kind) {
  return kind == VIDEO_EGA ? kTextpartEga : kTextpartCga;
}

const char* table_file(GameKind game, VideoKind kind) {
  if (game == GAME_ROULETTE) return kind == VIDEO_EGA ? "ROULETTE.EGC" : "ROULETTE.CGC";
  return kind == VIDEO_EGA ? "CRAP.EGC" : "CRAP.CGC";
}

// EGA: a 4 byte header + 10 rows x 2 bytes x 4 planes = 84. CGA: 4 + 10 rows x 3 bytes = 34.
int32_t chip_marks_picture_bytes(VideoKind kind) {
  return kind == VIDEO_EGA ? 84 : 34;
}

// The EGA chips of roulette come first, those of craps from 420, and from 840 one CGA set that
// both games share. Chip 2 of craps on EGA starts at 420 + 168 = 588.
int32_t chip_marks_at(GameKind game, VideoKind kind, int k) {
  if (kind != VIDEO_EGA) return 840 + 34 * k;
  return (game == GAME_CRAPS ? 420 : 0) + 84 * k;
}

// Drive 1 is "A:". Numbers outside 1 to 26 are clamped, so 0 also gives "A:" and 30 gives "Z:".
std::string drive_name(int drive) {
  return std::string(1, static_cast<char>('A' + std::clamp(drive, 1, 26) - 1)) + ":";
}

namespace {

// The two header words of a picture as stored. The CGA width word counts two bits a pixel, so an
// 11 pixel chip has 22 there.
struct Shape {
  uint16_t width_field;
  uint16_t height;
};

// Low byte first, with no test of the length: the caller must know that two bytes exist at `at`.
uint16_t word_at(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// The start of a sentence; callers add the fault and the full stop.
std::string where(const char* name) {
  return std::string("The data file ") + name + " on drive " +
         drive_name(machine().dos.current_drive());
}

// An empty return means that `problem` holds the finished message; on success it is left
// untouched.
std::optional<std::vector<uint8_t>> file_bytes(const char* name, std::string& problem) {
  FileRead r = machine().dos.read_prefix(name);
  if (r.ok()) return std::move(r.bytes);
  // A missing file and a missing drive share one wording; other failures are described by the file
  // layer.
  if (r.problem == FileProblem::kMissing || r.problem == FileProblem::kNoDrive) {
    problem = std::string("The data file ") + name + " is not on drive " +
              drive_name(machine().dos.current_drive()) + ".";
  } else {
    problem = where(name) + " " + describe(r.problem, r.host_error) + ".";
  }
  return std::nullopt;
}

using Problem = std::optional<std::string>;
// Looks at the bytes of a data file that was read whole.
using Inspect = std::function<Problem(std::span<const uint8_t>)>;

// `needed` is a minimum, so a longer file passes.
Problem check_raw(const char* name, size_t needed, const Inspect& inspect = nullptr) {
  std::string problem;
  auto bytes = file_bytes(name, problem);
  if (!bytes) return problem;
  if (bytes->size() < needed) {
    return where(name) + " is too short: it holds " + std::to_string(bytes->size()) +
           " bytes, at least " + std::to_string(needed) + " are needed.";
  }
  // Reached only with enough bytes, which is what lets the inspectors read at fixed offsets.
  // Without an inspector the length alone decides.
  return inspect ? inspect(*bytes) : std::nullopt;
}

Problem check_shape(const char* name, std::span<const uint8_t> picture, Shape want,
                    const std::string& what) {
  const uint16_t w = word_at(picture, 0), h = word_at(picture, 2);
  if (w != want.width_field || h != want.height) {
    return where(name) + " is damaged: " + what + " has the header " + std::to_string(w) + " x " +
           std::to_string(h) + ", not " + std::to_string(want.width_field) + " x " +
           std::to_string(want.height) + ".";
  }
  return std::nullopt;
}

// A picture whose width word the program does not use (it replaces or ignores it): only the
// height is checked.
Problem check_height(const char* name, std::span<const uint8_t> picture, uint16_t want,
                     const std::string& what) {
  const uint16_t h = word_at(picture, 2);
  if (h != want) {
    return where(name) + " is damaged: " + what + " has the height " + std::to_string(h) +
           ", not " + std::to_string(want) + ".";
  }
  return std::nullopt;
}

// A run-length picture: the stream from `at` must give the whole budget, and the picture it
// gives must have the expected header. An EGA table file starts with a palette header whose
// 16 entries must be colours the palette accepts.
Problem check_rle(const char* name, size_t at, bool palette, uint16_t budget,
                  std::optional<Shape> shape, const Inspect& inspect = nullptr) {
  std::string problem;
  auto bytes = file_bytes(name, problem);
  if (!bytes) return problem;
  if (palette) {
    // The entries below are read directly, so the header must be known to fit first.
    if (bytes->size() < at + kPaletteHeaderBytes) {
      return where(name) + " is too short for its palette header.";
    }
    for (int i = 0; i < 16; ++i) {
      const uint8_t* e = bytes->data() + at + 4 * i;
      // An entry has four bytes: three colour values up to 63 and a zero.
      if (e[0] > 63 || e[1] > 63 || e[2] > 63 || e[3] != 0) {
        return where(name) + " is damaged: palette entry " + std::to_string(i) +
               " is not a colour.";
      }
    }
    // The packed picture follows the palette header.
    at += kPaletteHeaderBytes;
  }
  std::vector<uint8_t> decoded(budget);
  size_t pos = at;
  // Gives the next packed byte, or -1 once the file is used up.
  auto next = [&]() -> int { return pos < bytes->size() ? (*bytes)[pos++] : -1; };
  // Shrunk to what the decoder produced, so that the size shows whether the stream ended early.
  decoded.resize(decode_rle(next, decoded, budget));
  if (decoded.size() < budget) {
    return where(name) + " is damaged: its picture data ends after " +
           std::to_string(decoded.size()) + " of " + std::to_string(budget) + " bytes.";
  }
  if (shape) {
    if (auto p = check_shape(name, decoded, *shape, "its picture")) return p;
  }
  return inspect ? inspect(decoded) : std::nullopt;
}

Problem check_table_file(GameKind game, VideoKind kind) {
  const bool ega = kind == VIDEO_EGA;
  // Only the EGA file has a palette header. Both pictures are 320 x 200 pixels, which CGA writes
  // as 640 bits across.
  return check_rle(table_file(game, kind), 0, ega, ega ? kHeaderBudget : kCgaScreenBudget,
                   Shape{static_cast<uint16_t>(ega ? 320 : 640), 200});
}

// The small pictures and the font of TEXTPART. The EGA pointer's width word is replaced by 10
// after loading, so only its height is looked at.
Problem inspect_textpart(std::span<const uint8_t> b, VideoKind kind, bool mouse) {
  const bool ega = kind == VIDEO_EGA;
  const TextpartLayout& t = textpart_layout(kind);
  const Shape small{static_cast<uint16_t>(ega ? 11 : 22), 10};
  if (auto p = check_shape("TEXTPART", b.subspan(t.chip_mask_at), small, "the chip mask")) return p;
  if (auto p = check_shape("TEXTPART", b.subspan(t.ball_at), small, "the ball")) return p;
  const Shape glyph{static_cast<uint16_t>(ega ? 8 : 16), 8};
  // A glyph has a 4 byte header and 8 rows, of four plane bytes on EGA (36) and of two bytes on
  // CGA (20).
  const int32_t glyph_size = ega ? 36 : 20;
  for (int g = 0; g < t.glyph_bytes / glyph_size; ++g) {
    if (auto p = check_shape("TEXTPART", b.subspan(t.glyphs_at + g * glyph_size), glyph,
                             "glyph " + std::to_string(g + 1) + " of the font")) {
      return p;
    }
  }
  // With a mouse the pointer pictures are not looked at, and the caller leaves them out of the
  // required length, so reading on could run past the end.
  if (mouse) return std::nullopt;
  for (int k = 0; k < 2; ++k) {
    // The mask is stored first, the picture directly behind it.
    const auto picture = b.subspan(t.pointer_at + k * t.pointer_bytes);
    const std::string what = k == 0 ? "the pointer mask" : "the pointer picture";
    if (auto p = check_height("TEXTPART", picture, 16, what)) return p;
    // CGA: as wide as stored, up to the 4 bytes a row that the picture holds.
    const uint16_t w = word_at(picture, 0);
    if (!ega && (w == 0 || w > 32)) {
      return where("TEXTPART") + " is damaged: " + what + " has the width word " +
             std::to_string(w) + ", not 1 to 32.";
    }
  }
  return std::nullopt;
}

// The twenty dice pictures of DICEPART at their offsets. In CGA the masks that end past the
// first 2,088 bytes are kept behind the EGA part; a file without them still plays (those masks
// are then empty), so their headers are checked only when the file holds them.
Problem inspect_dicepart(std::span<const uint8_t> b, VideoKind kind) {
  const bool ega = kind == VIDEO_EGA;
  const auto& offsets = ega ? kDiceOffsetsEga : kDiceOffsetsCga;
  // The offsets list the pictures first and then the masks in the same order, so i % kDicePictures
  // finds the size for both.
  for (int i = 0; i < 2 * kDicePictures; ++i) {
    size_t at = static_cast<size_t>(offsets[i]);
    if (ega) {
      // On EGA the offsets count from the start of the EGA part. On CGA, one whose header does not
      // fit in the first block is carried over to the tail by its distance past that block.
      at += kDiceEgaAt;
    } else if (at + 4 > static_cast<size_t>(kDiceCgaBytes)) {
      at = static_cast<size_t>(kDiceCgaTailAt) + (at - kDiceCgaBytes);
      if (at + 4 > b.size()) continue;
    }
    const int k = i % kDicePictures;
    const Shape want{static_cast<uint16_t>(ega ? kDieWidth[k] : 2 * kDieWidth[k]),
                     static_cast<uint16_t>(kDieHeight[k])};
    const std::string what =
        std::string(i < kDicePictures ? "die picture " : "die mask ") + std::to_string(k + 1);
    if (auto p = check_shape("DICEPART", b.subspan(at), want, what)) return p;
  }
  return std::nullopt;
}

// The six CGA wheel frames: two blocks each (the even lines, then the odd ones from byte
// 2,044), whose height words give 30 and 29 lines. Their width words are not used.
Problem inspect_cga_wheel_frames(std::span<const uint8_t> b) {
  constexpr size_t kFrameBytes = 4020, kOddAt = 2044;
  for (size_t f = 0; f < 6; ++f) {
    for (int bank = 0; bank < 2; ++bank) {
      const uint16_t h = word_at(b, f * kFrameBytes + (bank ? kOddAt : 0) + 2);
      const int want_lines = bank ? 29 : 30;
      // Halved as cga_put_bank does it, so 60 and 61 both count as 30 lines.
      if (h / 2 != want_lines) {
        return where("TORVADAT.CGC") + " is damaged: frame " + std::to_string(f + 1) +
               " has the height " + std::to_string(h) + " in its " + (bank ? "odd" : "even") +
               " lines, not " + std::to_string(2 * want_lines) + ".";
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> check_first_data_files(GameKind game, VideoKind kind, bool mouse) {
  const bool ega = kind == VIDEO_EGA;
  const TextpartLayout& t = textpart_layout(kind);
  // The required length is the furthest end of the parts used, whatever their order in the file.
  int32_t textpart = std::max(
      {t.chip_mask_at + t.small_bytes, t.ball_at + t.small_bytes, t.glyphs_at + t.glyph_bytes});
  // Mask and picture together, hence twice pointer_bytes.
  if (!mouse) textpart = std::max(textpart, t.pointer_at + 2 * t.pointer_bytes);
  if (auto p =
          check_raw("TEXTPART", static_cast<size_t>(textpart),
                    [&](std::span<const uint8_t> b) { return inspect_textpart(b, kind, mouse); })) {
    return p;
  }
  // Roulette returns inside this branch; its table file and chip marks are left to
  // check_second_data_files.
  if (game == GAME_ROULETTE) {
    if (ega) {
      // WHEEL1 holds both versions of the wheel: the EGA one is unpacked from kWheelEgaAt, the CGA
      // one from the start.
      if (auto p = check_rle("WHEEL1", kWheelEgaAt, false, kWheelEgaBudget, Shape{320, 112})) {
        return p;
      }
      // The two frames lie one behind the other, unpacked, and both must be 144 x 54.
      auto frames = [](std::span<const uint8_t> b) -> Problem {
        for (int f = 0; f < 2; ++f) {
          if (auto p = check_shape("TORVADAT.EGA", b.subspan(f * kWheelFrameBytes), Shape{144, 54},
                                   "a wheel frame")) {
            return p;
          }
        }
        return std::nullopt;
      };
      if (auto p = check_raw("TORVADAT.EGA", 2 * kWheelFrameBytes, frames)) return p;
    } else if (auto p = check_rle("WHEEL1", 0, false, kWheelCgaBudget, Shape{640, 112})) {
      return p;
    }
    return std::nullopt;
  }
  if (auto p = check_raw("DICEPART", ega ? kDiceEgaAt + kDiceEgaBytes : kDiceCgaBytes,
                         [&](std::span<const uint8_t> b) { return inspect_dicepart(b, kind); })) {
    return p;
  }
  // Craps has its table file checked here, since the second check looks only at the roulette
  // table.
  if (auto p = check_table_file(game, kind)) return p;
  // The marks file is needed only while chip marks are switched on, so its absence does not matter
  // otherwise.
  if (machine().port.chip_marks) return check_chip_marks_file(game, kind);
  return std::nullopt;
}

std::optional<std::string> check_chip_marks_file(GameKind game, VideoKind kind) {
  // Added to both messages, because the player can go on without this file by switching the marks
  // off.
  static constexpr const char* kNeeded =
      " The chip marks need it: turn them off to play without it.";
  std::string problem;
  const auto bytes = file_bytes(kChipMarksFile, problem);
  if (!bytes) return problem + kNeeded;
  bool whole = bytes->size() >= static_cast<size_t>(kChipMarksBytes);
  // `whole` guards the loop as well: a short file is never indexed, and the first wrong chip ends
  // it.
  for (int k = 0; whole && k < kRackChips; ++k) {
    const auto at = static_cast<size_t>(chip_marks_at(game, kind, k));
    // A chip is 11 x 10 pixels, with 22 as the CGA width word.
    whole = word_at(*bytes, at) == (kind == VIDEO_EGA ? 11 : 22) && word_at(*bytes, at + 2) == 10;
  }
  if (whole) return std::nullopt;
  return where(kChipMarksFile) + " is damaged: it does not hold the five marked chips." + kNeeded;
}

std::optional<std::string> check_second_data_files(VideoKind kind) {
  // Only CGA keeps its wheel frames for this check; the EGA frames belong to the first one. No
  // shape is passed because the unpacked data holds twelve blocks, which the inspector tests
  // itself.
  if (kind == VIDEO_CGA) {
    if (auto p = check_rle("TORVADAT.CGC", 0, false, kCgaWheelFramesBudget, std::nullopt,
                           inspect_cga_wheel_frames)) {
      return p;
    }
  }
  if (auto p = check_table_file(GAME_ROULETTE, kind)) return p;
  if (machine().port.chip_marks) return check_chip_marks_file(GAME_ROULETTE, kind);
  return std::nullopt;
}

}  // namespace baize
