// SPDX-License-Identifier: MIT
#include "table/help_box.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "dialogs/alert_layout.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/text.h"

namespace baize {

namespace {

// Colour numbers handed to set_color and set_text_color for the box: the ground is filled with 0,
// then the frame and the text are both drawn in 15.
constexpr int16_t kFillColour = 0;
constexpr int16_t kFrameColour = 15;
constexpr int16_t kTextColour = 15;

// The table's command keys, which the keyboard's and the mouse's help both name.
const char* const kCommandKeyLines[] = {
    "B       one more of the last chip", "Ctrl+B  the same bets again",
    "Ctrl+O  what the spot pays",        "Ctrl+L  the table limits",
    "Ctrl+V  the stake on the spot",     "Ctrl+R  the last results",
    "Ctrl+Q  leave the table",           "F7/F8   volume  F9  sound off/on",
};

// `head`, then the command keys, then `tail`.
std::vector<std::string> with_command_keys(std::vector<std::string> head,
                                           std::initializer_list<const char*> tail) {
  // Both inserts go at the end, so the order is fixed by the order of these two statements. For
  // the keyboard that makes 6 head lines, 8 command lines and 3 tail lines, 17 in all.
  head.insert(head.end(), std::begin(kCommandKeyLines), std::end(kCommandKeyLines));
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

}  // namespace

// Picks the text by input device. Keyboard and mouse share the command key lines through
// with_command_keys, while gamepad and touch spell out their whole list, so a changed command has
// to be followed up in each place.
std::vector<std::string> help_lines(InputDevice device, GameKind game) {
  // Only the roll or spin line depends on the game; any value but GAME_CRAPS gets the wheel
  // wording.
  const bool craps = game == GAME_CRAPS;
  switch (device) {
    case InputDevice::kKeyboard:
      return with_command_keys(
          {
              "How to play: keyboard",
              "",
              "Arrows  step from spot to spot",
              "Enter   pick up, put down a chip",
              "Del     take a stack back",
              craps ? "Ctrl+S  roll the dice" : "Ctrl+S  spin the wheel",
          },
          {"Boxes: Enter answers, Esc says No", "", "Any key closes this box."});
    case InputDevice::kGamepad:
      return {
          "How to play: gamepad",
          "",
          "D-pad   step from spot to spot",
          "A       pick up, put down a chip",
          "B       take a stack back",
          craps ? "Y       roll the dice" : "Y       spin the wheel",
          "X       one more of the last chip",
          "RB      the same bets again",
          "Start   what the spot pays",
          "LT      the table limits",
          "RT      the stake on the spot",
          "Stick   (click) the last results",
          "Back    leave the table",
          "LB      this help",
          "Boxes: A answers, B says No",
          "",
          "Any button closes this box.",
      };
    case InputDevice::kTouch:
      return {
          "How to play: touch",
          "",
          "Drag a chip from the rack to a",
          "spot, or tap a chip, then a spot.",
          "Drag a stack to move it.",
          "Long press a stack: take it back.",
          craps ? "Tap ROLL to roll the dice." : "Tap SPIN to spin the wheel.",
          "The page's buttons: spin or roll,",
          "repeat, same bets, payoff, limits,",
          "stake, results, leave and help.",
          "Boxes: tap a button to answer.",
          "",
          "A tap closes this box.",
      };
    // The mouse text stands after the switch, so a device value that matches no case still returns
    // a full help text.
    case InputDevice::kMouse:
      break;
  }
  // The longest of the four texts: 9 + 8 + 2 = 19 lines, 20 with the empty one help_box adds. A
  // new command key line makes this box taller still.
  return with_command_keys(
      {
          "How to play: mouse",
          "",
          "Drag a chip from the rack to a spot.",
          "Drag a stack to move it.",
          "Right button: take a stack back.",
          craps ? "Click ROLL to roll the dice." : "Click SPIN to spin the wheel.",
          "Both buttons at once: leave.",
          "Boxes: click a button.",
          "",
      },
      {"", "A click or any key closes this box."});
}

// Draws the help over the table, waits for one key or click and puts the covered picture back; no
// table state is changed here.
void help_box() {
  AlertText text;
  text.lines = help_lines(machine().context.last_input, table.game_kind);
  text.lines.emplace_back();  // the box's last line stays empty, as an alert string's does
  // Laid out only after the empty line is added, so that line counts towards the box.
  const AlertLayout place = layout_alert(text);
  // Lives until the function returns, so it spans the drawing, the wait and the restoring.
  const ScreenScope scope(machine().context, PlayScreen::kHistory);
  const Rect& area = place.saved_area;
  // A negative size would turn into a huge size_t, hence the floor of 0.
  std::vector<uint8_t> under(static_cast<size_t>(
      std::max<int32_t>(0, image_size(area.left, area.top, area.right, area.bottom))));
  {
    const PointerHidden hidden;
    // Saved before anything is drawn and with the pointer hidden, so the copy holds neither box
    // nor pointer.
    get_image(area.left, area.top, area.right, area.bottom, under);
    set_color(kFillColour);
    draw_rectangle(FILL, place.box.left, place.box.top, place.box.right, place.box.bottom);
    set_color(kFrameColour);
    draw_rectangle(BORDER, place.box.left, place.box.top, place.box.right, place.box.bottom);
    set_text_color(kTextColour);
    for (size_t k = 0; k < text.lines.size(); ++k) {
      if (text.lines[k].empty()) continue;
      set_text_position(static_cast<int16_t>(place.first_row + static_cast<int16_t>(k)),
                        place.column);
      out_text(text.lines[k].c_str());
    }
  }

  // Any key (a pointer key too: it is used up, the pointer stays) or any mouse button.
  for (;;) {
    machine().sync(PumpReason::kInputPoll);
    uint16_t code = 0;
    if (machine().keyboard.pop(code)) break;
    // Without a mouse only a key ends the wait.
    if (pointer.mouse_present) {
      int16_t buttons = 0, x = 0, y = 0;
      mouse_get_state(buttons, x, y);
      if (buttons != 0) {
        // Waits until every button is up, so the press that closes the box is not still held when
        // the table reads the mouse again. The position read along the way is not used.
        do {
          mouse_get_state(buttons, x, y);
        } while (buttons != 0);
        break;
      }
    }
  }

  // Hidden again because the pointer was visible during the wait and may lie over the box.
  const PointerHidden hidden;
  put_image(area.left, area.top, under, PUT_PSET);
}

}  // namespace baize
