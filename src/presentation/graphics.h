// SPDX-License-Identifier: MIT
// The graphics layer: mode setting, display pages, the EGA palette, capture and drawing of
// pictures, rectangles, lines, flood fill, pixel reads and text at text cells, on the
// machine's video memory. Coordinates are pixels of the 320 x 200 screen; there is no clip
// rectangle but the screen itself.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace baize {

enum VideoKind : int16_t { VIDEO_CGA = 0, VIDEO_EGA = 1 };

enum PutAction : int16_t { PUT_OR = 0, PUT_AND = 1, PUT_PRESET = 2, PUT_PSET = 3, PUT_XOR = 4 };
enum RectangleControl : int16_t { BORDER = 2, FILL = 3 };

// An ImageBuffer is the get/put picture format: a little-endian 16-bit width field (width x
// bits per pixel), a 16-bit height, then the rows. EGA rows are four plane slices of
// ceil(width / 8) bytes; CGA rows are ceil(2 * width / 8) bytes of 2-bit pixels. Pictures are
// handled as byte spans so that buffers holding several pictures end to end can be addressed
// by offset, as the data files lay them out.
using ImageBuffer = std::vector<uint8_t>;
uint16_t image_width_field(std::span<const uint8_t> image);
uint16_t image_height(std::span<const uint8_t> image);

// RGBColor: bytes, lowest first, red, green, blue (0..63 each) and 0.
using RGBColor = uint32_t;
// The register value a colour gives in mode 0x0D; -1 when the value is not accepted.
int rgb_to_palette_register(RGBColor c);

inline constexpr std::array<uint8_t, 16> kPaletteShadowInitial = {
    0x02, 0x14, 0x00, 0x3B, 0x01, 0x3D, 0x00, 0x07, 0x00, 0x38, 0x3A, 0x3E, 0x3A, 0x38, 0x3C, 0x3F};

// The graphics layer's state.
struct GraphicsState {
  // Chosen once by the start-up; every drawing routine picks colours and sizes by it.
  VideoKind video_kind = VIDEO_EGA;
  // The register values that swap_palette_entries works on.
  std::array<uint8_t, 16> palette_shadow = kPaletteShadowInitial;
  int16_t colour = 15;  // of drawing
  int16_t text_colour = 15;
  int16_t text_row = 1;  // 1-based
  int16_t text_col = 1;
  int16_t active_page = 0;
  int16_t cur_x = 0;  // where line_to starts
  int16_t cur_y = 0;

  bool operator==(const GraphicsState&) const = default;
};
extern GraphicsState& graphics;  // game_state.graphics (startup/game_state.h)

// Sets the adapter's mode (machine/video.h names them) and starts the layer afresh in it. A
// graphics mode is also the video kind the drawing goes by: graphics.video_kind follows it. The
// text mode keeps the kind chosen, which pictures captured or drawn there still follow.
void set_video_mode(int16_t mode);
// The graphics mode of a video kind: EGA mode 0x0D or CGA mode 0x04.
int16_t graphics_mode(VideoKind kind);
void set_active_page(int16_t page);
void set_visual_page(int16_t page);
void clear_screen(int16_t area = 0);

void set_color(int16_t colour);
void draw_rectangle(RectangleControl control, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void move_to(int16_t x, int16_t y);
void line_to(int16_t x, int16_t y);
int16_t get_pixel(int16_t x, int16_t y);
void flood_fill(int16_t x, int16_t y, int16_t boundary);

// Captures the rectangle (corners in either order) into `buffer`. Nothing is stored when a
// corner is off the screen or when `buffer` is smaller than the picture needs.
void get_image(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> buffer);
// Draws the picture with its top-left pixel at (x, y). Nothing is drawn when the action is
// above 4, the width field is 0 or above 16,384, the height is 0 or above 32,767, the picture
// would leave the screen, or `image` is shorter than its header says.
void put_image(int16_t x, int16_t y, std::span<const uint8_t> image, PutAction action);
int32_t image_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

void remap_all_palette(const RGBColor colours[16]);
void swap_palette_entries(int16_t a, int16_t b);

void set_text_position(int16_t row, int16_t column);
void set_text_color(int16_t colour);
void out_text(const char* text);

}  // namespace baize
