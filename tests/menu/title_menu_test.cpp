// SPDX-License-Identifier: MIT
// The title menu's history around a visit to the table, with a stand-in for the table: the
// line after a visit, what the menu says when HISTORY cannot be written, and the line of a
// session whose menu was killed after the table had written SCORES.
#include "menu/title_menu.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "machine/machine.h"
#include "menu/menu_screen.h"
#include "menu/player_disk_fixture.h"
#include "presentation/text.h"
#include "startup/scores.h"
#include "support/disk_test.h"
#include "support/screen_colours.h"
#include "support/scripted_host.h"
#include "table/table_state.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kKeyT = 0x1474, kKeyQ = 0x1071;

// The table as the menu sees it: what `play` does on the disk, then the run it reports.
class StandInTable : public baize::TableLauncher {
 public:
  std::function<baize::TableRun()> play;
  baize::TableRun run(const std::vector<std::string>&) override { return play(); }
  bool shares_machine() const override { return true; }
};

// SCORES as the table's leave writes it: the bytes as they are, the bankroll changed.
void table_leaves_with(int32_t bankroll) {
  auto bytes = *baize::machine().dos.read_file(baize::kScoresName);
  auto fields = *baize::parse_scores(bytes);
  fields.bankroll = bankroll;
  baize::store_scores_fields(bytes, fields);
  baize::machine().dos.replace_file(baize::kScoresName, bytes);
}

// A craps session from 1,000 to 1,005, one turn that won 5, saved at the leave.
baize::TableRun won_five() {
  table_leaves_with(1005);
  baize::TableRun run;
  run.started = true;
  run.session = baize::TableSession{true, baize::GAME_CRAPS, 1, 1000, 1005, 1, 5};
  return run;
}

class TitleMenuHistory : public baize::test::PlayerDiskTest {
 protected:
  TitleMenuHistory() : PlayerDiskTest("baize_title_history") {}
  std::string history() const { return disk_file("HISTORY"); }
  StandInTable table_;
};

TEST_F(TitleMenuHistory, AVisitWritesItsLine) {
  table_.play = won_five;
  host_.key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table_, "");
  EXPECT_EQ(history(), "session game=craps level=1 start=1000 end=1005 turns=1 best_win=5\n");
  EXPECT_FALSE(fs::exists(dir_ / "HISTORY.OPEN"));
}

// What the menu's status line shows once `keys` are typed: compared with `text` drawn alone in
// red where the menu centres it on row 24; the number of pixels that differ.
int status_differs(baize::test::ScriptedHost& host, StandInTable& table,
                   const std::vector<uint16_t>& keys, const std::string& text) {
  const int col = 20 - static_cast<int>(text.size()) / 2 + 1;
  baize::test::Screen after, alone;
  for (uint16_t k : keys) host.key(k);
  host.then([&](baize::Machine&) {
        after = baize::test::screen();
        baize::clear_screen();
        baize::set_text_color(baize::kMenuRed);
        baize::set_text_position(24, static_cast<int16_t>(col));
        baize::out_text(text.c_str());
        alone = baize::test::screen();
      })
      .key(kKeyQ);
  baize::title_menu({}, table, "");
  if (after.empty()) return -1;
  int differ = 0;
  for (int y = 23 * 8; y < 24 * 8; ++y) {
    for (int x = (col - 1) * 8; x < (col - 1 + static_cast<int>(text.size())) * 8; ++x) {
      differ += after[y * 320 + x] != alone[y * 320 + x];
    }
  }
  return differ;
}

// A line the menu cannot append is said: after the visit, and after a new player (whose mark
// the career page would otherwise miss).
TEST_F(TitleMenuHistory, AHistoryTheMenuCannotWriteIsSaid) {
  fs::create_directories(dir_ / "HISTORY");
  table_.play = won_five;
  EXPECT_EQ(status_differs(host_, table_, {kKeyT}, "HISTORY not written: a directory"), 0)
      << "after the visit";
  host_.reset();
  constexpr uint16_t kKeyN = 0x316E, kKeyY = 0x1579, kKeyB = 0x3042, kEnter = 0x1C0D;
  EXPECT_EQ(status_differs(host_, table_, {kKeyN, kKeyY, kKeyB, kEnter},
                           "HISTORY not written: a directory"),
            0)
      << "after a new player";
  EXPECT_EQ(baize::parse_player_record(*m_.dos.read_file(baize::kScoresName))->name, "B");
}

// The menu killed right after the table wrote SCORES (the stand-in ends the process there, as
// a kill would): the next start gives the session its line, once.
TEST_F(TitleMenuHistory, ASessionCutOffByAKillAfterTheTableSavedGetsItsLineAtTheNextStart) {
  std::ofstream(dir_ / "HISTORY") << "new_player\n";
  const pid_t pid = ::fork();
  if (pid == 0) {
    table_.play = [] {
      table_leaves_with(1005);
      std::_Exit(0);  // the kill
      return baize::TableRun{};
    };
    host_.key(kKeyT).key(kKeyQ);
    baize::title_menu({}, table_, "");
    std::_Exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(history(), "new_player\n");  // the kill left no line

  for (int start = 0; start < 2; ++start) {
    host_.reset();
    host_.key(kKeyQ);
    baize::title_menu({}, table_, "");
  }
  EXPECT_EQ(history(),
            "new_player\n"
            "session game=roulette level=1 start=1000 end=1005 turns=0 best_win=0 recovered=1\n");
  EXPECT_FALSE(fs::exists(dir_ / "HISTORY.OPEN"));
}

}  // namespace

namespace {

// SCORES with the bankroll and the level changed.
void player_with(int32_t bankroll, int16_t level) {
  auto bytes = *baize::machine().dos.read_file(baize::kScoresName);
  auto fields = *baize::parse_scores(bytes);
  fields.bankroll = bankroll;
  fields.table_level = level;
  baize::store_scores_fields(bytes, fields);
  baize::machine().dos.replace_file(baize::kScoresName, bytes);
}

}  // namespace

// A bankroll below the chosen level's smallest bet: T does not open the table, and the status
// line says what can be done; a level the bankroll cannot cover is not chosen either.
TEST_F(TitleMenuHistory, TheBrokePlayerIsNotSentToTheTable) {
  struct Case {
    int32_t bankroll;
    int16_t level;
    const char* message;
  };
  const Case cases[] = {{3, 1, "Too little for a bet: New player (N)"},
                        {14, 2, "Level 2 needs $15: play level 1"},
                        {24, 3, "Level 3 needs $25: play level 1 or 2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bankroll);
    player_with(c.bankroll, c.level);
    bool played = false;
    table_.play = [&] {
      played = true;
      return baize::TableRun{};
    };
    EXPECT_EQ(status_differs(host_, table_, {kKeyT}, c.message), 0);
    EXPECT_FALSE(played) << "the table was opened";
    host_.reset();
  }
  // With $14 at level 1, level 2 (key 2) is refused and the level stays 1.
  player_with(14, 1);
  constexpr uint16_t kKey2 = 0x0332;
  EXPECT_EQ(status_differs(host_, table_, {kKey2}, "Level 2 needs $15: play level 1"), 0);
  const auto fields = baize::parse_scores(*baize::machine().dos.read_file(baize::kScoresName));
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->table_level, 1);
}
