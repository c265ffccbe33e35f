// SPDX-License-Identifier: MIT
// The table program as its command line runs it (host options and all, in this process): host
// problems that must not pass for success, a quit at the very first machine call, and the
// demonstration behind its own option.
#include <gtest/gtest.h>

#include "demo/demo_screen.h"
#include "hosts/host_options.h"
#include "startup/startup_fixture.h"

namespace baize::test {
namespace {

struct ProgramRun {
  int status = -1;
  std::string errors;  // what the run wrote to standard error
};

ProgramRun run_table_program(std::vector<std::string> args, const Program& demo = nullptr) {
  args.insert(args.begin(), "baize-table");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStderr();
  ProgramRun r;
  r.status = run_program(static_cast<int>(argv.size()), argv.data(), table_main, "test", demo);
  r.errors = ::testing::internal::GetCapturedStderr();
  return r;
}

TEST(TableProgram, AScriptThatIsADirectoryIsAnError) {
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  const ProgramRun r =
      run_table_program({"q", "x", "e", "--headless", "--script", dir.path().string(), "--drive",
                         "C=" + dir.path().string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find(dir.path().string() + ": is a directory, not a script"),
            std::string::npos)
      << r.errors;
  EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 1000));
}

TEST(TableProgram, AnEventLogThatCannotBeWrittenFailsTheRun) {
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  const ProgramRun r = run_table_program({"q", "x", "e", "--headless", "--events", "/dev/full",
                                          "--drive", "C=" + dir.path().string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("the event log /dev/full could not be written: No space left on device"),
            std::string::npos)
      << r.errors;
  // The session itself was played and saved.
  EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 1000));
}

TEST(TableProgram, AQuitAtTheFirstMachineCallStillEndsInOrder) {
  TempDir dir;
  write_player_disk(dir.path(), 2, 1500);
  {
    std::ofstream empty(dir / "empty.txt");  // the script ends (the window closes) at once
  }
  const std::string events = (dir / "events.jsonl").string();
  const ProgramRun r =
      run_table_program({"r", "x", "e", "--headless", "--script", (dir / "empty.txt").string(),
                         "--events", events, "--drive", "C=" + dir.path().string()});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(read_lines(events),
            (std::vector<std::string>{"{\"event\":\"exit\",\"bankroll\":0,\"status\":0}"}));
  EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(2, 1500));
}

TEST(TableProgram, TheDemonstrationIsAHostOptionAndDemoIsNoLongerAWord) {
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  const std::string events = (dir / "events.jsonl").string();
  const std::string drive = "C=" + dir.path().string();
  // "demo x c": the first argument does not begin with r, the third with c: craps in CGA.
  ProgramRun r = run_table_program(
      {"demo", "x", "c", "--headless", "--events", events, "--drive", drive}, demo_screen_main);
  EXPECT_EQ(r.status, 0) << r.errors;
  const auto lines = read_lines(events);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("{\"event\":\"start\",\"game\":\"craps\",\"video\":\"cga\"", 0), 0u)
      << lines.front();

  // --demo runs the demonstration, which plays no table: no start event.
  r = run_table_program(
      {"--demo", "r", "x", "c", "--headless", "--events", events, "--drive", drive},
      demo_screen_main);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(read_lines(events).empty());

  // A program without a demonstration refuses the option.
  r = run_table_program({"--demo", "--headless", "--drive", drive});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("unknown option --demo"), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace baize::test
