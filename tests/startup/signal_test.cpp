// SIGINT and SIGTERM at the table: the program runner turns them into a quit request, and the
// table leaves in order, saving the bankroll as it stands.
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

TEST(Signals, AtTheTableTheBankrollIsSavedAndTheRunEnds) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    write_player_disk(dir.path(), 1, 1000);
    // The script would keep the table open for ten minutes and then take a picture; a run that
    // ends at the signal never gets there.
    {
      std::ofstream s(dir / "long.txt");
      s << "wait 600000\nshot " << (dir / "late.png").string() << "\n";
    }
    g_signal = sig;
    table_loop_hooks = TableLoopHooks{};
    table_loop_hooks.loop_start = signal_at_table;
    const std::string drive = "C=" + dir.path().string();
    const std::string script = (dir / "long.txt").string();
    const char* argv[] = {"baize-table",  "r",       "x",          "e", "--headless", "--script",
                          script.c_str(), "--drive", drive.c_str()};
    const int status = run_program(static_cast<int>(std::size(argv)), const_cast<char**>(argv),
                                   table_main, "test");
    table_loop_hooks = TableLoopHooks{};
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(dir / "late.png"));
    EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 777));
    EXPECT_EQ(std::signal(sig, SIG_DFL), SIG_DFL);  // the runner put the default back
  }
}

}  // namespace
}  // namespace baize::test
