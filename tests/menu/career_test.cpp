// SPDX-License-Identifier: MIT
// The career: the history's lines read and written (damaged lines skipped, never fatal), the
// figures of a fixed history, and the career page drawn from them.
#include "menu/career.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "machine/machine.h"
#include "menu/menu_screen.h"
#include "presentation/graphics.h"
#include "startup/scores.h"
#include "support/disk_test.h"
#include "support/fifo_watch.h"
#include "support/screen_colours.h"
#include "support/scripted_host.h"
#include "table/table_state.h"

namespace {

namespace fs = std::filesystem;
using baize::History;
using baize::Session;

constexpr int16_t R = baize::GAME_ROULETTE, C = baize::GAME_CRAPS;

TEST(HistoryLine, ReadsItsOwnLinesAndRefusesDamagedOnes) {
  const Session kRoulette{R, 1, 1000, 1250, 12, 300};
  struct Case {
    const char* line;
    std::optional<Session> read;
  };
  const Case cases[] = {
      {"session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300", kRoulette},
      {"session game=craps level=3 start=-50 end=999999999 turns=0 best_win=0",
       Session{C, 3, -50, 999999999, 0, 0}},
      // Fields in another order, a field of a later version, a line end of another system.
      {"session best_win=300 turns=12 end=1250 start=1000 level=1 game=roulette", kRoulette},
      {"session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300 note=x", kRoulette},
      {"session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300\r", kRoulette},
      // Damaged: a field missing, twice, out of range, not a number, an unknown game.
      {"session game=roulette level=1 start=1000 end=1250 turns=12", std::nullopt},
      {"session game=roulette level=1 level=2 start=1000 end=1250 turns=12 best_win=300",
       std::nullopt},
      {"session game=roulette level=1 start=3000000000 end=1250 turns=12 best_win=300",
       std::nullopt},
      {"session game=roulette level=1 start=1000 end=1250 turns=-1 best_win=300", std::nullopt},
      {"session game=roulette level=1 start=1000 end=12x0 turns=12 best_win=300", std::nullopt},
      {"session game=roulette level=1 start=+1000 end=1250 turns=12 best_win=300", std::nullopt},
      {"session game=poker level=1 start=1000 end=1250 turns=12 best_win=300", std::nullopt},
      {"session game=roulette  level=1 start=1000 end=1250 turns=12 best_win=300", std::nullopt},
      {"sessions game=roulette level=1 start=1000 end=1250 turns=12 best_win=300", std::nullopt},
      {"\x01\xff garbage", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(baize::parse_history_line(c.line), c.read);
  }
  EXPECT_EQ(baize::history_line(kRoulette),
            "session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300");
  EXPECT_EQ(baize::history_line(Session{C, 2, -5, 0, 1, 0}),
            "session game=craps level=2 start=-5 end=0 turns=1 best_win=0");
}

// Four sessions, a damaged line and an empty one.
constexpr const char* kFixedHistory =
    "session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300\n"
    "session game=craps level=2 start=1250 end=900 turns=30 best_win=75\n"
    "half a line\n"
    "\n"
    "session game=roulette level=2 start=900 end=1400 turns=8 best_win=350\n"
    "session game=craps level=2 start=1400 end=1100 turns=5 best_win=0";

TEST(History, FiguresOfAFixedHistory) {
  const History h = baize::parse_history(kFixedHistory);
  EXPECT_EQ(h.damaged, 1);
  ASSERT_EQ(h.sessions.size(), 4u);
  EXPECT_EQ(h.sessions[3], (Session{C, 2, 1400, 1100, 5, 0}));
  const baize::CareerFigures f = baize::career_figures(h.sessions);
  EXPECT_EQ(f.sessions, 4);
  EXPECT_EQ(f.turns, 55);
  EXPECT_EQ(f.best_bankroll, 1400);
  EXPECT_EQ(f.biggest_win, 350);
  EXPECT_EQ(f.net_roulette, 750);  // +250 +500
  EXPECT_EQ(f.net_craps, -650);    // -350 -300
  // A new player's mark starts the career again: only what follows it counts.
  const History again =
      baize::parse_history(std::string(kFixedHistory) + "\nnew_player\n" +
                           "session game=craps level=1 start=1000 end=1005 turns=1 best_win=5\n");
  EXPECT_EQ(again.damaged, 0);
  EXPECT_EQ(again.sessions, (std::vector<Session>{{C, 1, 1000, 1005, 1, 5}}));
  // Sessions below zero: the best bankroll is the highest there was, not 0.
  EXPECT_EQ(baize::career_figures({{R, 1, -100, -40, 1, 60}}).best_bankroll, -40);
  EXPECT_EQ(baize::career_figures({}).sessions, 0);
}

// A new player's mark is a mark whatever line end it has: a carriage return before the line
// feed is not part of the line, and anything after the word is ignored.
TEST(History, ANewPlayersMarkCountsWithAnyLineEnd) {
  const std::string before =
      "session game=roulette level=1 start=1000 end=6000 turns=9 best_win=700\r\n";
  const std::string after = "session game=craps level=1 start=1000 end=1005 turns=1 best_win=5";
  struct Case {
    const char* mark;
    int sessions;  // counted after it
    int damaged;
  };
  const Case cases[] = {
      {"new_player\n", 1, 0},
      {"new_player\r\n", 1, 0},
      {"new_player by the menu\r\n", 1, 0},
      {"new_playerx\r\n", 2, 1},  // another word: a damaged line, no mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    const History h = baize::parse_history(before + c.mark + after + "\r\n");
    EXPECT_EQ(h.sessions.size(), static_cast<size_t>(c.sessions));
    EXPECT_EQ(h.damaged, c.damaged);
    EXPECT_EQ(h.sessions.back(), (Session{C, 1, 1000, 1005, 1, 5}));
  }
}

class OnDisk : public baize::test::DiskTest {
 protected:
  OnDisk() : DiskTest("baize_career") {}
  std::string history() const { return read_text(dir_ / "HISTORY"); }
  static std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void put_history(const std::string& text) const {
    std::ofstream(dir_ / "HISTORY", std::ios::binary | std::ios::trunc) << text;
  }
};

TEST_F(OnDisk, AppendingKeepsWhatWasThereAndEndsADamagedLastLineFirst) {
  EXPECT_TRUE(baize::read_history().sessions.empty());  // no file: no sessions, no fault
  ASSERT_TRUE(baize::append_history({R, 1, 1000, 1250, 12, 300}).ok());
  EXPECT_EQ(history(), "session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300\n");
  { std::ofstream(dir_ / "HISTORY", std::ios::app | std::ios::binary) << "sess\xff"; }
  ASSERT_TRUE(baize::append_history({C, 2, 1250, 900, 30, 75}).ok());
  EXPECT_EQ(history(),
            "session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300\n"
            "sess\xff\n"
            "session game=craps level=2 start=1250 end=900 turns=30 best_win=75\n");
  const History h = baize::read_history();
  EXPECT_EQ(h.damaged, 1);
  EXPECT_EQ(h.sessions.size(), 2u);
}

TEST_F(OnDisk, AHistoryThatIsNoFileIsNeitherReadNorWritten) {
  fs::create_directories(dir_ / "history");  // the name matches without regard to case
  EXPECT_TRUE(baize::read_history().sessions.empty());
  EXPECT_FALSE(baize::append_history({R, 1, 1000, 1250, 12, 300}).ok());
  EXPECT_TRUE(fs::is_directory(dir_ / "history"));
}

// The file is bounded and read from its end: what was added last always counts, however long
// the file has grown. A session line is about 70 bytes; the bound is 4 MiB.
constexpr size_t kFourMiB = 4 << 20;
const std::string kWin = "session game=roulette level=1 start=1000 end=1010 turns=2 best_win=10\n";
const std::string kLoss = "session game=craps level=2 start=1010 end=1000 turns=3 best_win=0\n";

TEST_F(OnDisk, WhatWasAddedLastCountsPastFourMiB) {
  // Five megabytes of junk in one line, then a session, a new player and the new player's
  // session: the page counts the last session only.
  put_history(std::string(5'000'000, 'x') + "\n" + kWin + "new_player\n" + kLoss);
  History h = baize::read_history();
  EXPECT_EQ(h.sessions, (std::vector<Session>{{C, 2, 1010, 1000, 3, 0}}));
  EXPECT_EQ(h.damaged, 0);
  // A session appended after the junk and no mark: the junk is one damaged line, both count.
  put_history(std::string(5'000'000, 'x') + "\n" + kWin);
  ASSERT_TRUE(baize::append_history({C, 2, 1010, 1000, 3, 0}).ok());
  h = baize::read_history();
  EXPECT_EQ(h.sessions.size(), 2u);
  EXPECT_EQ(h.damaged, 1);
  EXPECT_LE(fs::file_size(dir_ / "HISTORY"), kFourMiB);
}

TEST_F(OnDisk, AHistoryPastItsBoundIsFoldedAndItsFiguresKept) {
  // 40,000 wins and 30,000 losses alternating (about 4.8 MB), a damaged line among them, after
  // an earlier player's session and a mark.
  std::string text =
      "session game=craps level=1 start=1000 end=90000 turns=50 best_win=900\n"
      "new_player\n";
  for (int i = 0; i < 40000; ++i) {
    text += kWin;
    if (i < 30000) text += kLoss;
    if (i == 100) text += "half a line\n";
  }
  put_history(text);
  ASSERT_GT(text.size(), kFourMiB);
  // Then one more session: the file is folded below its bound, whole lines at its end.
  ASSERT_TRUE(baize::append_history({R, 3, 5000, 2000, 7, 40}).ok());
  const std::string folded = history();
  EXPECT_LE(folded.size(), kFourMiB);
  EXPECT_GE(folded.size(), size_t{1} << 19);  // the latest lines are kept as they were
  EXPECT_EQ(folded.rfind("career ", 0), 0u) << folded.substr(0, 200);
  const std::string tail =
      kWin + kWin + "session game=roulette level=3 start=5000 end=2000 turns=7 best_win=40\n";
  ASSERT_GT(folded.size(), tail.size());
  EXPECT_EQ(folded.substr(folded.size() - tail.size()), tail);
  // The figures: the sessions after the mark, counted by hand.
  const History h = baize::read_history();
  const baize::CareerFigures f = baize::history_figures(h);
  EXPECT_EQ(f.sessions, 70001);
  EXPECT_EQ(f.turns, 40000 * 2 + 30000 * 3 + 7);
  EXPECT_EQ(f.best_bankroll, 5000);
  EXPECT_EQ(f.biggest_win, 40);
  EXPECT_EQ(f.net_roulette, 40000 * 10 - 3000);
  EXPECT_EQ(f.net_craps, -30000 * 10);
  EXPECT_EQ(h.damaged, 1);
  // The chart's last sessions are there as they were.
  ASSERT_GE(h.sessions.size(), 64u);
  EXPECT_EQ(h.sessions[h.sessions.size() - 2], (Session{R, 1, 1000, 1010, 2, 10}));

  // Appending on keeps it bounded and the figures go on from there.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(baize::append_history({C, 2, 1010, 1000, 3, 0}).ok());
  EXPECT_LE(fs::file_size(dir_ / "HISTORY"), kFourMiB);
  EXPECT_EQ(baize::history_figures(baize::read_history()).sessions, 70004);
  // A new player past the fold counts as anywhere else.
  ASSERT_TRUE(baize::append_new_player_mark().ok());
  EXPECT_TRUE(baize::read_history().sessions.empty());
  EXPECT_EQ(baize::history_figures(baize::read_history()).sessions, 0);
}

// A fold that cannot be written (here its file beside HISTORY cannot be made) loses no line:
// the line goes to the end of the file as it is.
TEST_F(OnDisk, AFoldThatFailsStillKeepsTheLine) {
  std::string text;
  while (text.size() <= kFourMiB) text += kWin;
  put_history(text);
  fs::create_directories(dir_ / "HISTORY.fold");
  ASSERT_TRUE(baize::append_history({C, 2, 1010, 1000, 3, 0}).ok());
  EXPECT_EQ(history(), text + kLoss);
  fs::remove_all(dir_ / "HISTORY.fold");
  ASSERT_TRUE(baize::append_history({C, 2, 1010, 1000, 3, 0}).ok());
  EXPECT_LE(fs::file_size(dir_ / "HISTORY"), kFourMiB);
  EXPECT_EQ(baize::history_figures(baize::read_history()).sessions,
            static_cast<int32_t>(text.size() / kWin.size()) + 2);
}

// The start after a kill during a fold clears what the fold had begun beside the file.
TEST_F(OnDisk, AFoldAKillCutOffIsClearedAtTheNextStart) {
  put_history(kWin);
  std::ofstream(dir_ / "HISTORY.fold") << "career sessions=1";
  baize::reconcile_history();
  EXPECT_FALSE(fs::exists(dir_ / "HISTORY.fold"));
  EXPECT_EQ(history(), kWin);
}

// A HISTORY the menu cannot read or write is said, not taken for an empty one; a pipe is never
// waited on.
TEST_F(OnDisk, AHistoryThatCannotBeReadOrWrittenIsSaid) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* read_says;
    const char* write_says;
  };
  const Case cases[] = {
      {"a directory", [](const fs::path& p) { fs::create_directories(p); },
       "HISTORY is a directory, not a file", "HISTORY not written: a directory"},
      {"a pipe", [](const fs::path& p) { ASSERT_TRUE(baize::test::make_fifo(p)); },
       "HISTORY is not a plain file", "HISTORY not written: not a file"},
      {"a link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
       "HISTORY cannot be read", "HISTORY could not be written"},
      {"a link into a folder that is not there",
       [](const fs::path& p) { fs::create_symlink("gone/HISTORY", p); }, "",  // as none yet
       "HISTORY could not be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "HISTORY");
    c.make(dir_ / "HISTORY");
    History h;
    baize::HistoryWrite w;
    EXPECT_FALSE(baize::test::waits_on_fifo(dir_ / "HISTORY", [&] {
      h = baize::read_history();
      w = baize::append_history({R, 1, 1000, 1250, 12, 300});
    }));
    EXPECT_TRUE(h.sessions.empty());
    EXPECT_EQ(baize::history_read_problem(h), c.read_says);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(baize::history_write_problem(w), c.write_says);
  }
  fs::remove_all(dir_ / "HISTORY");
  EXPECT_EQ(baize::history_read_problem(baize::read_history()), "");  // none yet: nothing to say
}

// Permission bits bind a user other than root: the check runs as one in a child process.
TEST_F(OnDisk, AHistoryThePlayerMayNotReadOrWriteIsSaid) {
  put_history(kWin);
  fs::permissions(dir_, fs::perms::all);
  fs::permissions(dir_ / "HISTORY", fs::perms::none);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(99);
    const std::string said =
        baize::history_read_problem(baize::read_history()) + "|" +
        baize::history_write_problem(baize::append_history({R, 1, 1, 2, 3, 0}));
    (void)!::write(out[1], said.data(), said.size());
    std::_Exit(0);
  }
  ::close(out[1]);
  char buf[256];
  const ssize_t n = ::read(out[0], buf, sizeof buf);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no other user to run as";
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0),
            "HISTORY cannot be read: no permission|HISTORY not written: no permission");
  EXPECT_EQ(history(), kWin);
}

