// SPDX-License-Identifier: MIT
#include "dialogs/alert_layout.h"

#include <algorithm>

namespace baize {

namespace {

int16_t i16(int32_t v) {
  return static_cast<int16_t>(v);
}

}  // namespace

AlertLayout layout_alert(const AlertText& text) {
  const int n = static_cast<int>(text.lines.size());
  int width = 0;  // the longest line ended by a bar
  for (int k = 0; k + 1 < n; ++k) width = std::max(width, static_cast<int>(text.lines[k].size()));
  const int count = static_cast<int>(text.buttons.size());

  AlertLayout out;
  const int16_t col0 = i16(20 - width / 2);
  const int16_t row0 = i16(12 - n / 2);
  const int16_t rb = i16(row0 + n + 1);
  out.first_row = row0;
  out.column = col0;
  out.button_row = rb;
  out.box = Rect{i16(col0 * 8 - 16), i16(row0 * 8 - 10), i16(col0 * 8 - 16 + width * 8 + 14),
                 i16(row0 * 8 - 10 + (n + 1) * 8 + 16)};
  out.saved_area = out.box;
  for (int i = 0; i < count; ++i) {
    const int len = static_cast<int>(text.buttons[i].size());
    int column = 0;
    if (count == 1 || (count == 3 && i == 1)) {
      column = 20 - len / 2;
    } else if (i == 0) {
      column = col0;
    } else {
      column = col0 + width - len;
    }
    // A label wider than the text could push a frame off the screen; keep it just inside.
    column = std::clamp(column, 2, 40 - len);
    const int16_t bx = i16(column * 8 - 10);
    const int16_t by = i16(rb * 8 - 10);
    const Rect frame{bx, by, i16(bx + len * 8 + 2), i16(by + 10)};
    out.buttons.push_back({i16(column), frame});
    // The screen is saved under every frame too, so that a button reaching past the box is
    // taken away again when the box closes.
    Rect& s = out.saved_area;
    s.left = std::min(s.left, frame.left);
    s.top = std::min(s.top, frame.top);
    s.right = std::max(s.right, frame.right);
    s.bottom = std::max(s.bottom, frame.bottom);
  }
  return out;
}

}  // namespace baize
