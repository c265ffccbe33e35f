// The quit signals at the table (SIGINT, SIGTERM, and SIGHUP and SIGQUIT from a closed
// terminal): the program runner turns them into a quit request, and the table leaves in
// order, saving the bankroll as it stands. A signal that comes once the run is over changes
// nothing.
#include <gtest/gtest.h>

#include <csignal>

#include "hosts/host_options.h"
#include "startup/startup_fixture.h"

namespace baize::test {
namespace {

int g_signal = 0;
void signal_at_table() {
  table.bankroll = 777;
  std::raise(g_signal);
}

// Runs the table headless on `dir` with a script that would keep it open for ten minutes
// and then take a picture; a run that ends at a signal never gets there.
int run_long_table(const TempDir& dir) {
  {
    std::ofstream s(dir / "long.txt");
    s << "wait 600000\nshot " << (dir / "late.png").string() << "\n";
  }
  const std::string drive = "C=" + dir.path().string();
  const std::string script = (dir / "long.txt").string();
  const std::string events = (dir / "events.jsonl").string();
  const char* argv[] = {
      "baize-table",  "r",       "x",           "e",        "--headless",  "--script",
      script.c_str(), "--drive", drive.c_str(), "--events", events.c_str()};
  return run_program(static_cast<int>(std::size(argv)), const_cast<char**>(argv), table_main,
                     "test");
}

TEST(Signals, AtTheTableTheBankrollIsSavedAndTheRunEnds) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    write_player_disk(dir.path(), 1, 1000);
    g_signal = sig;
    table_loop_hooks = TableLoopHooks{};
    table_loop_hooks.loop_start = signal_at_table;
    const int status = run_long_table(dir);
    table_loop_hooks = TableLoopHooks{};
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(dir / "late.png"));
    EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 777));
    const auto lines = read_lines(dir / "events.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "{\"event\":\"exit\",\"bankroll\":777,\"status\":0}");
  }
}

TEST(SignalsDeathTest, ASignalAfterTheSessionWasSavedLeavesItsStatus) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    write_player_disk(dir.path(), 1, 1000);
    g_signal = sig;
    // The session ends at the signal raised at the table and saves 777; a second signal comes
    // after SCORES is written, while the process is on its way out.
    EXPECT_EXIT(
        {
          table_loop_hooks.loop_start = signal_at_table;
          const int status = run_long_table(dir);
          std::raise(g_signal);
          std::_Exit(status == 0 && read_bytes(dir / "SCORES") == scores_bytes(1, 777) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace baize::test
