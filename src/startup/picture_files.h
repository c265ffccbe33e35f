// The data files' run-length format: pairs of (count, value); a count of 1..127 gives that
// many copies of the value, a count of 0 or 128..255 gives nothing. Decoding stops at the
// budget or at the end of the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace baize {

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

// Encodes bytes as runs of at most 127; decoding the result gives exactly `bytes`.
std::vector<uint8_t> encode_rle(std::span<const uint8_t> bytes);

}  // namespace baize
