// SPDX-License-Identifier: MIT
// What a host is told by the host options, and the host a program runs under: what both hosts
// share with the runner that chooses between them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine.h"

namespace baize {

struct HostOptions {
  bool headless = false;
  std::string script;  // headless input script
  std::string shot;    // PNG of the visible screen at the end of the run
  std::string wav;     // speaker output
  std::string events;  // JSON lines
  std::string record;  // window: the session written as a headless script
  std::optional<DosTime> time_of_day;
  bool no_mouse = false;
  bool pixel_arrows = false;                        // the arrow keys move the pointer by pixels
  std::vector<std::pair<int, std::string>> drives;  // drive number, directory
  std::optional<int> start_drive;                   // 1 = A:, 2 = B:, 3 = C:
  int scale = 0;                                    // 0: choose from the desktop size
  bool scale_fit = false;  // --scale fit: the picture fills the window at its shape
  bool fullscreen = false;
  bool no_aspect = false;
  std::string shot_dir;  // where F12 saves screenshots (empty: the pictures directory or the disk)
  bool mute = false;
  bool speak = false;                   // window: say the table through the speech server
  std::string speech_log;               // the spoken table's sentences, one a line
  bool quick = false;                   // quick play: the wheel and the dice shortened
  bool chip_marks = false;              // each chip value drawn with a mark of its own
  std::optional<int> volume;            // the sound's volume, 0..100 %
  bool demo = false;                    // run the program's demonstration instead
  std::vector<std::string> positional;  // the program's own arguments, in order
  std::string command_line;             // how the program was started, for a recording's head

  // The host options a program started by this one is given: those that concern the machine
  // or the window (not this run's own outputs --script, --shot, --wav, --events, --speech-log
  // and --record,
  // nor --demo),
  // each as often as it counts, in the order of the help.
  std::vector<std::string> for_child() const;
};

// A host that a program runs under.
class RunHost : public Host {
 public:
  // Opens the window or reads the script; false with a message when that is impossible.
  virtual bool start(std::string& error) = 0;
  // After the program returned: writes the screenshot and the sound file the options asked for.
  virtual bool finish(std::string& error) = 0;
};

}  // namespace baize
