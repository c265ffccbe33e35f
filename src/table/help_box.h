// SPDX-License-Identifier: MIT
// The help box of the table: the port's own box over the table, opened with F1 or `?` between
// turns, which names for the device played last (machine().context.last_input) how to bet,
// take a stack back, play a turn, repeat a chip, answer the boxes and leave. It is drawn as the
// table's boxes are (black, a white frame, white text), saves the screen under itself and puts
// it back when any key or mouse button closes it: the table is as it was.
#pragma once

#include <string>
#include <vector>

#include "machine/play_context.h"
#include "table/table_state.h"

namespace baize {

// The box's lines for `device` at the table of `game`, top to bottom; each fits the box
// (at most 37 characters, at most 19 lines).
std::vector<std::string> help_lines(InputDevice device, GameKind game);

// Shows the help for the device played last and waits for any key or mouse button; the screen
// under the box is put back, the key is used up and a button is waited on until it is let go.
void help_box();

}  // namespace baize
