// SPDX-License-Identifier: MIT
#include "hosts/sdl/frame_scaler.h"

#include <algorithm>

namespace baize {

namespace {

// (1 - w/256) * x + w/256 * y for each of the three 8-bit channels, rounded.
inline uint32_t blend(uint32_t x, uint32_t y, int w) {
  const uint32_t iw = 256u - static_cast<uint32_t>(w), uw = static_cast<uint32_t>(w);
  const uint32_t rb = ((x & 0xFF00FFu) * iw + (y & 0xFF00FFu) * uw + 0x800080u) >> 8;
  const uint32_t g = ((x & 0x00FF00u) * iw + (y & 0x00FF00u) * uw + 0x008000u) >> 8;
  return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

}  // namespace

std::vector<FrameScaler::Tap> FrameScaler::taps(int frame_n, int inter_n, int out_n) {
  // Output pixel o samples the intermediate image (frame_n * k pixels, each source pixel k
  // times) at its centre: position (o + 0.5) * inter / out - 0.5, between two intermediate
  // pixels. Only where those two belong to different source pixels is anything blended.
  std::vector<Tap> t(static_cast<size_t>(std::max(out_n, 0)));
  const int k = std::max(1, inter_n / std::max(frame_n, 1));
  const int64_t den = 2 * int64_t{out_n};
  for (int o = 0; o < out_n; ++o) {
    const int64_t num = (2 * int64_t{o} + 1) * inter_n - out_n;
    int64_t i0 = 0, w = 0;
    if (num > 0) {
      i0 = num / den;
      w = ((num % den) * 256 + den / 2) / den;
    }
    if (w == 256) {
      ++i0;
      w = 0;
    }
    const int64_t i1 = std::min<int64_t>(i0 + 1, inter_n - 1);
    i0 = std::min<int64_t>(i0, inter_n - 1);
    Tap& tap = t[static_cast<size_t>(o)];
    tap.a = std::min(static_cast<int>(i0 / k), frame_n - 1);
    tap.b = std::min(static_cast<int>(i1 / k), frame_n - 1);
    tap.w = tap.a == tap.b ? 0 : static_cast<int>(w);
    if (tap.w == 0) tap.b = tap.a;
  }
  return t;
}

void FrameScaler::configure(int frame_w, int frame_h, const PictureLayout& layout) {
  frame_w_ = frame_w;
  frame_h_ = frame_h;
  layout_ = layout;
  cols_ = taps(frame_w, layout.inter_w, layout.dest.w);
  rows_ = taps(frame_h, layout.inter_h, layout.dest.h);
  cols_exact_ = std::all_of(cols_.begin(), cols_.end(), [](const Tap& t) { return t.w == 0; });
  for (auto& l : line_) l.assign(cols_.size(), 0);
  line_row_[0] = line_row_[1] = -1;
}

bool FrameScaler::configured_for(int frame_w, int frame_h, const PictureLayout& layout) const {
  return frame_w == frame_w_ && frame_h == frame_h_ && layout.dest.w == layout_.dest.w &&
         layout.dest.h == layout_.dest.h && layout.inter_w == layout_.inter_w &&
         layout.inter_h == layout_.inter_h;
}

void FrameScaler::output_rows_for(int first_src, int last_src, int& first, int& last) const {
  first = last = 0;
  const int n = out_h();
  int o = 0;
  while (o < n && std::max(rows_[o].a, rows_[o].b) < first_src) ++o;
  first = o;
  while (o < n && std::min(rows_[o].a, rows_[o].b) <= last_src) ++o;
  last = std::max(first, o);
}

const uint32_t* FrameScaler::scaled_row(const uint32_t* frame, int src_row, int slot) {
  for (int s = 0; s < 2; ++s) {
    if (line_row_[s] == src_row) return line_[s].data();
  }
  const uint32_t* src = frame + static_cast<size_t>(src_row) * frame_w_;
  uint32_t* dst = line_[slot].data();
  const int n = out_w();
  if (cols_exact_) {
    for (int o = 0; o < n; ++o) dst[o] = src[cols_[o].a];
  } else {
    for (int o = 0; o < n; ++o) {
      const Tap& t = cols_[o];
      dst[o] = t.w == 0 ? src[t.a] : blend(src[t.a], src[t.b], t.w);
    }
  }
  line_row_[slot] = src_row;
  return dst;
}

void FrameScaler::scale_rows(const uint32_t* frame, uint32_t* out, int out_pitch, int first,
                             int last) {
  // Rows scaled across are reused only within one call: the frame may change between calls.
  line_row_[0] = line_row_[1] = -1;
  first = std::max(first, 0);
  last = std::min(last, out_h());
  const int n = out_w();
  for (int o = first; o < last; ++o) {
    const Tap& t = rows_[o];
    uint32_t* dst = out + static_cast<size_t>(o) * out_pitch;
    // A new row goes to the slot that does not hold the other row this output row needs.
    const uint32_t* ra = scaled_row(frame, t.a, line_row_[0] == t.b ? 1 : 0);
    if (t.w == 0) {
      std::copy_n(ra, n, dst);
      continue;
    }
    const uint32_t* rb = scaled_row(frame, t.b, ra == line_[0].data() ? 1 : 0);
    for (int x = 0; x < n; ++x) dst[x] = blend(ra[x], rb[x], t.w);
  }
}

}  // namespace baize
