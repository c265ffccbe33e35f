// SPDX-License-Identifier: MIT
// Text in the table's own bitmap font: 67 glyphs, each an 8 x 8 picture in the current video
// kind, loaded from the font file at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "presentation/buffer_view.h"
#include "presentation/graphics.h"

namespace baize {

struct FontState {
  // The glyphs laid end to end: 20 bytes each in CGA, 36 in EGA.
  BufferView glyph_buffer;
  // The byte offset in glyph_buffer of each character's glyph.
  std::array<int16_t, 128> glyph_offset{};

  bool operator==(const FontState&) const = default;
};
extern FontState& font;  // game_state.font (startup/game_state.h)

// Fills font.glyph_offset: A..Z, a..z, 0..9, "!", ":", ".", "%" and space get their glyph's
// byte offset; every other code keeps 0 (the glyph of A).
void build_glyph_offsets(int16_t glyph_size);

// Draws text with its glyph tops at y - 6, 8 pixels a character, combining by `action`.
void draw_text(PutAction action, int16_t x, int16_t y, const char* text);

}  // namespace baize
