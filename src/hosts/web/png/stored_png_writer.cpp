// SPDX-License-Identifier: MIT
// PNG files without a compression library: the image data goes in stored (uncompressed)
// deflate blocks. The files are larger than compressed ones but any PNG reader takes them, and
// the same pixels always give the same bytes.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hosts/common/png_writer.h"

namespace baize {

namespace {

// Built on the first call and kept: each entry is what eight bitwise CRC-32 steps make of one byte
// value, so chunk() needs one lookup per byte.
const std::array<uint32_t, 256>& crc_table() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// Most significant byte first, as PNG fields and the zlib checksum need: 258 goes in as 0, 0, 1,
// 2.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length field, because a chunk's CRC covers its type and data but not its
  // length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = start; i < out.size(); ++i) crc = crc_table()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
  put32(out, crc ^ 0xFFFFFFFFu);
}

}  // namespace

bool write_png(const std::string& path, const uint32_t* rgb, int w, int h, int scale,
               std::string& error) {
  // Past this check the divisions by `scale` below are defined and there is at least one row to
  // store.
  if (w <= 0 || h <= 0 || scale < 1) {
    error = "cannot write " + path + ": the picture is empty";
    return false;
  }
  const int ow = w * scale, oh = h * scale;
  // Filter byte 0 and three bytes a pixel on every row.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(oh) * (1 + 3 * static_cast<size_t>(ow)));
  for (int y = 0; y < oh; ++y) {
    raw.push_back(0);
    // Enlarges by repeating pixels: at scale 3, output rows 0 to 2 all read source row 0.
    const uint32_t* row = rgb + static_cast<size_t>(y / scale) * w;
    for (int x = 0; x < ow; ++x) {
      const uint32_t p = row[x / scale];
      raw.push_back(static_cast<uint8_t>(p >> 16));
      raw.push_back(static_cast<uint8_t>(p >> 8));
      raw.push_back(static_cast<uint8_t>(p));
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  // Adler-32 of the uncompressed bytes, filter bytes included; both sums stay below 65521, so each
  // fits its 16-bit half.
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  for (size_t at = 0; at < raw.size() || at == 0;) {
    // A stored block's length field has 16 bits, hence the limit: 70000 bytes become blocks of
    // 65535 and 4465, with only the second marked final.
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    // The length goes low byte first, unlike put32(), then its complement: 7 gives 07 00 F8 FF.
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    if (last) break;
  }
  put32(z, (b << 16) | a);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, static_cast<uint32_t>(ow));
  put32(ihdr, static_cast<uint32_t>(oh));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // Closing flushes buffered bytes and can itself fail; it comes first in the test so the file is
  // closed even after a short write.
  if (std::fclose(f) != 0 || !ok) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace baize
