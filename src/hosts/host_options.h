// The host options of every program (they begin with "--", may stand anywhere and are never
// seen by the program's own argument parsing) and the runner that builds the machine and its
// host around a program.
#pragma once

#include <functional>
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
  std::optional<DosTime> time_of_day;
  bool no_mouse = false;
  std::vector<std::pair<int, std::string>> drives;  // drive number, directory
  std::optional<int> start_drive;                   // 1 = A:, 2 = B:, 3 = C:
  int scale = 0;                                    // 0: choose from the desktop size
  bool fullscreen = false;
  bool no_aspect = false;
  bool mute = false;
  bool demo = false;                    // run the program's demonstration instead
  std::vector<std::string> positional;  // the program's own arguments, in order

  // The host options a program started by this one is given: those that concern the machine
  // or the window (not this run's own outputs --script, --shot, --wav and --events, nor --demo),
  // each as often as it counts, in the order of the help.
  std::vector<std::string> for_child() const;
};

// Parses argv[1..]. On a bad option returns nothing and sets `error` to a message that says
// what is wrong.
std::optional<HostOptions> parse_host_options(int argc, char** argv, std::string& error);
std::string host_options_help();

// A host that a program runs under.
class RunHost : public Host {
 public:
  // Opens the window or reads the script; false with a message when that is impossible.
  virtual bool start(std::string& error) = 0;
  // After the program returned: writes the screenshot and the sound file the options asked for.
  virtual bool finish(std::string& error) = 0;
};

using Program = std::function<int(const std::vector<std::string>& args)>;

// Builds the machine (drives, mouse, time of day, event log) and the host the options choose,
// installs the machine, runs `program` with the positional arguments (`demo` instead when
// --demo is given; a program without one refuses the option) and returns its status. An event
// log that could not be written in full fails the run. SIGINT, SIGTERM, SIGHUP and SIGQUIT
// become quit requests; the handlers stay in place once the program has returned, so that a
// signal arriving after the program finished (its files written) cannot change how the
// process ends. `title` names the window.
int run_program(int argc, char** argv, const Program& program, const char* title,
                const Program& demo = nullptr);

}  // namespace baize
