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
// destination's end. Returns false when the file cannot be opened (nothing written).
bool load_rle_image(const char* name, std::span<uint8_t> destination, uint16_t budget,
                    int32_t start_offset);

// Encodes bytes as runs of at most 127; decoding the result gives exactly `bytes`.
std::vector<uint8_t> encode_rle(std::span<const uint8_t> bytes);

}  // namespace baize
