// SPDX-License-Identifier: MIT
// The headless host's input script: one command a line, '#' starts a comment.
//
//   wait MS          let MS milliseconds of machine time pass
//   idle             run until the program waits for input with nothing pending and the
//                    screen at rest (see docs/headless.md for the exact rule)
//   key NAME         press and release a key, e.g. enter, ctrl+s, shift+8, kp8, b, B, f1
//   mouse X Y        move the mouse to screen pixel (X, Y), 0..319 x 0..199
//   down BUTTON      press left or right
//   up BUTTON        release left or right
//   click BUTTON     press, hold while the program looks, release
//   press BUTTON     press at once and go on (one step, like key and mouse)
//   release BUTTON   release at once and go on
//   shot FILE.png    write the displayed picture now
//   time-of-day T    (first, at most once) the DOS time of day when the program starts
//
// A recorded session counts in the program's calls into the machine instead of milliseconds
// (a "clocked" script: one with a calls or clock line):
//   calls N          go on to the N-th call of the program from this one; the calls between
//                    bring nothing new and machine time stands still
//   clock US         machine time is US microseconds from here on (it never goes back)
//   close            the window is closed at this call (the program is asked to leave)
// There, key, mouse, press, release and shot act at the call where the script stands, and
// wait, idle, down, up and click are not allowed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos.h"

namespace baize {

// A key as the keyboard sends it: modifier make codes held around one key's make code
// (set-1 codes of machine/keyboard.h).
struct KeyStroke {
  std::vector<uint16_t> modifiers;  // pressed in order before the key, released after it
  uint16_t scan = 0;
};

enum class ScriptOp {
  kWait,
  kIdle,
  kKey,
  kMouse,
  kDown,
  kUp,
  kClick,
  kPress,
  kRelease,
  kShot,
  kCalls,
  kClock,
  kClose,
};

struct ScriptCommand {
  ScriptOp op = ScriptOp::kIdle;
  int line = 0;         // 1-based line of the script
  uint32_t ms = 0;      // wait
  KeyStroke key;        // key
  int x = 0, y = 0;     // mouse, screen pixels
  uint16_t button = 0;  // down, up, click, press, release: 1 left, 2 right, 4 middle
  std::string file;     // shot
  uint64_t count = 0;   // calls: how many; clock: microseconds
};

struct Script {
  std::string name;                    // the file name, for messages
  std::optional<DosTime> time_of_day;  // from a time-of-day line
  std::vector<ScriptCommand> commands;
  bool clocked = false;        // counted in calls (a calls or clock line)
  uint64_t last_clock_us = 0;  // the latest machine time a clock line names
};

// The longest wait a script may ask for, in milliseconds.
constexpr uint32_t kMaxScriptWaitMs = 30u * 60u * 1000u;
// The largest count of calls and the latest machine time (in microseconds, about 11 days) a
// clocked script may name.
constexpr uint64_t kMaxScriptCalls = 1'000'000'000'000ull;
constexpr uint64_t kMaxScriptClockUs = 1'000'000'000'000ull;

// A key name: an optional chain of "ctrl+", "shift+" and "alt+" before a key. A single
// printable character is that character as typed on a US keyboard ("B" is Shift+b, "*" is
// Shift+8); longer names (enter, esc, tab, space, backspace, del, ins, home, end, pgup, pgdn,
// up, down, left, right, f1..f12, kp0..kp9, kp., kp+, kp-, kp*, kp/, kpenter, numlock,
// capslock, scrolllock) are read without regard to case.
bool parse_key_name(std::string_view name, KeyStroke& out);

// The name `parse_key_name` reads back as the key with make code `scan` pressed while the
// keyboard's shift state is `flags` (Ctrl, Alt and either Shift become modifiers; the lock
// states are no part of a name). Nothing for a modifier key itself or a key without a name.
std::optional<std::string> key_name(uint16_t scan, uint8_t flags);

// Parses a whole script. On a bad line returns nothing and sets `error` to
// "NAME:LINE: what is wrong".
std::optional<Script> parse_script(std::string_view text, const std::string& name,
                                   std::string& error);
// Reads and parses a script file.
std::optional<Script> load_script(const std::string& path, std::string& error);

}  // namespace baize
