// SPDX-License-Identifier: MIT
#include "machine/video.h"

#include <algorithm>
#include <cstring>

#include "machine/bios_font.h"

namespace baize {

namespace {

// BIOS default palette registers of mode 0x0D: 0..7, then 0x10..0x17.
constexpr uint8_t kEgaDefaultPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                            0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};

}  // namespace

// The memories of all three modes are allocated once at full size, so set_mode has only to clear
// them.
Video::Video() {
  for (auto& p : planes_) p = std::make_unique<uint8_t[]>(kEgaPlaneBytes);
  cga_ = std::make_unique<uint8_t[]>(kCgaBytes);
  text_ = std::make_unique<uint16_t[]>(kTextCells);
  set_mode(kModeText80);
}

void Video::set_mode(int mode) {
  // Any other number falls back to text mode, so exactly one of is_ega, is_cga and is_text holds;
  // the last branch of render relies on that.
  mode_ = (mode == kModeCga320 || mode == kModeEga320) ? mode : kModeText80;
  for (auto& p : planes_) std::memset(p.get(), 0, kEgaPlaneBytes);
  std::memset(cga_.get(), 0, kCgaBytes);
  // 0x0720 is a space (0x20) with attribute 7, light grey on black.
  std::fill_n(text_.get(), kTextCells, uint16_t{0x0720});
  std::copy(std::begin(kEgaDefaultPalette), std::end(kEgaDefaultPalette), palette_.begin());
  map_mask_ = 0x0F;
  bit_mask_ = 0xFF;
  display_page_ = 0;
  cursor_row_ = cursor_col_ = 0;
  touch();
}

void Video::write_ega_byte(uint32_t offset, uint8_t value) {
  if (offset >= kEgaPlaneBytes) return;
  for (int p = 0; p < 4; ++p) {
    if (!(map_mask_ & (1 << p))) continue;
    uint8_t& b = planes_[p][offset];
    // With bit mask 0x0F, writing 0x3C over 0xF0 keeps the high half and takes the low half: 0xFC.
    b = static_cast<uint8_t>((b & ~bit_mask_) | (value & bit_mask_));
  }
  touch();
}

void Video::write_cga_byte(uint32_t offset, uint8_t value) {
  if (offset >= kCgaBytes) return;
  cga_[offset] = value;
  touch();
}

// The clamp keeps teletype's index into the text cells in range. There is no touch because render
// does not draw the cursor.
void Video::set_cursor(int row, int col) {
  cursor_row_ = std::clamp(row, 0, kTextRows - 1);
  cursor_col_ = std::clamp(col, 0, kTextCols - 1);
}

void Video::teletype(char c, uint8_t attribute) {
  const int cols = is_text() ? kTextCols : kWidth / 8;
  switch (c) {
    case '\r':
      cursor_col_ = 0;
      return;
    case '\n':
      // The column stays as it is. This leaves by break, not return, because the new row may need
      // the scroll below.
      ++cursor_row_;
      break;
    case '\b':
      if (cursor_col_ > 0) --cursor_col_;
      return;
    case '\a':
      return;
    default:
      if (is_text()) {
        text_[cursor_row_ * kTextCols + cursor_col_] =
            static_cast<uint16_t>(attribute << 8 | static_cast<uint8_t>(c));
      } else {
        draw_cell_glyph(cursor_row_, cursor_col_, static_cast<uint8_t>(c), attribute & 0x0F);
      }
      touch();
      if (++cursor_col_ >= cols) {
        cursor_col_ = 0;
        ++cursor_row_;
      }
      break;
  }
  // Either a line feed or a wrap can bring the row to 25. In the graphics modes nothing scrolls:
  // the cursor stays on the last row and later characters overwrite it.
  if (cursor_row_ >= kTextRows) {
    cursor_row_ = kTextRows - 1;
    if (is_text()) {
      // Source and destination overlap, which a forward copy allows since the destination starts
      // first.
      std::copy(text_.get() + kTextCols, text_.get() + kTextCells, text_.get());
      std::fill(text_.get() + kTextCells - kTextCols, text_.get() + kTextCells, uint16_t{0x0720});
      touch();
    }
  }
}

