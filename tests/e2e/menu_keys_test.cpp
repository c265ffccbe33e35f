// SPDX-License-Identifier: MIT
// The title menu from the keyboard alone: the focused button is drawn filled, Tab, Shift+Tab
// and the arrows move it (past buttons that cannot be pressed yet), Enter presses it, Esc backs
// out of a question, and at the menu asks whether to quit (Y quits, N or Esc stays).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_files.h"
#include "startup/scores.h"
#include "table/table_state.h"

namespace {

using namespace baize::test;

// One point inside each button, clear of its label: blue when the button has the focus.
struct ButtonPoint {
  const char* name;
  int x, y;
};
constexpr ButtonPoint kPoints[] = {
    {"Roulette", 70, 71},     {"Craps", 158, 71}, {"level 1", 70, 87}, {"level 2", 150, 87},
    {"level 3", 238, 87},     {"EGA", 70, 119},   {"CGA", 70, 135},    {"Go to the table", 22, 151},
    {"New player", 166, 151}, {"Quit", 270, 151}, {"Marks", 14, 135},
};
constexpr uint32_t kFocusBlue = 0x0000AA;  // colour 1 of the menu's palette

using MenuRun = ProgramRun;

// Runs the menu headless in a fresh disk holding the data set and `scores` (none if empty).
MenuRun run_menu(const std::string& name, const std::string& script,
                 const std::vector<uint8_t>& scores = {}) {
  return run_in_fresh_disk("menu_" + name, kMenuProgram,
                           "--headless --script script.txt table=--events table=table.jsonl",
                           scores.empty() ? nullptr : &scores, false, script);
}

// The names of the buttons drawn with the focus in a screenshot.
std::vector<std::string> focused(const fs::path& png) {
  Picture p;
  if (!read_picture(png, p)) return {"(no picture " + png.string() + ")"};
  std::vector<std::string> names;
  for (const ButtonPoint& b : kPoints) {
    if (p.at(b.x, b.y) == kFocusBlue) names.push_back(b.name);
  }
  return names;
}

using Names = std::vector<std::string>;

TEST(MenuKeys, TabAndShiftTabMoveAFocusThatSkipsButtonsNotYetUsable) {
  // No player yet: the levels and the table cannot be pressed, so the focus passes them by.
  const MenuRun r = run_menu("tab",
                             "idle\nshot f0.png\n"
                             "key tab\nidle\nshot f1.png\n"
                             "key tab\nidle\nshot f2.png\n"
                             "key tab\nidle\nshot f3.png\n"
                             "key tab\nidle\nshot f4.png\n"
                             "key shift+tab\nidle\nshot f5.png\n"
                             "key esc\nidle\nkey y\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(focused(r.dir / "f0.png"), Names{"New player"});
  EXPECT_EQ(focused(r.dir / "f1.png"), Names{"Quit"});
  EXPECT_EQ(focused(r.dir / "f2.png"), Names{"Roulette"});  // round from the last to the first
  EXPECT_EQ(focused(r.dir / "f3.png"), Names{"Craps"});
  EXPECT_EQ(focused(r.dir / "f4.png"), Names{"EGA"});  // past the three levels
  EXPECT_EQ(focused(r.dir / "f5.png"), Names{"Craps"});
  EXPECT_FALSE(fs::exists(r.dir / "SCORES"));
  if (!HasFailure()) fs::remove_all(r.dir);
}

TEST(MenuKeys, ArrowsAndEnterAloneMakeAPlayerChooseEverythingAndPlay) {
  const MenuRun r = run_menu("arrows",
                             "idle\n"
                             "key enter\nidle\n"  // New player has the focus
                             "key B\nkey o\nkey enter\nidle\nshot p0.png\n"
                             // from the table up to the chip marks, the nearest button
                             // above, then the button before them: CGA
                             "key up\nidle\nshot p1m.png\nkey left\nidle\nshot p1.png\n"
                             "key enter\nidle\n"                    // CGA chosen
                             "key up\nkey up\nidle\nshot p2.png\n"  // past EGA to level 1
                             "key right\nkey right\nidle\nshot p3.png\n"
                             "key enter\nidle\n"  // level 3
                             // up to quick play, the nearest button above, then the
                             // button before it: craps
                             "key up\nkey left\nidle\nshot p4.png\n"
                             "key enter\nidle\n"  // craps
                             "key down\nkey down\nkey down\nkey down\nidle\nshot p5.png\n"
                             "key enter\nwait 50\nidle\n"  // to the table and back
                             "key esc\nidle\nkey y\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(focused(r.dir / "p0.png"), Names{"Go to the table"});
  EXPECT_EQ(focused(r.dir / "p1m.png"), Names{"Marks"});
  EXPECT_EQ(focused(r.dir / "p1.png"), Names{"CGA"});
  EXPECT_EQ(focused(r.dir / "p2.png"), Names{"level 1"});
  EXPECT_EQ(focused(r.dir / "p3.png"), Names{"level 3"});
  EXPECT_EQ(focused(r.dir / "p4.png"), Names{"Craps"});
  EXPECT_EQ(focused(r.dir / "p5.png"), Names{"Go to the table"});

  const auto record = baize::parse_player_record(file_bytes(r.dir / "SCORES"));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->name, "Bo");
  EXPECT_EQ(record->fields.table_level, 3);
  EXPECT_EQ(record->last_game, baize::GAME_CRAPS);
  EXPECT_EQ(record->last_video, 0);
  EXPECT_EQ(record->sessions, 1);
  const auto lines = file_lines(r.dir / "table.jsonl");
  ASSERT_FALSE(lines.empty()) << r.output;
  EXPECT_EQ(lines[0].rfind("{\"event\":\"start\",\"game\":\"craps\",\"video\":\"cga\","
                           "\"bankroll\":1000,\"table_level\":3,",
                           0),
            0u)
      << lines[0];
  if (!HasFailure()) fs::remove_all(r.dir);
}

TEST(MenuKeys, EscBacksOutOfTheNameQuestionAndThenLeavesTheMenu) {
  const MenuRun r = run_menu("esc",
                             "idle\nkey n\nidle\nkey Z\nkey esc\nidle\nshot e0.png\n"
                             "key esc\nidle\nkey y\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(fs::exists(r.dir / "SCORES"));  // no player was made
  EXPECT_EQ(focused(r.dir / "e0.png"), Names{"New player"});
  if (!HasFailure()) fs::remove_all(r.dir);
}

// Esc at the menu asks first: the question on the bottom line, N (or Esc) keeps the menu as it
// was, Y quits. The menu still there after the first Esc, and the program ended by the Y (its
// status, and no picture taken after it).
TEST(MenuKeys, EscAtTheMenuAsksBeforeQuitting) {
  const MenuRun r = run_menu("esc_asks",
                             "idle\nshot q0.png\n"
                             "key esc\nidle\nshot q1.png\n"
                             "key n\nidle\nshot q2.png\n"
                             "key esc\nidle\nkey esc\nidle\nshot q3.png\n"
                             "key esc\nidle\nkey y\nidle\nwait 200\nshot q4.png\n");
  ASSERT_EQ(r.status, 0) << r.output;
  Picture before, asking, after_no, after_esc;
  ASSERT_TRUE(read_picture(r.dir / "q0.png", before));
  ASSERT_TRUE(read_picture(r.dir / "q1.png", asking)) << "the menu ended at the first Esc";
  ASSERT_TRUE(read_picture(r.dir / "q2.png", after_no));
  ASSERT_TRUE(read_picture(r.dir / "q3.png", after_esc));
  // The question is drawn on the bottom line (rows 184-193), light cyan on black.
  int cyan_before = 0, cyan_asking = 0;
  for (int y = 184; y <= 193; ++y) {
    for (int x = 8; x <= 311; ++x) {
      cyan_before += before.at(x, y) == 0x55FFFF;
      cyan_asking += asking.at(x, y) == 0x55FFFF;
    }
  }
  EXPECT_GT(cyan_asking, cyan_before) << "no question on the bottom line";
  EXPECT_EQ(focused(r.dir / "q2.png"), Names{"New player"});
  EXPECT_TRUE(after_no.rgb == before.rgb) << "N did not give the menu back as it was";
  EXPECT_TRUE(after_esc.rgb == before.rgb) << "Esc at the question did not keep the menu";
  EXPECT_FALSE(fs::exists(r.dir / "q4.png")) << "the menu went on after Y";
  if (!HasFailure()) fs::remove_all(r.dir);
}

}  // namespace

namespace {

// The menu's questions have Yes and No buttons right of the key help (row 22: Yes from column
// 28, No from column 34); a click on one answers, a click anywhere else does nothing.
constexpr const char* kClickYes = "mouse 228 172\nclick left\nidle\n";
constexpr const char* kClickNo = "mouse 272 172\nclick left\nidle\n";
constexpr const char* kMakeBo = "idle\nkey n\nidle\nkey B\nkey o\nkey enter\nidle\n";

std::string player_name(const fs::path& scores) {
  const auto record = baize::parse_player_record(file_bytes(scores));
  return record ? record->name : "(no player)";
}

// The light cyan of the question on the bottom line (rows 184-193).
int question_pixels(const Picture& p) {
  int cyan = 0;
  for (int y = 184; y <= 193; ++y) {
    for (int x = 8; x <= 311; ++x) cyan += p.at(x, y) == 0x55FFFF;
  }
  return cyan;
}

// No keeps the player; at the quit question No keeps the menu as it was, Yes ends the program.
TEST(MenuQuestionButtons, NoKeepsThePlayerAndTheMenuYesQuits) {
  const MenuRun r = run_menu("click_no", std::string(kMakeBo) + "key n\nidle\nshot b0.png\n" +
                                             kClickNo + "shot b1.png\nkey esc\nidle\n" + kClickNo +
                                             "shot b2.png\nkey esc\nidle\n" + kClickYes +
                                             "wait 200\nshot b3.png\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(player_name(r.dir / "SCORES"), "Bo");
  Picture asking, after_replace_no, after_quit_no;
  ASSERT_TRUE(read_picture(r.dir / "b0.png", asking));
  ASSERT_TRUE(read_picture(r.dir / "b1.png", after_replace_no));
  ASSERT_TRUE(read_picture(r.dir / "b2.png", after_quit_no)) << "the click on No quit";
  EXPECT_GT(question_pixels(asking), 0);
  EXPECT_EQ(question_pixels(after_replace_no), 0) << "No did not answer";
  EXPECT_TRUE(after_quit_no.rgb == after_replace_no.rgb) << "No did not keep the menu";
  EXPECT_FALSE(fs::exists(r.dir / "b3.png")) << "the click on Yes did not quit";
  if (!HasFailure()) fs::remove_all(r.dir);
}

// A click beside the buttons is no answer; Yes goes on to the name, and the new player is made.
TEST(MenuQuestionButtons, YesReplacesThePlayer) {
  const MenuRun r = run_menu("click_yes", std::string(kMakeBo) +
                                              "key n\nidle\nmouse 60 188\nclick left\nidle\n"
                                              "mouse 250 172\nclick left\nidle\nshot y0.png\n" +
                                              kClickYes + "key C\nkey y\nkey enter\nidle\n" +
                                              "key esc\nidle\nkey y\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(player_name(r.dir / "SCORES"), "Cy");
  Picture asking;
  ASSERT_TRUE(read_picture(r.dir / "y0.png", asking));
  EXPECT_GT(question_pixels(asking), 0) << "a stray click answered the question";
  if (!HasFailure()) fs::remove_all(r.dir);
}

}  // namespace
