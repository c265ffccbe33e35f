// SPDX-License-Identifier: MIT
// The title menu runs the table in its own program: two visits to the table in one process
// play as two separate table programs would. The first visit (craps in CGA) leaves a point on
// and a stake on the pass line; the second (craps in EGA) must start from nothing of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_files.h"
#include "startup/scores.h"
#include "table/table_state.h"

namespace {

using namespace baize::test;

// At the table: 5 on the pass line, a roll, a picture of the table after it.
std::string bet_and_roll(const std::string& shot) {
  return "idle\n"
         "mouse 234 177\ndown left\nwait 20\nmouse 200 120\nmouse 80 145\nwait 20\nup left\n"
         "wait 100\nidle\n"
         "mouse 157 149\nclick left\nwait 100\nidle\nshot " +
         shot + "\n";
}
// The same, then leave.
std::string table_part(const std::string& shot) {
  return bet_and_roll(shot) + "key ctrl+q\nwait 100\nidle\nkey enter\nwait 100\nidle\n";
}

// The menu's script up to the second visit's roll: craps in CGA, back, craps in EGA.
const std::string kTwoVisits = "idle\nwait 200\nkey c\nkey g\nkey t\n" + table_part("t1.png") +
                               "wait 100\nkey e\nkey t\n" + bet_and_roll("t2.png");

ProgramRun run_in(const std::string& name, const std::string& program, const std::string& args,
                  const std::string& script, const std::vector<uint8_t>& scores) {
  return run_in_fresh_disk("inproc_" + name, program,
                           args + " --headless --script script.txt --events events.jsonl", &scores,
                           true, script);
}

std::vector<uint8_t> player(const std::string& name) {
  const auto b = baize::new_player_scores(name);
  return {b.begin(), b.end()};
}

TEST(MenuInProcess, TwoVisitsInOneProgramPlayAsTwoSeparateTablePrograms) {
  ASSERT_TRUE(fs::exists(kMenuProgram)) << kMenuProgram << " is not built";
  const std::string script =
      kTwoVisits + "key ctrl+q\nwait 100\nidle\nkey enter\nwait 100\nidle\nkey q\n";
  const ProgramRun menu =
      run_in("menu", kMenuProgram, "--time-of-day 10:14:00", script, player("Ada"));
  ASSERT_EQ(menu.status, 0) << menu.output;

  // First visit: 2 and 4 make the point 6 and the pass line stays. Second visit: a fresh
  // come-out roll, 2 and 5: a seven wins the pass line even money (with the point of the first
  // visit still on, it would lose).
  EXPECT_EQ(file_lines(menu.dir / "events.jsonl"),
            (std::vector<std::string>{
                "{\"event\":\"start\",\"game\":\"craps\",\"video\":\"cga\",\"bankroll\":1000,"
                "\"table_level\":1,\"seed\":9208}",
                "{\"event\":\"turn\",\"result\":516,\"table_total\":5}",
                "{\"event\":\"exit\",\"bankroll\":1000,\"status\":0}",
                "{\"event\":\"start\",\"game\":\"craps\",\"video\":\"ega\",\"bankroll\":1000,"
                "\"table_level\":1,\"seed\":16618}",
                "{\"event\":\"turn\",\"result\":517,\"table_total\":5}",
                "{\"event\":\"bankroll_change\",\"amount\":5,\"bankroll\":1005}",
                "{\"event\":\"exit\",\"bankroll\":1005,\"status\":0}",
            }));
  const auto record = baize::parse_player_record(file_bytes(menu.dir / "SCORES"));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->fields.bankroll, 1005);
  EXPECT_EQ(record->best_bankroll, 1005);
  EXPECT_EQ(record->sessions, 2);
  EXPECT_EQ(record->last_game, baize::GAME_CRAPS);
  EXPECT_EQ(record->last_video, 1);
  // One line a visit in the menu's history, from the figures of the table it ran: the first
  // visit's roll set a point (no win), the second won 5.
  EXPECT_EQ(file_lines(menu.dir / "HISTORY"),
            (std::vector<std::string>{
                "session game=craps level=1 start=1000 end=1000 turns=1 best_win=0",
                "session game=craps level=1 start=1000 end=1005 turns=1 best_win=5",
            }));

  // The second visit as a table program of its own, started at the time of day that gives the
  // same seed: the same events and the same picture once the roll is settled (EGA colours and
  // the EGA dice, whatever the CGA visit before left; no point puck).
  const ProgramRun alone = run_in("alone", kTableProgram, "c x e --time-of-day 10:14:07.85",
                                  table_part("t2.png"), player("Ada"));
  ASSERT_EQ(alone.status, 0) << alone.output;
  const auto lines = file_lines(alone.dir / "events.jsonl");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(),
            "{\"event\":\"start\",\"game\":\"craps\",\"video\":\"ega\",\"bankroll\":1000,"
            "\"table_level\":1,\"seed\":16618}");
  const auto visits = file_lines(menu.dir / "events.jsonl");
  ASSERT_EQ(visits.size(), 7u);
  EXPECT_EQ(lines, std::vector<std::string>(visits.begin() + 3, visits.end()));
  const auto visit = file_bytes(menu.dir / "t2.png");
  EXPECT_FALSE(visit.empty());
  EXPECT_TRUE(visit == file_bytes(alone.dir / "t2.png"))
      << "the second visit's table differs from a fresh program's";
  if (!HasFailure()) {
    fs::remove_all(menu.dir);
    fs::remove_all(alone.dir);
  }
}

