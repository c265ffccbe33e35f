// The results screen: the last twenty results on an otherwise empty screen, newest first,
// until the player presses a key or a mouse button; then the table comes back as it was.

#include <cstdio>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/text.h"
#include "roulette/layout.h"
#include "table/table_loop.h"
#include "table/table_state.h"

namespace baize {

namespace {

// Whether any key at all waits in the BIOS keyboard buffer; the key is left there.
bool key_waiting() {
  machine().sync(PumpReason::kInputPoll);
  uint16_t code = 0;
  return machine().keyboard.peek(code);
}

}  // namespace

std::string result_line(int16_t i, int16_t code) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%02d  ", i + 1);
  const size_t at = n > 0 ? static_cast<size_t>(n) : 0;
  if (table.game_kind == GAME_ROULETTE) {
    if (code == 1) {
      std::snprintf(text + at, sizeof text - at, "00");
    } else if (code == 2) {
      std::snprintf(text + at, sizeof text - at, "0");
    } else {
      std::snprintf(text + at, sizeof text - at, "%d", code - 2);
    }
  } else {
    const uint16_t word = static_cast<uint16_t>(code);
    std::snprintf(text + at, sizeof text - at, "%d  %d", word / 256, word % 256);
  }
  return text;
}

const char* result_colour_word(int16_t code) {
  if (table.game_kind != GAME_ROULETTE || code <= 2) return "";
  return is_black_number(static_cast<int16_t>(code - 2)) ? " Black" : " Red";
}

void results_screen() {
  const TableLoopState& s = table_loop_state;
  hide_pointer(pointer_x, pointer_y);
  get_image(0, 0, 319, 199, table.table_picture);
  clear_screen();
  draw_text(PUT_PSET, 0, 8, "Last 20 Results...");
  for (int16_t i = 0; i < kResults && i < s.turns_played; ++i) {
    const int16_t code = table.results[i];
    const int16_t y = static_cast<int16_t>(i * 8 + 18);
    draw_text(PUT_PSET, 0, y, result_line(i, code).c_str());
    const char* colour = result_colour_word(code);
    if (*colour != '\0') draw_text(PUT_PSET, 96, y, colour);
  }
  draw_text(PUT_PSET, 0, 190, "Press a Key or Mouse Button...");

  if (mouse_present) {
    do {
      poll_pointer();
    } while (peek_other_key() == 0 && button_state == 0);
  } else {
    while (!key_waiting()) {
    }
  }

  put_image(0, 0, table.table_picture, PUT_PSET);
  show_pointer(pointer_x, pointer_y);
  button_state = 0;
  // The key or button that closed the screen is let go before the table takes input again.
  do {
    button_state = 0;
    poll_pointer();
    flush_other_keys();
  } while (button_state != 0);
}

}  // namespace baize
