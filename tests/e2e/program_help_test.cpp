// SPDX-License-Identifier: MIT
// What --help of each program lists: its own options, then the host options.
#include <gtest/gtest.h>

#include "e2e/e2e_files.h"

namespace baize::test {
namespace {

// Runs the menu and the table program with --help and searches the output for exact pieces of
// text, so wording and column spacing must match, while the order of the lines and any further
// ones are left open. One more run of the table looks for an option that must be absent.
TEST(ProgramHelp, EachProgramListsItsOwnOptionsAndTheHostOptions) {
  struct Case {
    const char* what;
    std::string program;
    std::vector<const char*> lines;
  };
  // An entry ending in \n also pins the end of its line; the table's usage entry has none, so more
  // text may follow it.
  const Case cases[] = {
      {"the menu",
       kMenuProgram,
       {"Usage: baize [--player-disk] [host options]\n",
        "  --player-disk           make the player's own disk ready and play on it\n",
        "  --version               print the version and exit\n",
        "  --shot-dir DIR          window: where F12 saves screenshots\n"}},
      {"the table",
       kTableProgram,
       {"Usage: baize-table GAME UNUSED VIDEO [host options]",
        "  --version               print the version and exit\n",
        "  --shot-dir DIR          window: where F12 saves screenshots\n"}},
  };
  for (const auto& c : cases) {
    const ProgramRun run = run_in_fresh_disk("help", c.program, "--help", nullptr, false);
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.output;
    for (const char* line : c.lines) {
      // A missing line does not stop the loop, so one test run reports them all.
      EXPECT_NE(run.output.find(line), std::string::npos) << c.what << ": " << line << "\n"
                                                          << run.output;
    }
  }
  const ProgramRun table = run_in_fresh_disk("help", kTableProgram, "--help", nullptr, false);
  // Matches the option anywhere in the output, the usage line included.
  EXPECT_EQ(table.output.find("--player-disk"), std::string::npos) << "the menu's own option";
}

}  // namespace
}  // namespace baize::test
