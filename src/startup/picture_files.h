// SPDX-License-Identifier: MIT
// The data files' run-length format: pairs of (count, value); a count of 1..127 gives that
// many copies of the value, a count of 0 or 128..255 gives nothing. Decoding stops at the
// budget or at the end of the file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace baize {

// The one decoder of the format. `next()` gives the next byte of the stream, or a negative
// value at its end. Runs are decoded until `budget` bytes are given; what falls past the end of
// `destination` is counted but not stored. Returns the bytes given, at most the budget.
template <class Next>
uint32_t decode_rle(Next&& next, std::span<uint8_t> destination, uint32_t budget) {
  const uint32_t limit = std::min<uint32_t>(budget, static_cast<uint32_t>(destination.size()));
  uint32_t written = 0;
  while (written < budget) {
    const int count = next();
    if (count < 0) break;
    const int value = next();
    if (value < 0) break;  // half a pair at the end is no pair
    const auto signed_count = static_cast<int8_t>(static_cast<uint8_t>(count));
    if (signed_count <= 0) continue;  // 0 and 128..255 produce nothing
    const uint32_t run = std::min<uint32_t>(static_cast<uint32_t>(signed_count), budget - written);
    const uint32_t stored = written < limit ? std::min(run, limit - written) : 0;
    std::fill_n(destination.begin() + static_cast<std::ptrdiff_t>(written), stored,
                static_cast<uint8_t>(value));
    written += run;
  }
  return written;
}

// Decodes `name` from `start_offset` into `destination`. In EGA with a budget of exactly
// 32,004 the first 64 bytes are copied raw in front (the palette header). Never writes past
// destination's end. Returns false when the file cannot be opened or its start offset cannot
// be reached (nothing written).
bool load_rle_image(const char* name, std::span<uint8_t> destination, uint16_t budget,
                    int32_t start_offset);

// What one decoding call found, so that a caller can tell a short or missing file from a
// complete one: `header_bytes` raw bytes were copied in front (64 expected when a header is
// read), then `decoded` bytes were decoded (the budget, for a complete file).
struct RleLoadResult {
  bool opened = false;  // the file was opened and positioned at the start offset
  bool header_expected = false;
  uint32_t header_bytes = 0;
  uint32_t decoded = 0;
};
RleLoadResult load_rle_image_counted(const char* name, std::span<uint8_t> destination,
                                     uint16_t budget, int32_t start_offset);

// The raw bytes of the palette header in front of an EGA table picture.
inline constexpr uint32_t kPaletteHeaderBytes = 64;
// The budget for which an EGA load reads the palette header first.
inline constexpr uint16_t kHeaderBudget = 32004;

// With the chip marks on (machine().port.chip_marks), puts the marked chips of CHIPMARK over
// the rack's chips on the screen (through the chip mask, as the table draws a chip), for the
// table's game and video kind. Call it with the table picture on the screen, before the clean
// table is taken. Returns false when CHIPMARK could not be read whole (the rack is left as it is).
bool put_marked_rack_chips();

// Encodes bytes as runs of at most 127; decoding the result gives exactly `bytes`.
std::vector<uint8_t> encode_rle(std::span<const uint8_t> bytes);

}  // namespace baize
