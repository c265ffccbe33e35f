// SPDX-License-Identifier: MIT
#include "table/quick_play.h"

#include <cstdint>

#include "machine/machine.h"
#include "presentation/pointer.h"

namespace baize {

bool quick_play() {
  return machine().port.quick_play;
}

bool quick_play_skip_asked() {
  // Tested first, so normal play polls neither the keyboard nor the mouse here.
  if (!quick_play()) return false;
  uint16_t code = 0;
  if (machine().keyboard.peek(code)) return true;
  // Without a mouse only a waiting key can end the animation.
  if (!pointer.mouse_present) return false;
  int16_t buttons = 0, x = 0, y = 0;
  mouse_get_state(buttons, x, y);
  return buttons != 0;
}

}  // namespace baize
