// SPDX-License-Identifier: MIT
#include "menu/table_launcher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include "machine/machine.h"
#include "startup/startup.h"

extern char** environ;

namespace baize {

TableRun InProcessLauncher::run(const std::vector<std::string>& args) {
  Machine& m = machine();
  const bool unwinds = m.quit_unwinds();
  m.keyboard.clear();
  TableRun run;
  run.started = true;
  run.status = table_main(args);
  run.session = last_table_session();
  m.set_quit_unwinds(unwinds);
  m.keyboard.clear();
  return run;
}

TableRun SpawningLauncher::run(const std::vector<std::string>& dos_args) {
  TableRun run;
  std::vector<std::string> args = {program_};
  args.insert(args.end(), dos_args.begin(), dos_args.end());
  args.insert(args.end(), host_options_.begin(), host_options_.end());
  // Quick play chosen at the menu goes with the table, as the host option would.
  if (machine().port.quick_play && std::find(args.begin(), args.end(), "--quick") == args.end()) {
    args.emplace_back("--quick");
  }
  if (machine().port.chip_marks &&
      std::find(args.begin(), args.end(), "--chip-marks") == args.end()) {
    args.emplace_back("--chip-marks");
  }
  // The volume as it is now (the keys may have changed it at the menu); the last one counts.
  args.emplace_back("--volume");
  args.push_back(std::to_string(machine().port.volume));
  // So does speech, chosen with S at the menu.
  if (machine().port.speak && std::find(args.begin(), args.end(), "--speak") == args.end()) {
    args.emplace_back("--speak");
  }
  args.insert(args.end(), extra_.begin(), extra_.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The table runs in the menu's current directory with the menu's drive options, so it sees
  // the same drives.
  pid_t pid = 0;
  if (posix_spawn(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return run;
  }
  run.started = true;

  Machine& m = machine();
  int wstatus = 0;
  if (headless_) {
    // Virtual time must not run on while the table plays: wait for it outright.
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
  } else {
    // Keep the menu's window answering while the table plays; a close of it asks the table to
    // leave in order (it saves the bankroll) and then ends the menu.
    const bool unwinds = m.quit_unwinds();
    m.set_quit_unwinds(false);
    bool asked = false;
    for (;;) {
      const pid_t r = waitpid(pid, &wstatus, WNOHANG);
      if (r == pid || (r < 0 && errno != EINTR)) break;
      if (m.quit_requested() && !asked) {
        kill(pid, SIGTERM);
        asked = true;
      }
      if (m.quit_requested()) {
        ::usleep(20000);
      } else {
        m.sleep_ms(50);
      }
    }
    m.set_quit_unwinds(unwinds);
  }
  if (WIFEXITED(wstatus)) {
    run.status = WEXITSTATUS(wstatus);
  } else {
    run.status = -1;
  }
  return run;
}

}  // namespace baize
