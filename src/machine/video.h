// SPDX-License-Identifier: MIT
// The video adapter: EGA mode 0x0D (4 planes, 8 pages of 8,000 bytes in a 64 KB plane each),
// CGA mode 4 (one 16 KB buffer, even scan lines at 0, odd at 0x2000) and text mode 3
// (80 x 25 character/attribute cells). It holds video memory, the EGA sequencer map mask and
// graphics-controller bit mask, the 16 palette registers, the display page and the text cursor,
// and turns the displayed picture into RGB for a host.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace baize {

enum VideoModeNumber : int { kModeText80 = 0x03, kModeCga320 = 0x04, kModeEga320 = 0x0D };

class Video {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr uint32_t kEgaPlaneBytes = 65536;
  static constexpr uint32_t kEgaPageBytes = 0x2000;  // BIOS page stride in mode 0x0D
  static constexpr int kEgaLineBytes = 40;
  static constexpr int kEgaPages = 8;
  static constexpr uint32_t kCgaBytes = 16384;
  static constexpr uint32_t kCgaOddBank = 0x2000;
  static constexpr int kCgaLineBytes = 80;
  static constexpr int kTextCols = 80;
  static constexpr int kTextRows = 25;
  static constexpr int kTextCells = kTextCols * kTextRows;

  Video();

  // BIOS set mode: clears memory, default palette, display page 0, cursor at the top left.
  void set_mode(int mode);
  int mode() const { return mode_; }
  bool is_ega() const { return mode_ == kModeEga320; }
  bool is_cga() const { return mode_ == kModeCga320; }
  bool is_text() const { return mode_ == kModeText80; }

  // EGA planes, addressed from the start of the A000 segment.
  uint8_t* plane(int p) { return planes_[p & 3].get(); }
  const uint8_t* plane(int p) const { return planes_[p & 3].get(); }
  // A processor write to A000:offset in write mode 0: the planes enabled by the map mask take
  // the value, limited to the bits of the bit mask (other bits keep what the plane held).
  void write_ega_byte(uint32_t offset, uint8_t value);
  uint8_t map_mask() const { return map_mask_; }
  void set_map_mask(uint8_t m) { map_mask_ = m & 0x0F; }
  uint8_t bit_mask() const { return bit_mask_; }
  void set_bit_mask(uint8_t m) { bit_mask_ = m; }

  // CGA memory at B800:0000 (16 KB).
  uint8_t* cga() { return cga_.get(); }
  const uint8_t* cga() const { return cga_.get(); }
  void write_cga_byte(uint32_t offset, uint8_t value);

  // Text mode cells: character in the low byte, attribute in the high byte.
  uint16_t* text() { return text_.get(); }
  const uint16_t* text() const { return text_.get(); }
  int cursor_row() const { return cursor_row_; }  // 0-based
  int cursor_col() const { return cursor_col_; }  // 0-based
  void set_cursor(int row, int col);
  // BIOS teletype output: writes the character at the cursor and advances, handling carriage
  // return, line feed, backspace and scrolling (text mode). In the graphics modes the cursor
  // counts 8 x 8 cells (40 x 25) and the low bits of `attribute` are the colour.
  void teletype(char c, uint8_t attribute = 0x07);
  // Draws one character of the built-in font into the 8 x 8 cell (row, col) of a graphics
  // mode (0-based), in `colour` on colour 0; in EGA on page `page` (the teletype writes on
  // page 0). The one painter of the built-in font into video memory.
  void draw_cell_glyph(int row, int col, uint8_t ch, int colour, int page = 0);

  // Display page (EGA): which 8,000-byte page the monitor shows.
  int display_page() const { return display_page_; }
  void set_display_page(int page);

  // Palette registers (EGA attribute controller), 6-bit values read as IRGB in 200-line modes.
  uint8_t palette_register(int reg) const { return palette_[reg & 15]; }
  void set_palette_register(int reg, uint8_t value);

  // Changes to the picture: writers that go to memory through plane() or cga() call touch().
  void touch() { ++generation_; }
  uint64_t generation() const { return generation_; }

  // The displayed picture as 0x00RRGGBB pixels: 320 x 200 in the graphics modes, 640 x 200 in
  // text mode (8 x 8 character cells).
  int frame_width() const { return is_text() ? 640 : kWidth; }
  int frame_height() const { return kHeight; }
  void render(uint32_t* out, int pitch_pixels) const;
  // Colour number of a displayed pixel in the graphics modes (for tests and screenshots).
  int displayed_colour(int x, int y) const;

  // Fixed colour tables.
  static uint32_t ega_register_rgb(uint8_t reg_value);  // 200-line IRGB reading
  static uint32_t cga_colour_rgb(int colour);           // mode 4, palette 1 bright
  static uint32_t text_colour_rgb(int colour);          // the 16 text colours

 private:
  int mode_ = kModeText80;
  // Plain arrays: made and cleared with one memset each, where a vector's element-by-element
  // construction costs a call an element in the web page's size-first build.
  std::array<std::unique_ptr<uint8_t[]>, 4> planes_;
  std::unique_ptr<uint8_t[]> cga_;
  std::unique_ptr<uint16_t[]> text_;
  uint8_t map_mask_ = 0x0F;
  uint8_t bit_mask_ = 0xFF;
  int display_page_ = 0;
  std::array<uint8_t, 16> palette_{};
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  uint64_t generation_ = 1;
};

}  // namespace baize
