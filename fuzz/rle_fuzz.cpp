// SPDX-License-Identifier: MIT
// The picture decoder: load_rle_image and load_rle_image_counted on a hostile file, with any
// budget, start offset and destination size, compared byte for byte with a small decoder
// written here from the format; and encode_rle, whose output that decoder must turn back into
// the input.
//
// Input: flags, budget (2 bytes), offset, destination size, then the file's bytes.
//   flags bit 0     EGA (else CGA)
//   flags bits 1-3  budget: 0..4 the start-up's budgets, else the 2 budget bytes
//   flags bit 4     the file is missing
//   offset          signed; the start offset is 37 times it
//   destination     below 64 the whole picture fits exactly; 64..127 it has 7 bytes more
//                   room for each step above 63; from 128 it holds that share of the
//                   picture (in 128ths)
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "presentation/graphics.h"
#include "startup/picture_files.h"

namespace {

using baize::fuzz::Bench;

constexpr uint8_t kUntouched = 0xA5;
constexpr size_t kGuard = 32;
constexpr std::array<uint16_t, 5> kBudgets = {32004, 16004, 17924, 8964, 24120};
constexpr const char* kName = "PICTURE.RLE";

struct Expected {
  uint32_t header_bytes = 0;
  uint32_t decoded = 0;
};

// The format: in EGA a budget of exactly 32,004 has 64 raw bytes in front that do not count
// against it and the picture starts 64 bytes in. Then pairs (count, value): a count of 1..127
// gives that many copies, 0 and 128..255 nothing; decoding stops at the budget (a run is cut
// there) or when the file holds no complete pair. Nothing lands past the destination's end; a
// start offset the file cannot be positioned at decodes nothing.
Expected reference_decode(const std::vector<uint8_t>& file, bool ega, uint16_t budget,
                          int32_t offset, std::vector<uint8_t>& out) {
  Expected e;
  if (offset < 0) return e;
  size_t pos = std::min<size_t>(static_cast<size_t>(offset), file.size());
  size_t base = 0;
  if (ega && budget == 32004) {
    e.header_bytes = static_cast<uint32_t>(std::min<size_t>(64, file.size() - pos));
    for (size_t k = 0; k < e.header_bytes && k < out.size(); ++k) out[k] = file[pos + k];
    pos += e.header_bytes;
    base = std::min<size_t>(64, out.size());
  }
  std::vector<uint8_t> picture;
  while (picture.size() < budget && pos + 2 <= file.size()) {
    const int count = file[pos] < 128 ? file[pos] : 0;
    const uint8_t value = file[pos + 1];
    pos += 2;
    for (int k = 0; k < count && picture.size() < budget; ++k) picture.push_back(value);
  }
  const size_t room = out.size() - base;
  e.decoded = static_cast<uint32_t>(std::min(picture.size(), room));
  std::copy_n(picture.begin(), e.decoded, out.begin() + static_cast<std::ptrdiff_t>(base));
  return e;
}

void check_encoder(const std::vector<uint8_t>& bytes) {
  const std::vector<uint8_t> stream = baize::encode_rle(bytes);
  FUZZ_EXPECT(stream.size() % 2 == 0, "the encoder wrote half a pair");
  for (size_t p = 0; p < stream.size(); p += 2) {
    FUZZ_EXPECT(stream[p] >= 1 && stream[p] <= 127, "the encoder wrote the count %d", stream[p]);
  }
  std::vector<uint8_t> back(bytes.size(), kUntouched);
  const size_t budget = std::min<size_t>(bytes.size(), 0xFFFF);
  back.resize(budget);
  const Expected e = reference_decode(stream, false, static_cast<uint16_t>(budget), 0, back);
  FUZZ_EXPECT(e.decoded == budget && std::equal(back.begin(), back.end(), bytes.begin()),
              "decoding the encoder's %zu bytes does not give the %zu bytes encoded", stream.size(),
              bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bench& bench = Bench::get();
  baize::fuzz::Input in(data, size);
  const uint8_t flags = in.u8();
  const uint16_t budget_field = in.u16();
  const int8_t offset_field = static_cast<int8_t>(in.u8());
  const uint8_t room_field = in.u8();
  const std::vector<uint8_t> file = in.rest();

  const bool ega = flags & 1;
  const unsigned choice = (flags >> 1) & 7;
  const uint16_t budget = choice < kBudgets.size() ? kBudgets[choice] : budget_field;
  const bool missing = flags & 0x10;
  const int32_t offset = int32_t{offset_field} * 37;
  const size_t whole = (ega && budget == 32004 ? 64 : 0) + size_t{budget};
  const size_t room = room_field < 64    ? whole
                      : room_field < 128 ? whole + 7 * static_cast<size_t>(room_field - 63)
                                         : whole * (room_field - 128) / 128;

  baize::graphics.video_kind = ega ? baize::VIDEO_EGA : baize::VIDEO_CGA;
  if (missing) {
    bench.remove(kName);
  } else {
    bench.write(kName, file);
  }

  // The destination is a span over the front of a larger buffer: the guard behind it must
  // stay as it was.
  std::vector<uint8_t> counted(room + kGuard, kUntouched);
  const baize::RleLoadResult got = baize::load_rle_image_counted(
      kName, std::span<uint8_t>(counted.data(), room), budget, offset);
  std::vector<uint8_t> plain(room + kGuard, kUntouched);
  const bool opened =
      baize::load_rle_image(kName, std::span<uint8_t>(plain.data(), room), budget, offset);

  // A start before the file's first byte cannot be reached: nothing is decoded then.
  const bool reachable = !missing && offset >= 0;
  FUZZ_EXPECT(got.opened == reachable && opened == reachable,
              "opened %d/%d, the file is %s, start %d", got.opened, opened,
              missing ? "missing" : "there", static_cast<int>(offset));
  FUZZ_EXPECT(plain == counted, "the two loaders wrote different bytes");
  for (size_t k = room; k < counted.size(); ++k) {
    FUZZ_EXPECT(counted[k] == kUntouched, "byte %zu past the destination's %zu was written", k,
                room);
  }

  std::vector<uint8_t> want(room, kUntouched);
  Expected e;
  if (!missing) e = reference_decode(file, ega, budget, offset, want);
  for (size_t k = 0; k < room; ++k) {
    FUZZ_EXPECT(counted[k] == want[k],
                "byte %zu is %02X, not %02X (budget %u, offset %d, destination %zu, file %zu)", k,
                counted[k], want[k], budget, offset, room, file.size());
  }
  if (!missing && offset >= 0) {
    FUZZ_EXPECT(got.header_expected == (ega && budget == 32004), "header expected %d",
                got.header_expected);
  }
  FUZZ_EXPECT(got.header_bytes == e.header_bytes, "header bytes %u, not %u", got.header_bytes,
              e.header_bytes);
  FUZZ_EXPECT(got.decoded == e.decoded, "decoded %u, not %u", got.decoded, e.decoded);

  check_encoder(file);
  return 0;
}
