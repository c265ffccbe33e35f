// SPDX-License-Identifier: MIT
// Pictures with hostile headers: put_image of any bytes at any place with any action, then
// get_image of any rectangle into a buffer of any size. Checked pixel by pixel against the
// picture format and the combining rules, read straight from video memory: what the rules
// draw is drawn, nothing else on the screen or elsewhere in video memory changes, a capture
// holds the screen, never writes past what the picture needs nor outside its buffer, and
// drawing a capture back in place changes nothing.
//
// Input: flags, action, x, y, x1, y1, x2, y2 (16-bit), room, then the picture's bytes.
//   flags bit 0  EGA (else CGA)
//   flags bit 1  EGA: draw and capture on page 1
//   flags bit 2  coordinates as they come (else folded to a little beyond the screen)
//   room         signed: the capture buffer's size less what the picture needs
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "support/screen_colours.h"

namespace {

using baize::Video;
using baize::fuzz::le16;

constexpr int kW = 320, kH = 200;
constexpr uint8_t kUntouched = 0x5A;
constexpr size_t kGuard = 64;

struct Memory {
  std::vector<uint8_t> planes[4];
  std::vector<uint8_t> cga;
};

Memory snapshot(const Video& v) {
  Memory m;
  for (int p = 0; p < 4; ++p) m.planes[p].assign(v.plane(p), v.plane(p) + Video::kEgaPlaneBytes);
  m.cga.assign(v.cga(), v.cga() + Video::kCgaBytes);
  return m;
}

bool same_memory(const Memory& a, const Memory& b) {
  for (int p = 0; p < 4; ++p) {
    if (a.planes[p] != b.planes[p]) return false;
  }
  return a.cga == b.cga;
}

// The colour number of a pixel: EGA 40 bytes a line per plane from the page's start, leftmost
// pixel in the top bit; CGA even lines from 0, odd lines from 0x2000, 80 bytes a line, four
// 2-bit pixels a byte.
int pixel(const Memory& m, bool ega, int page, int x, int y) {
  if (ega) {
    const size_t at = static_cast<size_t>(page) * 0x2000 + static_cast<size_t>(y) * 40 + x / 8;
    int c = 0;
    for (int p = 0; p < 4; ++p) c |= ((m.planes[p][at] >> (7 - x % 8)) & 1) << p;
    return c;
  }
  const size_t at = (y & 1 ? 0x2000 : 0) + static_cast<size_t>(y / 2) * 80 + x / 4;
  return (m.cga[at] >> (6 - 2 * (x % 4))) & 3;
}
void set_pixel(Memory& m, bool ega, int page, int x, int y, int c) {
  if (ega) {
    const size_t at = static_cast<size_t>(page) * 0x2000 + static_cast<size_t>(y) * 40 + x / 8;
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
    for (int p = 0; p < 4; ++p) {
      m.planes[p][at] =
          static_cast<uint8_t>((c >> p) & 1 ? m.planes[p][at] | bit : m.planes[p][at] & ~bit);
    }
    return;
  }
  const size_t at = (y & 1 ? 0x2000 : 0) + static_cast<size_t>(y / 2) * 80 + x / 4;
  const int shift = 6 - 2 * (x % 4);
  m.cga[at] = static_cast<uint8_t>((m.cga[at] & ~(3 << shift)) | ((c & 3) << shift));
}

int combine(int action, int s, int p, int mask) {
  switch (action) {
    case 0:
      return s | p;
    case 1:
      return s & p;
    case 2:
      return ~p & mask;
    case 3:
      return p;
    default:
      return s ^ p;
  }
}

int16_t fold(int16_t v, bool raw, int span) {
  if (raw) return v;
  return static_cast<int16_t>(static_cast<uint16_t>(v) % (span + 16) - 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  baize::Machine& m = baize::fuzz::Bench::get().machine();
  baize::fuzz::Input in(data, size);
  const uint8_t flags = in.u8();
  const int16_t action = static_cast<int8_t>(in.u8());
  const bool raw = flags & 4;
  const int16_t x = fold(in.i16(), raw, kW), y = fold(in.i16(), raw, kH);
  const int16_t x1 = fold(in.i16(), raw, kW), y1 = fold(in.i16(), raw, kH);
  const int16_t x2 = fold(in.i16(), raw, kW), y2 = fold(in.i16(), raw, kH);
  const int room = static_cast<int8_t>(in.u8());
  // Exactly as long as its bytes, so that ASan sees any read past them.
  const std::vector<uint8_t> picture = in.rest();

  const bool ega = flags & 1;
  const int page = ega && (flags & 2) ? 1 : 0;
  baize::graphics.video_kind = ega ? baize::VIDEO_EGA : baize::VIDEO_CGA;
  baize::set_video_mode(ega ? 0x0D : 0x04);
  baize::set_active_page(static_cast<int16_t>(page));
  baize::fuzz::fill_busy_video(m);
  Memory want = snapshot(m.video);

  // --- put_image -------------------------------------------------------------------------
  baize::put_image(x, y, picture, static_cast<baize::PutAction>(action));
  if (picture.size() >= 4 && action >= 0 && action <= 4) {
    const int field = le16(picture, 0);
    const int h = static_cast<int16_t>(le16(picture, 2));
    const int w = ega ? field : (field + 1) / 2;  // an odd CGA field still covers its half pixel
    const int row = (field + 7) / 8;
    const int64_t need = 4 + int64_t{h} * (ega ? 4 : 1) * row;
    const bool drawn = field > 0 && field <= 16384 && h > 0 &&
                       static_cast<int64_t>(picture.size()) >= need && x >= 0 && y >= 0 &&
                       x + w <= kW && y + h <= kH;
    if (drawn) {
      const int mask = ega ? 15 : 3;
      for (int r = 0; r < h; ++r) {
        for (int i = 0; i < w; ++i) {
          const int s = pixel(want, ega, page, x + i, y + r);
          const int p = baize::test::image_pixel(picture, i, r);
          set_pixel(want, ega, page, x + i, y + r, combine(action, s, p, mask));
        }
      }
    }
  }
  Memory got = snapshot(m.video);
  if (!same_memory(got, want)) {
    for (int yy = 0; yy < kH; ++yy) {
      for (int xx = 0; xx < kW; ++xx) {
        const int g = pixel(got, ega, page, xx, yy), e = pixel(want, ega, page, xx, yy);
        FUZZ_EXPECT(g == e, "put_image at (%d, %d), action %d: pixel (%d, %d) is %d, not %d", x, y,
                    action, xx, yy, g, e);
      }
    }
    baize::fuzz::fail("put_image at (%d, %d), action %d changed video memory off the page", x, y,
                      action);
  }

  // --- image_size and get_image -------------------------------------------------------------
  const int64_t cw = std::abs(int64_t{x2} - x1) + 1, ch = std::abs(int64_t{y2} - y1) + 1;
  const int64_t need64 = ega ? 4 + ch * 4 * ((cw + 7) / 8) : 4 + ch * ((2 * cw + 7) / 8);
  const int32_t need = baize::image_size(x1, y1, x2, y2);
  FUZZ_EXPECT(need == static_cast<int32_t>(need64), "image_size (%d, %d)-(%d, %d) is %d, not %lld",
              x1, y1, x2, y2, need, static_cast<long long>(need64));
  const bool corners_on =
      x1 >= 0 && x1 < kW && y1 >= 0 && y1 < kH && x2 >= 0 && x2 < kW && y2 >= 0 && y2 < kH;
  const size_t buffer_size =
      corners_on ? static_cast<size_t>(std::max(0, need + room)) : static_cast<size_t>(room & 63);
  std::vector<uint8_t> buffer(buffer_size + kGuard, kUntouched);
  baize::get_image(x1, y1, x2, y2, std::span<uint8_t>(buffer.data(), buffer_size));
  const bool stored = corners_on && buffer_size >= static_cast<size_t>(need);
  const size_t written = stored ? static_cast<size_t>(need) : 0;
  for (size_t k = written; k < buffer.size(); ++k) {
    FUZZ_EXPECT(buffer[k] == kUntouched,
                "get_image (%d, %d)-(%d, %d) into %zu bytes wrote byte %zu (the picture needs %d)",
                x1, y1, x2, y2, buffer_size, k, need);
  }
  FUZZ_EXPECT(same_memory(snapshot(m.video), got), "get_image changed video memory");
  if (!stored) return 0;

  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const int w = static_cast<int>(cw), h = static_cast<int>(ch);
  FUZZ_EXPECT(le16(buffer, 0) == (ega ? w : 2 * w) && le16(buffer, 2) == h,
              "the capture's header is %u x %u for %d x %d pixels", le16(buffer, 0),
              le16(buffer, 2), w, h);
  for (int r = 0; r < h; ++r) {
    for (int i = 0; i < w; ++i) {
      FUZZ_EXPECT(
          baize::test::image_pixel(buffer, i, r) == pixel(got, ega, page, left + i, top + r),
          "captured pixel (%d, %d) of (%d, %d)-(%d, %d) is not the screen's", i, r, x1, y1, x2, y2);
    }
  }
  baize::put_image(static_cast<int16_t>(left), static_cast<int16_t>(top),
                   std::span<const uint8_t>(buffer.data(), written), baize::PUT_PSET);
  FUZZ_EXPECT(same_memory(snapshot(m.video), got),
              "drawing the capture of (%d, %d)-(%d, %d) back in place changed the screen", x1, y1,
              x2, y2);
  return 0;
}