TEST(MenuInProcess, AQuitAtTheTableSavesTheBankrollThenEndsTheMenuWhichKeepsTheBest) {
  // The script ends (the window closes) at the table of the second visit, after its win.
  const ProgramRun menu =
      run_in("quit", kMenuProgram, "--time-of-day 10:14:00", kTwoVisits, player("Bo"));
  ASSERT_EQ(menu.status, 0) << menu.output;
  const auto lines = file_lines(menu.dir / "events.jsonl");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "{\"event\":\"exit\",\"bankroll\":1005,\"status\":0}");
  const auto record = baize::parse_player_record(file_bytes(menu.dir / "SCORES"));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->name, "Bo");
  // The quit ended the second session after its settled turn: it has its line too.
  EXPECT_EQ(file_lines(menu.dir / "HISTORY").back(),
            "session game=craps level=1 start=1000 end=1005 turns=1 best_win=5");
  EXPECT_EQ(record->fields.bankroll, 1005);
  EXPECT_EQ(record->best_bankroll, 1005);
  EXPECT_EQ(record->sessions, 2);
  if (!HasFailure()) fs::remove_all(menu.dir);
}

TEST(MenuInProcess, ASessionOfSeveralTurnsLeavesOneHistoryLineWithItsFigures) {
  // A new player (the history gets the mark that starts a career), craps in EGA, 5 on the
  // pass line, four rolls: a seven wins 5, a point is set, made (5 again), and a new point is
  // set (nothing won). Turns 4, the largest win of one turn 5.
  const std::string roll = "mouse 157 149\nclick left\nwait 100\nidle\n";
  const std::string script =
      "idle\nwait 200\nkey n\nkey A\nkey enter\nidle\nkey c\nkey t\nidle\n"
      "mouse 234 177\ndown left\nwait 20\nmouse 200 120\nmouse 80 145\n"
      "wait 20\nup left\nwait 100\nidle\n" +
      roll + roll + roll + roll + "key ctrl+q\nwait 100\nidle\nkey enter\nwait 100\nidle\nkey q\n";
  const ProgramRun menu = run_in("turns", kMenuProgram, "--time-of-day 10:14:00", script, {});
  ASSERT_EQ(menu.status, 0) << menu.output;
  EXPECT_EQ(
      file_lines(menu.dir / "HISTORY"),
      (std::vector<std::string>{
          "new_player", "session game=craps level=1 start=1000 end=1010 turns=4 best_win=5"}));
  if (!HasFailure()) fs::remove_all(menu.dir);
}

// A visit the table refuses, or that ends without the bankroll saved, is no session: the
// history stays as it was. Each case prepares the disk, plays a visit to craps and quits.
TEST(MenuInProcess, AVisitTheTableRefusesWritesNoSessionLine) {
  ASSERT_TRUE(fs::exists(kMenuProgram)) << kMenuProgram << " is not built";
  const std::string kHistory =
      "new_player\nsession game=craps level=1 start=1000 end=1005 turns=1 best_win=5\n";
  // At a refusal the table waits for a key (x, which the menu does not answer to); at a table
  // that plays, the player leaves.
  const std::string refused =
      "idle\nwait 200\nkey c\nkey t\nidle\nkey x\nidle\nwait 100\nidle\nkey q\n";
  const std::string leaves =
      "idle\nwait 200\nkey c\nkey t\nidle\nkey ctrl+q\nwait 100\nidle\n"
      "key enter\nwait 100\nidle\nkey x\nidle\nwait 100\nidle\nkey q\n";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> prepare;
    std::string prefix;  // before the program on its command line
    const std::string& script;
    const char* table_says;
  };
  int lock_fd = -1;
  const Case cases[] = {
      {"a data file missing", [](const fs::path& d) { fs::remove(d / "CRAP.EGC"); }, "", refused,
       "The data file CRAP.EGC is not on drive C:"},
      {"the disk in use by another table",
       [&](const fs::path& d) {
         lock_fd = ::open((d / "SCORES.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
         ASSERT_EQ(::flock(lock_fd, LOCK_EX | LOCK_NB), 0);
       },
       "", refused, "Another table is already open on this disk"},
      // No file may grow past 150 bytes: SCORES (198 bytes) cannot be written at the leave,
      // while a line of the history still could be.
      {"SCORES not writable at the leave", [](const fs::path&) {},
       "trap '' XFSZ; exec prlimit --fsize=150 ", leaves, "the bankroll of 1000 was not saved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir =
        fs::temp_directory_path() / ("baize_inproc_refused_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    copy_built_data_set(dir);
    put_file(dir / "SCORES", player("Cy"));
    put_file(dir / "TITLE.EXE", {'#', '!'});
    std::ofstream(dir / "HISTORY", std::ios::binary) << kHistory;
    std::ofstream(dir / "script.txt") << c.script;
    c.prepare(dir);
    const std::string command = "cd '" + dir.string() + "' && timeout 300 sh -c \"" + c.prefix +
                                "'" + kMenuProgram +
                                "' --headless --script script.txt --time-of-day 10:14:00\" "
                                "> out.txt 2>&1";
    const int rc = std::system(command.c_str());
    if (lock_fd >= 0) ::close(lock_fd);
    lock_fd = -1;
    const auto out = file_bytes(dir / "out.txt");
    const std::string output(out.begin(), out.end());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << output;
    EXPECT_NE(output.find(c.table_says), std::string::npos) << output;
    const auto history = file_bytes(dir / "HISTORY");
    EXPECT_EQ(std::string(history.begin(), history.end()), kHistory);
    if (!HasFailure()) fs::remove_all(dir);
  }
}

}  // namespace
