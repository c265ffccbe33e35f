// SPDX-License-Identifier: MIT
#include "startup/picture_files.h"

#include <algorithm>
#include <array>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "startup/data_checks.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize {

namespace {

// Reads the file in blocks so that a picture of 32 KB takes a handful of DOS reads.
class BlockReader {
 public:
  explicit BlockReader(int handle) : handle_(handle) {}

  // The next byte, or -1 at the end of the file.
  int next() {
    if (pos_ == len_) {
      const int32_t got = machine().dos.read(handle_, block_.data(), block_.size());
      if (got <= 0) return -1;
      len_ = static_cast<size_t>(got);
      pos_ = 0;
    }
    return block_[pos_++];
  }

 private:
  int handle_;
  std::array<uint8_t, 4096> block_{};
  size_t pos_ = 0;
  size_t len_ = 0;
};

}  // namespace

RleLoadResult load_rle_image_counted(const char* name, std::span<uint8_t> destination,
                                     uint16_t budget, int32_t start_offset) {
  RleLoadResult result;
  if (name == nullptr) return result;
  Dos& dos = machine().dos;
  const int handle = dos.open_read(name);
  if (handle < 0) return result;
  // A start that cannot be reached is an error: the file is not decoded from anywhere else.
  if (start_offset != 0) {
    const int32_t at = dos.seek(handle, start_offset, Dos::Whence::kSet);
    if (at < 0 || at != start_offset) {
      dos.close(handle);
      return result;
    }
  }
  result.opened = true;
  BlockReader in(handle);
  size_t out = 0;

  result.header_expected = graphics.video_kind == VIDEO_EGA && budget == kHeaderBudget;
  if (result.header_expected) {
    while (result.header_bytes < kPaletteHeaderBytes) {
      const int b = in.next();
      if (b < 0) break;
      if (out < destination.size()) destination[out++] = static_cast<uint8_t>(b);
      ++result.header_bytes;
    }
    // The picture always starts 64 bytes in, even when the file ran out inside the header.
    out = std::min<size_t>(kPaletteHeaderBytes, destination.size());
  }

  // The budget counts decoded bytes; the destination's real size caps it as well.
  const uint32_t written =
      decode_rle([&in] { return in.next(); }, destination.subspan(out), budget);
  result.decoded = std::min(written, static_cast<uint32_t>(destination.size() - out));
  dos.close(handle);
  return result;
}

bool load_rle_image(const char* name, std::span<uint8_t> destination, uint16_t budget,
                    int32_t start_offset) {
  return load_rle_image_counted(name, destination, budget, start_offset).opened;
}

bool put_marked_rack_chips() {
  if (!machine().port.chip_marks) return true;
  const auto bytes = machine().dos.read_file(kChipMarksFile, kChipMarksBytes);
  if (!bytes || bytes->size() < static_cast<size_t>(kChipMarksBytes)) return false;
  const VideoKind kind = graphics.video_kind;
  const auto size = static_cast<size_t>(chip_marks_picture_bytes(kind));
  for (int16_t k = 0; k < kRackChips; ++k) {
    const auto at = static_cast<size_t>(chip_marks_at(table.game_kind, kind, k));
    const std::span<const uint8_t> picture(bytes->data() + at, size);
    int16_t x1, y1, x2, y2;
    rack_chip_rect(k, x1, y1, x2, y2);
    put_image(x1, y1, table.pictures.chip_mask, PUT_AND);
    put_image(x1, y1, picture, PUT_XOR);
  }
  return true;
}

std::vector<uint8_t> encode_rle(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> out;
  out.reserve(bytes.size() / 2 + 2);
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t value = bytes[i];
    size_t run = 1;
    while (i + run < bytes.size() && run < 127 && bytes[i + run] == value) ++run;
    out.push_back(static_cast<uint8_t>(run));
    out.push_back(value);
    i += run;
  }
  return out;
}

}  // namespace baize
