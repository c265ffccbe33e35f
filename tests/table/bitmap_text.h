// SPDX-License-Identifier: MIT
// Reading the table's bitmap font back off the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/graphics.h"
#include "presentation/text.h"

namespace baize::test {

// Whether the table's bitmap font shows `text` with its glyph tops at y - 6 from x on: the
// text is drawn over the place and the place compared, then put back as it was.
inline bool bitmap_text_shown(int x, int y, const std::string& text) {
  const auto x1 = static_cast<int16_t>(x), y1 = static_cast<int16_t>(y - 6);
  const auto x2 = static_cast<int16_t>(x + 8 * static_cast<int>(text.size()) - 1);
  const auto y2 = static_cast<int16_t>(y + 1);
  std::vector<uint8_t> now(static_cast<size_t>(image_size(x1, y1, x2, y2)));
  std::vector<uint8_t> drawn(now.size());
  get_image(x1, y1, x2, y2, now);
  draw_text(PUT_PSET, x1, static_cast<int16_t>(y), text.c_str());
  get_image(x1, y1, x2, y2, drawn);
  put_image(x1, y1, now, PUT_PSET);
  return now == drawn;
}

}  // namespace baize::test
