// SPDX-License-Identifier: MIT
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

// Stands between the machine and the host the runner built: once the program waits at the
// table it sets the bankroll as a turn would leave it and raises the signal, then hands every
// pump on.
class SignalAtTable : public Host {
 public:
  explicit SignalAtTable(Host& inner) : inner_(inner) {}
  void pump(PumpReason reason) override {
    polls_ = reason == PumpReason::kInputPoll && !machine().video.is_text() ? polls_ + 1 : 0;
    if (!raised_ && polls_ >= kTablePolls) {
      raised_ = true;
      table.bankroll = 777;
      std::raise(g_signal);
    }
    inner_.pump(reason);
  }
  uint64_t now_us() const override { return inner_.now_us(); }

 private:
  Host& inner_;
  int polls_ = 0;
  bool raised_ = false;
};

int table_with_signal(const std::vector<std::string>& args) {
  Machine& m = machine();
  Host* runner = m.host();
  SignalAtTable watch(*runner);
  m.attach_host(&watch);
  const int status = table_main(args);
  m.attach_host(runner);
  return status;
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
  return run_program(static_cast<int>(std::size(argv)), const_cast<char**>(argv), table_with_signal,
                     "test");
}

TEST(Signals, AtTheTableTheBankrollIsSavedAndTheRunEnds) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    write_player_disk(dir.path(), 1, 1000);
    g_signal = sig;
    const int status = run_long_table(dir);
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
          const int status = run_long_table(dir);
          std::raise(g_signal);
          std::_Exit(status == 0 && read_bytes(dir / "SCORES") == scores_bytes(1, 777) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace baize::test
