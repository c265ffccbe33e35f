// SPDX-License-Identifier: MIT
#include "presentation/text.h"

#include "presentation/graphics.h"

namespace baize {

namespace {

// The glyph index of a character, or -1 for a character the font does not have.
int glyph_index(int c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return 26 + (c - 'a');
  if (c >= '0' && c <= '9') return 52 + (c - '0');
  switch (c) {
    case '!':
      return 62;
    case ':':
      return 63;
    case '.':
      return 64;
    case '%':
      return 65;
    case ' ':
      return 66;
    default:
      return -1;
  }
}

}  // namespace

void build_glyph_offsets(int16_t glyph_size) {
  for (int c = 0; c < 128; ++c) {
    const int index = glyph_index(c);
    font.glyph_offset[c] = index < 0 ? 0 : static_cast<int16_t>(index * glyph_size);
  }
}

void draw_text(PutAction action, int16_t x, int16_t y, const char* text) {
  if (text == nullptr) return;
  const auto top = static_cast<int16_t>(y - 6);
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // Codes above 127 have no entry: they are drawn like every other unknown character.
    const int offset = c < 128 ? static_cast<uint16_t>(font.glyph_offset[c]) : 0;
    if (static_cast<size_t>(offset) < font.glyph_buffer.size()) {
      put_image(x, top, font.glyph_buffer.subspan(static_cast<size_t>(offset)), action);
    }
    x = static_cast<int16_t>(x + 8);
  }
}

}  // namespace baize
