// SPDX-License-Identifier: MIT
// The results screen: the last twenty results on an otherwise empty screen, newest first,
// until the player presses a key or a mouse button; then the table comes back as it was.

#include <cstdio>
#include <string>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/text.h"
#include "table/table_game.h"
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

// For the hosts' spoken table: the screen's title, its results in its own words, newest
// first, and what closes it.
void note_results(int16_t count) {
  if (!table_spoken()) return;
  std::string text = "Last 20 Results...";
  for (int16_t i = 0; i < count; ++i) {
    const int16_t code = table.results[i];
    text += i == 0 ? " " : ", ";
    text += table_game().result_text(code);
    text += table_game().result_colour_word(code);
  }
  text += count > 0 ? ". " : " ";
  text += "Press a Key or Mouse Button...";
  machine().events.note(EventLine("say").text("text", text));
}

}  // namespace

std::string result_line(int16_t i, int16_t code) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d  ", i + 1);
  return text + table_game().result_text(code);
}

const char* result_colour_word(int16_t code) {
  return table_game().result_colour_word(code);
}

void results_screen() {
  const ScreenScope history(machine().context, PlayScreen::kHistory);
  const TableLoopState& s = table_loop_state;
  {
    const PointerHidden hidden;
    get_image(0, 0, 319, 199, table.pictures.table_picture);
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
    note_results(s.turns_played < kResults ? s.turns_played : kResults);

    if (pointer.mouse_present) {
      do {
        poll_pointer();
      } while (peek_other_key() == 0 && pointer.button_state == 0);
    } else {
      while (!key_waiting()) {
      }
    }

    put_image(0, 0, table.pictures.table_picture, PUT_PSET);
  }
  pointer.button_state = 0;
  // The key or button that closed the screen is let go before the table takes input again.
  do {
    pointer.button_state = 0;
    poll_pointer();
    flush_other_keys();
  } while (pointer.button_state != 0);
}

}  // namespace baize