// --- A kill between the table's write of SCORES and the session's line ------------------------

// SCORES as a table's leave writes it: the bytes as they are, the bankroll changed.
bool table_leaves_with(int32_t bankroll) {
  auto bytes = *baize::machine().dos.read_file(baize::kScoresName);
  auto fields = *baize::parse_scores(bytes);
  fields.bankroll = bankroll;
  baize::store_scores_fields(bytes, fields);
  return baize::machine().dos.replace_file(baize::kScoresName, bytes);
}

// Runs `code` in a child process that then dies as a killed menu does: no clean-up, its files
// and locks let go by the system. False when the child could not do its part.
bool in_a_process_then_killed(const std::function<bool()>& code) {
  const pid_t pid = ::fork();
  if (pid == 0) std::_Exit(code() ? 0 : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(OnDisk, ASessionAKillCutOffGetsItsLineOnceAndOnlyWithItsScores) {
  const std::string kBefore = "new_player\n";
  const std::string kWritten =
      "session game=craps level=1 start=1000 end=1005 turns=1 best_win=5\n";
  struct Case {
    const char* what;  // where the kill came
    std::function<bool()> until_the_kill;
    std::string history;  // after the next start
  };
  const Case cases[] = {
      {"at the table, before the leave", [] { return true; }, kBefore},
      {"after the table wrote SCORES", [] { return table_leaves_with(1005); },
       kBefore + "session game=craps level=1 start=1000 end=1005 turns=0 best_win=0 recovered=1\n"},
      {"after the table wrote SCORES, nothing won", [] { return table_leaves_with(1000); },
       kBefore + "session game=craps level=1 start=1000 end=1000 turns=0 best_win=0 recovered=1\n"},
      {"after the line was written",
       [] {
         return table_leaves_with(1005) && baize::append_history({C, 1, 1000, 1005, 1, 5}).ok();
       },
       kBefore + kWritten},
      {"after a level was chosen in another menu",
       [] {
         auto bytes = *baize::machine().dos.read_file(baize::kScoresName);
         bytes[baize::kScoresLevelAt] = 2;
         return baize::machine().dos.replace_file(baize::kScoresName, bytes);
       },
       kBefore},
      {"after another menu made a new player",
       [] {
         const auto b = baize::new_player_scores("Bo");
         return baize::machine().dos.replace_file(baize::kScoresName, {b.begin(), b.end()});
       },
       kBefore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto b = baize::new_player_scores("Ada");
    ASSERT_TRUE(m_.dos.replace_file(baize::kScoresName, {b.begin(), b.end()}));
    put_history(kBefore);
    ASSERT_TRUE(in_a_process_then_killed(
        [&] { return baize::open_table_session(C) && c.until_the_kill(); }));
    ASSERT_TRUE(fs::exists(dir_ / "HISTORY.OPEN"));
    baize::reconcile_history();  // the next start
    EXPECT_EQ(history(), c.history);
    EXPECT_FALSE(fs::exists(dir_ / "HISTORY.OPEN"));
    baize::reconcile_history();  // and the one after adds nothing
    EXPECT_EQ(history(), c.history);
  }
}

// A menu started while another is at the table leaves that session alone; the session closed
// leaves nothing to reconcile.
TEST_F(OnDisk, TheSessionOfAMenuStillRunningIsNotReconciled) {
  const auto b = baize::new_player_scores("Ada");
  ASSERT_TRUE(m_.dos.replace_file(baize::kScoresName, {b.begin(), b.end()}));
  put_history("new_player\n");
  ASSERT_TRUE(baize::open_table_session(R));
  ASSERT_TRUE(table_leaves_with(1250));
  ASSERT_TRUE(in_a_process_then_killed([] {
    baize::reconcile_history();
    return true;
  }));
  EXPECT_EQ(history(), "new_player\n");
  EXPECT_TRUE(fs::exists(dir_ / "HISTORY.OPEN"));
  ASSERT_TRUE(baize::append_history({R, 1, 1000, 1250, 4, 100}).ok());
  baize::close_table_session();
  EXPECT_FALSE(fs::exists(dir_ / "HISTORY.OPEN"));
  baize::reconcile_history();
  EXPECT_EQ(history(),
            "new_player\nsession game=roulette level=1 start=1000 end=1250 turns=4 "
            "best_win=100\n");
}

using baize::test::shows_text;

TEST_F(OnDisk, TheCareerPageShowsTheChartAndTheFiguresBesideIt) {
  baize::open_menu_screen();
  baize::draw_career_page(baize::parse_history(kFixedHistory));
  const baize::test::Screen page = baize::test::screen();
  struct Text {
    int16_t row, col, colour;
    const char* text;
  };
  const Text texts[] = {
      {2, 16, 14, "C A R E E R"},
      {4, 27, 7, "Sessions"},
      {5, 27, 15, "4"},
      {7, 27, 7, "Turns"},
      {8, 27, 15, "55"},
      {10, 27, 7, "Best bankroll"},
      {11, 27, 10, "$1,400"},
      {13, 27, 7, "Biggest win"},
      {14, 27, 14, "$350"},
      {16, 27, 7, "Roulette net"},
      {17, 27, 10, "$750"},
      {19, 27, 7, "Craps net"},
      {20, 27, 12, "-$650"},
      {4, 3, 7, "$1,400"},
      {20, 3, 7, "$900"},  // the chart's top and bottom
      {24, 10, 12, "1 damaged line skipped"},
  };
  for (const Text& t : texts) {
    EXPECT_TRUE(shows_text(page, t.row, t.col, t.colour, t.text))
        << "row " << t.row << " col " << t.col << ": " << t.text;
  }
  // The chart: five points from 1,000 to 1,100 across x 16..195, y 38 (1,400) to 145 (900).
  // Each session's end is a 3 x 3 mark: white when it won, red when it lost.
  struct Mark {
    int x, y, colour;
  };
  const Mark marks[] = {{60, 71, 15}, {105, 145, 12}, {150, 38, 15}, {195, 103, 12}};
  for (const Mark& mk : marks) {
    EXPECT_EQ(page[mk.y * 320 + mk.x], mk.colour) << mk.x << "," << mk.y;
  }
  // The line from the first point (16, 124: 1,000) to the first mark passes (38, 97) in green.
  int green = 0;
  for (int y = 95; y <= 100; ++y) green += page[y * 320 + 38] == baize::kMenuGreen;
  EXPECT_GE(green, 1);
}

}  // namespace

namespace {

// A history the page could not read says why below the empty chart.
TEST_F(OnDisk, TheCareerPageSaysWhyItHasNoSessions) {
  fs::create_directories(dir_ / "HISTORY");
  baize::open_menu_screen();
  baize::draw_career_page(baize::read_history());
  const baize::test::Screen page = baize::test::screen();
  EXPECT_TRUE(shows_text(page, 12, 7, 7, "No sessions yet"));
  EXPECT_TRUE(shows_text(page, 24, 4, 12, "HISTORY is a directory, not a file"));
}

// The chart's labels stand clear: two black rows between the highest bankroll's label (row 4,
// y 24-31) and the box's top line (y 34), between the bottom line (y 149) and the lowest's label
// (row 20, y 152-159), and the label well above the key lines (row 22, y 168).
TEST_F(OnDisk, TheChartsLabelsStandClearOfItsFrameAndTheKeyLines) {
  baize::open_menu_screen();
  baize::draw_career_page(baize::parse_history(kFixedHistory));
  const baize::test::Screen page = baize::test::screen();
  auto lit = [&](int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) n += page[y * 320 + x] != 0;
    }
    return n;
  };
  EXPECT_EQ(lit(12, 32, 199, 33), 0);
  EXPECT_EQ(lit(13, 34, 198, 34), 186) << "the box's top line";
  EXPECT_EQ(lit(13, 149, 198, 149), 186) << "the box's bottom line";
  EXPECT_EQ(lit(12, 150, 199, 151), 0);
  EXPECT_EQ(lit(12, 160, 199, 167), 0);
  EXPECT_TRUE(shows_text(page, 20, 3, 7, "$900"));
}

// A visit without a turn adds no point: three played sessions and two empty ones give three
// marks, at x 75, 135 and 195 of the four points' chart, as without the empty visits.
TEST_F(OnDisk, AVisitWithoutATurnAddsNoPoint) {
  baize::open_menu_screen();
  baize::draw_career_page(baize::parse_history(
      "session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300\n"
      "session game=roulette level=1 start=1250 end=1250 turns=0 best_win=0\n"
      "session game=craps level=2 start=1250 end=900 turns=30 best_win=75\n"
      "session game=craps level=2 start=900 end=900 turns=0 best_win=0\n"
      "session game=roulette level=2 start=900 end=1100 turns=8 best_win=350\n"));
  const baize::test::Screen page = baize::test::screen();
  // Points 1,000, 1,250, 900, 1,100 over x 16..195 and y 38 (1,250) to 145 (900).
  EXPECT_EQ(page[38 * 320 + 75], 15);
  EXPECT_EQ(page[145 * 320 + 135], 12);
  EXPECT_EQ(page[84 * 320 + 195], 15);
  int marks = 0;
  for (int y = 35; y <= 148; ++y) {
    for (int x = 13; x <= 198; ++x) {
      marks += page[y * 320 + x] == 15 || page[y * 320 + x] == baize::kMenuRed;
    }
  }
  EXPECT_EQ(marks, 3 * 9) << "one 3 x 3 mark a played session";
}

}  // namespace
