// SPDX-License-Identifier: MIT
// The graphics layer on the machine's video memory.
//
// Mode 0x0D keeps four bit planes; a page starts at page x 0x2000 in each plane and has 40 bytes
// a line, the leftmost pixel in the top bit. Mode 4 keeps one buffer with the even lines at 0 and
// the odd lines at 0x2000, 80 bytes a line, four 2-bit pixels a byte, leftmost in the top bits.
// Both are handled as bit rows: an EGA picture row is one bit row per plane, a CGA row is one
// bit row of twice the width, so capture and drawing copy whole bytes with shifts.
#include "presentation/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine/machine.h"

namespace baize {

namespace {

constexpr int kWidth = Video::kWidth;
constexpr int kHeight = Video::kHeight;
constexpr int kTextCellCols = kWidth / 8;  // 40 cells a row in the graphics modes

Video& video() {
  return machine().video;
}

bool on_screen(int32_t x, int32_t y) {
  return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
}

// The highest colour number of the current mode (text mode: the 16 text colours).
int max_colour() {
  return video().is_cga() ? 3 : 15;
}

// Colour numbers are read unsigned; anything above the mode's highest is the highest.
int16_t clamp_colour(int16_t c) {
  const int m = max_colour();
  const uint16_t u = static_cast<uint16_t>(c);
  return static_cast<int16_t>(u > m ? m : u);
}

// Picture rows follow the mode being shown; without a graphics mode, the chosen video kind.
bool layer_is_ega() {
  const Video& v = video();
  if (v.is_ega()) return true;
  if (v.is_cga()) return false;
  return graphics.video_kind == VIDEO_EGA;
}

uint8_t* ega_line(int plane, int y) {
  return video().plane(plane) + static_cast<uint32_t>(graphics.active_page) * Video::kEgaPageBytes +
         static_cast<uint32_t>(y) * Video::kEgaLineBytes;
}

uint8_t* cga_line(int y) {
  return video().cga() + ((y & 1) ? Video::kCgaOddBank : 0) +
         static_cast<uint32_t>(y >> 1) * Video::kCgaLineBytes;
}

// Sets bits a..b (inclusive, bit 0 the top bit of line[0]) of a bit row to those of `pattern`.
void fill_bits(uint8_t* line, int a, int b, uint8_t pattern) {
  const int ba = a >> 3, bb = b >> 3;
  const uint8_t ma = static_cast<uint8_t>(0xFF >> (a & 7));
  const uint8_t mb = static_cast<uint8_t>(0xFF << (7 - (b & 7)));
  if (ba == bb) {
    const uint8_t m = ma & mb;
    line[ba] = static_cast<uint8_t>((line[ba] & ~m) | (pattern & m));
    return;
  }
  line[ba] = static_cast<uint8_t>((line[ba] & ~ma) | (pattern & ma));
  if (bb > ba + 1) std::memset(line + ba + 1, pattern, static_cast<size_t>(bb - ba - 1));
  line[bb] = static_cast<uint8_t>((line[bb] & ~mb) | (pattern & mb));
}

// Pixels xa..xb of line y in colour c; the span must be on the screen.
void span(int y, int xa, int xb, int c) {
  if (video().is_ega()) {
    for (int p = 0; p < 4; ++p) {
      fill_bits(ega_line(p, y), xa, xb, (c >> p) & 1 ? 0xFF : 0x00);
    }
  } else if (video().is_cga()) {
    fill_bits(cga_line(y), 2 * xa, 2 * xb + 1, static_cast<uint8_t>((c & 3) * 0x55));
  }
}

void plot(int32_t x, int32_t y, int c) {
  if (on_screen(x, y)) span(y, x, x, c);
}

int read_pixel(int x, int y) {
  const Video& v = video();
  if (v.is_ega()) {
    const int byte = x >> 3;
    const int shift = 7 - (x & 7);
    int c = 0;
    for (int p = 0; p < 4; ++p) c |= ((ega_line(p, y)[byte] >> shift) & 1) << p;
    return c;
  }
  if (v.is_cga()) return (cga_line(y)[x >> 2] >> (6 - 2 * (x & 3))) & 3;
  return -1;
}

// The colour numbers of a whole line.
void read_row(int y, uint8_t* out) {
  if (video().is_ega()) {
    const uint8_t* p0 = ega_line(0, y);
    const uint8_t* p1 = ega_line(1, y);
    const uint8_t* p2 = ega_line(2, y);
    const uint8_t* p3 = ega_line(3, y);
    for (int xb = 0; xb < Video::kEgaLineBytes; ++xb) {
      for (int k = 0; k < 8; ++k) {
        const int s = 7 - k;
        out[xb * 8 + k] =
            static_cast<uint8_t>(((p0[xb] >> s) & 1) | (((p1[xb] >> s) & 1) << 1) |
                                 (((p2[xb] >> s) & 1) << 2) | (((p3[xb] >> s) & 1) << 3));
      }
    }
  } else {
    const uint8_t* line = cga_line(y);
    for (int xb = 0; xb < Video::kCgaLineBytes; ++xb) {
      for (int k = 0; k < 4; ++k) out[xb * 4 + k] = (line[xb] >> (6 - 2 * k)) & 3;
    }
  }
}

// Copies `nbits` bits from bit `bitoff` of a line of `line_bytes` bytes into `out`, top bit
// first; the bits past the end in the last byte are zero.
void extract_bits(const uint8_t* line, int line_bytes, int bitoff, int nbits, uint8_t* out) {
  const int nbytes = (nbits + 7) / 8;
  const int b = bitoff >> 3;
  const int s = bitoff & 7;
  if (s == 0) {
    std::memcpy(out, line + b, static_cast<size_t>(nbytes));
  } else {
    for (int i = 0; i < nbytes; ++i) {
      const int hi = line[b + i] << s;
      const int lo = (b + i + 1 < line_bytes) ? line[b + i + 1] >> (8 - s) : 0;
      out[i] = static_cast<uint8_t>(hi | lo);
    }
  }
  if (const int rem = nbits & 7) out[nbytes - 1] &= static_cast<uint8_t>(0xFF << (8 - rem));
}

template <int Action>
inline uint8_t combine(uint8_t d, uint8_t a, uint8_t m) {
  if constexpr (Action == PUT_OR) return static_cast<uint8_t>(d | (a & m));
  if constexpr (Action == PUT_AND) return static_cast<uint8_t>(d & (a | ~m));
  if constexpr (Action == PUT_PRESET) return static_cast<uint8_t>((d & ~m) | (~a & m));
  if constexpr (Action == PUT_PSET) return static_cast<uint8_t>((d & ~m) | (a & m));
  if constexpr (Action == PUT_XOR) return static_cast<uint8_t>(d ^ (a & m));
  return d;
}

// Combines `nbits` bits of `src` (top bit first) into a line from bit `bitoff` on.
template <int Action>
void blit_bits(uint8_t* line, int bitoff, const uint8_t* src, int nbits) {
  const int s = bitoff & 7;
  uint8_t* d = line + (bitoff >> 3);
  const int last_bit = s + nbits - 1;
  const int ndst = last_bit / 8 + 1;
  const int nsrc = (nbits + 7) / 8;
  const uint8_t first_mask = static_cast<uint8_t>(0xFF >> s);
  const uint8_t last_mask = static_cast<uint8_t>(0xFF << (7 - (last_bit & 7)));
  if (s == 0) {
    for (int j = 0; j < ndst; ++j) {
      const uint8_t m = j == ndst - 1 ? last_mask : 0xFF;
      d[j] = combine<Action>(d[j], src[j], m);
    }
    return;
  }
  for (int j = 0; j < ndst; ++j) {
    const int prev = j > 0 ? src[j - 1] : 0;
    const int cur = j < nsrc ? src[j] : 0;
    const uint8_t a = static_cast<uint8_t>((prev << (8 - s)) | (cur >> s));
    uint8_t m = 0xFF;
    if (j == 0) m &= first_mask;
    if (j == ndst - 1) m &= last_mask;
    d[j] = combine<Action>(d[j], a, m);
  }
}

template <int Action>
void put_rows(int x, int y, int w, int h, int row_bytes, const uint8_t* src) {
  if (video().is_ega()) {
    for (int r = 0; r < h; ++r) {
      for (int p = 0; p < 4; ++p) {
        blit_bits<Action>(ega_line(p, y + r), x, src, w);
        src += row_bytes;
      }
    }
  } else {
    for (int r = 0; r < h; ++r) {
      blit_bits<Action>(cga_line(y + r), 2 * x, src, 2 * w);
      src += row_bytes;
    }
  }
}

uint16_t read_le16(std::span<const uint8_t> b, size_t at) {
  if (b.size() < at + 2) return 0;
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

int text_cols() {
  return video().is_text() ? Video::kTextCols : kTextCellCols;
}

}  // namespace

uint16_t image_width_field(std::span<const uint8_t> image) {
  return read_le16(image, 0);
}
uint16_t image_height(std::span<const uint8_t> image) {
  return read_le16(image, 2);
}

int rgb_to_palette_register(RGBColor c) {
  if (c >> 24) return -1;
  const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  if (r > 63 || g > 63 || b > 63) return -1;
  int v = 0;
  if (b & 0x20) v |= 0x01;
  if (g & 0x20) v |= 0x02;
  if (r & 0x20) v |= 0x04;
  if ((r | g | b) & 0x10) v |= 0x10;
  return v;
}

void set_video_mode(int16_t mode) {
  video().set_mode(mode);
  if (video().is_ega()) graphics.video_kind = VIDEO_EGA;
  if (video().is_cga()) graphics.video_kind = VIDEO_CGA;
  graphics.colour = static_cast<int16_t>(max_colour());
  graphics.text_colour = static_cast<int16_t>(video().is_text() ? 7 : max_colour());
  graphics.text_row = 1;
  graphics.text_col = 1;
  graphics.active_page = 0;
  graphics.cur_x = 0;
  graphics.cur_y = 0;
}

int16_t graphics_mode(VideoKind kind) {
  return kind == VIDEO_EGA ? kModeEga320 : kModeCga320;
}

void set_active_page(int16_t page) {
  if (video().is_ega() && page >= 0 && page < Video::kEgaPages) graphics.active_page = page;
}

void set_visual_page(int16_t page) {
  if (video().is_ega() && page >= 0 && page < Video::kEgaPages) video().set_display_page(page);
}

void clear_screen(int16_t /*area*/) {
  Video& v = video();
  if (v.is_ega()) {
    for (int p = 0; p < 4; ++p) std::memset(ega_line(p, 0), 0, Video::kEgaLineBytes * kHeight);
  } else if (v.is_cga()) {
    std::memset(v.cga(), 0, Video::kCgaBytes);
  } else {
    std::fill(v.text(), v.text() + Video::kTextCols * Video::kTextRows, uint16_t{0x0720});
  }
  v.touch();
}

void set_color(int16_t colour) {
  graphics.colour = clamp_colour(colour);
}

void draw_rectangle(RectangleControl control, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (video().is_text() || (control != BORDER && control != FILL)) return;
  const int l = std::min(x1, x2), r = std::max(x1, x2);
  const int t = std::min(y1, y2), b = std::max(y1, y2);
  if (r < 0 || l >= kWidth || b < 0 || t >= kHeight) return;
  const int cl = std::max(l, 0), cr = std::min(r, kWidth - 1);
  const int ct = std::max(t, 0), cb = std::min(b, kHeight - 1);
  const int c = graphics.colour;
  if (control == FILL) {
    for (int y = ct; y <= cb; ++y) span(y, cl, cr, c);
  } else {
    if (t >= 0) span(t, cl, cr, c);
    if (b < kHeight) span(b, cl, cr, c);
    for (int y = ct; y <= cb; ++y) {
      if (l >= 0) span(y, l, l, c);
      if (r < kWidth) span(y, r, r, c);
    }
  }
  video().touch();
}

void move_to(int16_t x, int16_t y) {
  graphics.cur_x = x;
  graphics.cur_y = y;
}

void line_to(int16_t x, int16_t y) {
  if (!video().is_text()) {
    int32_t x0 = graphics.cur_x, y0 = graphics.cur_y;
    const int32_t dx = std::abs(int32_t{x} - x0), dy = -std::abs(int32_t{y} - y0);
    const int32_t sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    int32_t err = dx + dy;
    const int c = graphics.colour;
    for (;;) {
      plot(x0, y0, c);
      if (x0 == x && y0 == y) break;
      const int32_t e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
    video().touch();
  }
  graphics.cur_x = x;
  graphics.cur_y = y;
}

int16_t get_pixel(int16_t x, int16_t y) {
  if (!on_screen(x, y)) return -1;
  return static_cast<int16_t>(read_pixel(x, y));
}

void flood_fill(int16_t x, int16_t y, int16_t boundary) {
  if (video().is_text() || !on_screen(x, y)) return;
  const int b = clamp_colour(boundary);
  if (read_pixel(x, y) == b) return;

  // The region is found on a snapshot of the page: a pixel belongs to it when it is not of the
  // boundary colour and joins the seed through its four neighbours. Filled pixels are marked,
  // so the walk ends whatever the fill colour is.
  std::vector<uint8_t> open(kWidth * kHeight);
  for (int yy = 0; yy < kHeight; ++yy) {
    uint8_t* row = &open[yy * kWidth];
    read_row(yy, row);
    for (int xx = 0; xx < kWidth; ++xx) row[xx] = row[xx] != b;
  }
  struct Seed {
    int16_t x, y;
  };
  std::vector<Seed> stack;
  stack.push_back({x, y});
  const int c = graphics.colour;
  while (!stack.empty()) {
    const Seed s = stack.back();
    stack.pop_back();
    uint8_t* row = &open[s.y * kWidth];
    if (!row[s.x]) continue;
    int l = s.x, r = s.x;
    while (l > 0 && row[l - 1]) --l;
    while (r < kWidth - 1 && row[r + 1]) ++r;
    std::fill(row + l, row + r + 1, uint8_t{0});
    span(s.y, l, r, c);
    for (const int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= kHeight) continue;
      const uint8_t* nrow = &open[ny * kWidth];
      for (int xx = l; xx <= r; ++xx) {
        if (nrow[xx] && (xx == l || !nrow[xx - 1])) {
          stack.push_back({static_cast<int16_t>(xx), static_cast<int16_t>(ny)});
        }
      }
    }
  }
  video().touch();
}

int32_t image_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Computed wide: the largest rectangle of int16 corners needs 2^31 bytes, kept to 32 bits.
  const int64_t w = std::abs(int64_t{x2} - x1) + 1;
  const int64_t h = std::abs(int64_t{y2} - y1) + 1;
  const int64_t size = layer_is_ega() ? 4 + h * 4 * ((w + 7) / 8) : 4 + h * ((2 * w + 7) / 8);
  return static_cast<int32_t>(size);
}

void get_image(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> buffer) {
  const Video& v = video();
  if (v.is_text() || !on_screen(x1, y1) || !on_screen(x2, y2)) return;
  const int l = std::min(x1, x2), t = std::min(y1, y2);
  const int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
  const int32_t need = image_size(x1, y1, x2, y2);
  if (buffer.size() < static_cast<size_t>(need)) return;

  const int field = v.is_ega() ? w : 2 * w;
  buffer[0] = static_cast<uint8_t>(field);
  buffer[1] = static_cast<uint8_t>(field >> 8);
  buffer[2] = static_cast<uint8_t>(h);
  buffer[3] = static_cast<uint8_t>(h >> 8);
  uint8_t* out = buffer.data() + 4;
  const int row_bytes = (field + 7) / 8;
  for (int r = 0; r < h; ++r) {
    if (v.is_ega()) {
      for (int p = 0; p < 4; ++p) {
        extract_bits(ega_line(p, t + r), Video::kEgaLineBytes, l, w, out);
        out += row_bytes;
      }
    } else {
      extract_bits(cga_line(t + r), Video::kCgaLineBytes, 2 * l, 2 * w, out);
      out += row_bytes;
    }
  }
}

void put_image(int16_t x, int16_t y, std::span<const uint8_t> image, PutAction action) {
  if (action < PUT_OR || action > PUT_XOR || video().is_text() || image.size() < 4) return;
  const uint16_t field = image_width_field(image);
  const int16_t h = static_cast<int16_t>(image_height(image));
  if (field == 0 || field > 16384 || h <= 0) return;
  const bool ega = video().is_ega();
  // A CGA width field counts bits; an odd one still covers the half pixel it names.
  const int w = ega ? field : (field + 1) / 2;
  const int row_bytes = (field + 7) / 8;
  const int64_t need = 4 + int64_t{h} * (ega ? 4 : 1) * row_bytes;
  if (static_cast<int64_t>(image.size()) < need) return;
  if (x < 0 || y < 0 || int32_t{x} + w > kWidth || int32_t{y} + h > kHeight) return;

  const uint8_t* src = image.data() + 4;
  switch (action) {
    case PUT_OR:
      put_rows<PUT_OR>(x, y, w, h, row_bytes, src);
      break;
    case PUT_AND:
      put_rows<PUT_AND>(x, y, w, h, row_bytes, src);
      break;
    case PUT_PRESET:
      put_rows<PUT_PRESET>(x, y, w, h, row_bytes, src);
      break;
    case PUT_PSET:
      put_rows<PUT_PSET>(x, y, w, h, row_bytes, src);
      break;
    case PUT_XOR:
      put_rows<PUT_XOR>(x, y, w, h, row_bytes, src);
      break;
  }
  video().touch();
}

void remap_all_palette(const RGBColor colours[16]) {
  if (!colours || !video().is_ega()) return;
  for (int i = 0; i < 16; ++i) {
    const int v = rgb_to_palette_register(colours[i]);
    if (v >= 0) video().set_palette_register(i, static_cast<uint8_t>(v));
  }
}

void swap_palette_entries(int16_t a, int16_t b) {
  if (a < 0 || a > 15 || b < 0 || b > 15) return;
  std::swap(graphics.palette_shadow[a], graphics.palette_shadow[b]);
  video().set_palette_register(a, graphics.palette_shadow[a]);
  video().set_palette_register(b, graphics.palette_shadow[b]);
}

void set_text_position(int16_t row, int16_t column) {
  graphics.text_row = static_cast<int16_t>(std::clamp<int>(row, 1, Video::kTextRows));
  graphics.text_col = static_cast<int16_t>(std::clamp<int>(column, 1, text_cols()));
  video().set_cursor(graphics.text_row - 1, graphics.text_col - 1);
}

void set_text_color(int16_t colour) {
  graphics.text_colour = clamp_colour(colour);
}

void out_text(const char* text) {
  if (!text) return;
  Video& v = video();
  if (v.is_text()) {
    // The BIOS teletype: it wraps and scrolls; a line feed here also returns the carriage.
    v.set_cursor(graphics.text_row - 1, graphics.text_col - 1);
    const uint8_t attribute = static_cast<uint8_t>(graphics.text_colour & 0x0F);
    for (const char* p = text; *p; ++p) {
      if (*p == '\n') v.teletype('\r', attribute);
      v.teletype(*p, attribute);
    }
    graphics.text_row = static_cast<int16_t>(v.cursor_row() + 1);
    graphics.text_col = static_cast<int16_t>(v.cursor_col() + 1);
    return;
  }
  // Graphics modes: opaque 8 x 8 cells in the text colour on colour 0, on the active page. The
  // last row does not scroll: text that runs past it stays on it.
  const int cols = text_cols();
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') {
      graphics.text_col = 1;
      if (graphics.text_row < Video::kTextRows) ++graphics.text_row;
    } else if (*p == '\r') {
      graphics.text_col = 1;
    } else {
      v.draw_cell_glyph(graphics.text_row - 1, graphics.text_col - 1, static_cast<uint8_t>(*p),
                        graphics.text_colour, graphics.active_page);
      if (++graphics.text_col > cols) {
        graphics.text_col = 1;
        if (graphics.text_row < Video::kTextRows) ++graphics.text_row;
      }
    }
  }
  v.set_cursor(graphics.text_row - 1, graphics.text_col - 1);
  v.touch();
}

}  // namespace baize