void Video::draw_cell_glyph(int row, int col, uint8_t ch, int colour, int page) {
  // Cells outside the 40 x 25 grid are dropped, since the memory indexes below are not checked
  // again.
  if (row < 0 || row >= kTextRows || col < 0 || col >= kWidth / 8) return;
  const uint8_t* g = kBiosFont8x8[ch];
  if (is_ega()) {
    colour &= 15;
    // Page 1, row 2, column 5 starts at 8192 + 2 * 8 * 40 + 5 = 8837.
    const uint32_t base =
        static_cast<uint32_t>(std::clamp(page, 0, kEgaPages - 1)) * kEgaPageBytes +
        static_cast<uint32_t>(row * 8 * kEgaLineBytes + col);
    for (int r = 0; r < 8; ++r) {
      for (int p = 0; p < 4; ++p) {
        // Planes absent from the colour are written with 0, so the old picture in the cell is
        // replaced. The map mask and bit mask play no part here.
        planes_[p][base + r * kEgaLineBytes] = (colour & (1 << p)) ? g[r] : 0;
      }
    }
  } else if (is_cga()) {
    colour &= 3;
    for (int r = 0; r < 8; ++r) {
      const int y = row * 8 + r;
      const uint32_t off = (y & 1 ? kCgaOddBank : 0) + (y >> 1) * kCgaLineBytes + col * 2;
      uint16_t bits = 0;
      for (int x = 0; x < 8; ++x) {
        // Two bits a pixel, leftmost in bits 15-14, so the high byte holds the left four pixels
        // and must be stored first.
        if (font_bit(ch, r, x)) bits |= static_cast<uint16_t>(colour << (14 - 2 * x));
      }
      cga_[off] = static_cast<uint8_t>(bits >> 8);
      cga_[off + 1] = static_cast<uint8_t>(bits);
    }
  }
  touch();
}

// Even page 7 ends at 57344 + 8000 = 65344, inside the 65536-byte plane, so render can read
// without a check.
void Video::set_display_page(int page) {
  display_page_ = std::clamp(page, 0, kEgaPages - 1);
  touch();
}

void Video::set_palette_register(int reg, uint8_t value) {
  palette_[reg & 15] = value & 0x3F;
  touch();
}

uint32_t Video::ega_register_rgb(uint8_t v) {
  // 200-line reading: bit 0 blue, bit 1 green, bit 2 red, bit 4 intensity.
  const bool i = v & 0x10;
  // Without this case, dark yellow would come out as 0xAAAA00.
  if ((v & 0x07) == 0x06 && !i) return 0xAA5500;  // brown
  const uint32_t lo = i ? 0x55 : 0x00;
  const uint32_t r = ((v & 4) ? 0xAA : 0) + lo;
  const uint32_t g = ((v & 2) ? 0xAA : 0) + lo;
  const uint32_t b = ((v & 1) ? 0xAA : 0) + lo;
  return r << 16 | g << 8 | b;
}

uint32_t Video::cga_colour_rgb(int colour) {
  static constexpr uint32_t kPalette[4] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
  return kPalette[colour & 3];
}

uint32_t Video::text_colour_rgb(int c) {
  // Intensity moves from bit 3 to bit 4: colour 12 becomes 0x14, which reads as 0xFF5555.
  const uint8_t irgb = static_cast<uint8_t>((c & 7) | ((c & 8) ? 0x10 : 0));
  return ega_register_rgb(irgb);
}

int Video::displayed_colour(int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return -1;
  if (is_ega()) {
    const uint32_t off =
        static_cast<uint32_t>(display_page_) * kEgaPageBytes + y * kEgaLineBytes + (x >> 3);
    // Pixel x = 10 lies in byte 1 under mask 0x20. The result is the colour number before the
    // palette registers are applied.
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    int c = 0;
    for (int p = 0; p < 4; ++p) {
      if (planes_[p][off] & bit) c |= 1 << p;
    }
    return c;
  }
  if (is_cga()) {
    const uint32_t off = (y & 1 ? kCgaOddBank : 0) + (y >> 1) * kCgaLineBytes + (x >> 2);
    // Pixel x = 5 is the second in byte 1, so the shift is 4.
    return (cga_[off] >> (6 - 2 * (x & 3))) & 3;
  }
  return -1;
}

