// SPDX-License-Identifier: MIT
// Where an alert box and its buttons go on the screen, worked out from its text alone. Pure:
// nothing is drawn. Text rows and columns are those of the 40 x 25 text grid (1-based), frames
// are in pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/alert_text.h"
#include "presentation/rect.h"

namespace baize {

struct AlertButtonPlace {
  int16_t column;  // of the label, on the button row
  Rect frame;
};

struct AlertLayout {
  Rect box;
  // The box and every button frame: the screen saved under the box and put back at its close
  // (a button wider than the box reaches past it).
  Rect saved_area;
  int16_t first_row, column;  // of line 0; the lines follow on the rows below
  int16_t button_row;
  std::vector<AlertButtonPlace> buttons;
};

AlertLayout layout_alert(const AlertText& text);

}  // namespace baize
