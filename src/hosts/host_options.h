// SPDX-License-Identifier: MIT
// The host options of every program (they begin with "--", may stand anywhere and are never
// seen by the program's own argument parsing) and the runner that builds the machine and its
// host around a program.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/common/run_host.h"

namespace baize {

// Parses argv[1..]. On a bad option returns nothing and sets `error` to a message that says
// what is wrong.
std::optional<HostOptions> parse_host_options(int argc, char** argv, std::string& error);
std::string host_options_help();
// One line of a help list: the option with its value, then what it does, in the host options'
// columns.
std::string option_help_line(const std::string& usage, const std::string& text);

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