void Video::render(uint32_t* out, int pitch) const {
  if (is_ega()) {
    uint32_t lut[16];
    // The registers are looked up on every render, so a palette change recolours the picture with
    // plane memory untouched.
    for (int i = 0; i < 16; ++i) lut[i] = ega_register_rgb(palette_[i]);
    const uint32_t page = static_cast<uint32_t>(display_page_) * kEgaPageBytes;
    // Each plane byte spreads into eight 4-bit lanes of a 32-bit word (leftmost pixel in the
    // top lane); the four planes' words combine into eight colour numbers at once.
    static const std::array<uint32_t, 256> kSpread = [] {
      std::array<uint32_t, 256> t{};
      for (int b = 0; b < 256; ++b) {
        uint32_t w = 0;
        for (int k = 0; k < 8; ++k) {
          // Byte 0x81 becomes 0x10000001: one bit at the bottom of the first and last lanes,
          // leaving room for the other planes' shifts.
          if (b & (0x80 >> k)) w |= 1u << (4 * (7 - k));
        }
        t[b] = w;
      }
      return t;
    }();
    const uint8_t* p0 = planes_[0].get() + page;
    const uint8_t* p1 = planes_[1].get() + page;
    const uint8_t* p2 = planes_[2].get() + page;
    const uint8_t* p3 = planes_[3].get() + page;
    for (int y = 0; y < kHeight; ++y) {
      // The pitch counts pixels, not bytes, and may exceed the picture's width.
      uint32_t* row = out + y * pitch;
      const int off = y * kEgaLineBytes;
      for (int xb = 0; xb < kEgaLineBytes; ++xb) {
        // A pixel set in planes 0 and 2 gets 1 | 4 = 5 in its lane; shifts of at most 3 cannot
        // spill into the next lane.
        const uint32_t w = kSpread[p0[off + xb]] | kSpread[p1[off + xb]] << 1 |
                           kSpread[p2[off + xb]] << 2 | kSpread[p3[off + xb]] << 3;
        uint32_t* px = row + xb * 8;
        for (int k = 0; k < 8; ++k) px[k] = lut[(w >> (4 * (7 - k))) & 15];
      }
    }
  } else if (is_cga()) {
    const uint32_t lut[4] = {cga_colour_rgb(0), cga_colour_rgb(1), cga_colour_rgb(2),
                             cga_colour_rgb(3)};
    for (int y = 0; y < kHeight; ++y) {
      uint32_t* row = out + y * pitch;
      const uint32_t off = (y & 1 ? kCgaOddBank : 0) + (y >> 1) * kCgaLineBytes;
      for (int xb = 0; xb < kCgaLineBytes; ++xb) {
        const uint8_t b = cga_[off + xb];
        uint32_t* px = row + xb * 4;
        px[0] = lut[b >> 6];
        px[1] = lut[(b >> 4) & 3];
        px[2] = lut[(b >> 2) & 3];
        px[3] = lut[b & 3];
      }
    }
  } else {
    for (int r = 0; r < kTextRows; ++r) {
      for (int c = 0; c < kTextCols; ++c) {
        const uint16_t cell = text_[r * kTextCols + c];
        const uint8_t* g = kBiosFont8x8[cell & 0xFF];
        const uint32_t fg = text_colour_rgb((cell >> 8) & 0x0F);
        // The background takes three bits and attribute bit 7 is ignored. Attribute 0x1E gives
        // colour 14 on colour 1.
        const uint32_t bg = text_colour_rgb((cell >> 12) & 0x07);
        for (int y = 0; y < 8; ++y) {
          uint32_t* row = out + (r * 8 + y) * pitch + c * 8;
          for (int x = 0; x < 8; ++x) row[x] = (g[y] & (0x80 >> x)) ? fg : bg;
        }
      }
    }
  }
}

}  // namespace baize
