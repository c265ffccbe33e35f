// SPDX-License-Identifier: MIT
// How the title menu runs the table program: in this program, on the menu's own machine (one
// window, one host; the only way on a host that cannot start programs), or as the separate
// program baize-table, which the menu waits for.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "startup/startup.h"

namespace baize {

struct TableRun {
  bool started = false;  // false: the table program could not be started at all
  int status = 0;        // its exit status (-1 when it died of a signal)
  // What the table played, when it ran in this program (a separate program tells nothing).
  std::optional<TableSession> session;
};

class TableLauncher {
 public:
  virtual ~TableLauncher() = default;
  // Runs the table with its DOS command line (`args`, e.g. {"r", "x", "e"}) and returns when it
  // has ended. A quit request that arrives meanwhile makes the table leave in order and is
  // left pending for the menu.
  virtual TableRun run(const std::vector<std::string>& args) = 0;
  // True when the table used the menu's machine: its screen and mouse must be set up again.
  virtual bool shares_machine() const = 0;
};

// The table in this program: table_main on the menu's machine. The table's events go to the
// menu's event log, its sound to the menu's speaker, its input comes from the menu's host (a
// headless script goes on into the table and back). The keyboard buffer is emptied before and
// after, so the table starts as a fresh program would and the menu sees nothing typed at it.
class InProcessLauncher : public TableLauncher {
 public:
  TableRun run(const std::vector<std::string>& args) override;
  bool shares_machine() const override { return true; }
};

// The table as the program `program` (baize-table beside the menu), started with the DOS
// command line, then `host_options` (the menu's options that concern the machine or the
// window), then `extra`. It runs in the menu's current directory. Headless, the menu waits for
// it outright (virtual time must not run on meanwhile); in a window the menu's window keeps
// answering, and closing it asks the table to leave in order (SIGTERM) before the menu ends.
class SpawningLauncher : public TableLauncher {
 public:
  SpawningLauncher(std::string program, std::vector<std::string> host_options,
                   std::vector<std::string> extra, bool headless)
      : program_(std::move(program)),
        host_options_(std::move(host_options)),
        extra_(std::move(extra)),
        headless_(headless) {}
  TableRun run(const std::vector<std::string>& args) override;
  bool shares_machine() const override { return false; }

 private:
  std::string program_;
  std::vector<std::string> host_options_;
  std::vector<std::string> extra_;
  bool headless_;
};

}  // namespace baize
