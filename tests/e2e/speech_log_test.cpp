// SPDX-License-Identifier: MIT
// The spoken table of a whole headless run: the table program played from the arrow-key
// scripts of tests/scripts with --speech-log, its sentences held against literal lines worked
// out from the bets the scripts put down and the rules (a straight pays 35, a split 17, a
// dozen 2; the pass line even money) for the result the script's time of day gives.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_files.h"
#include "e2e/play_fixture.h"

namespace baize::test {
namespace {

struct SpokenCase {
  const char* name;
  const char* game;
  const char* script;
  const char* time_of_day;
  // Lines the log must hold in this order (others may stand between them).
  std::vector<std::string> in_order;
  // The log's last lines, exactly.
  std::vector<std::string> last;
};

void PrintTo(const SpokenCase& c, std::ostream* os) {
  *os << c.name;
}

class SpokenRun : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(SpokenRun, TheTableSaysItsResultsSettlementsSpotsAndBoxes) {
  const SpokenCase& c = GetParam();
  const fs::path dir =
      fs::temp_directory_path() / ("baize_speech_" + std::to_string(::getpid()) + "_" + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  copy_built_data_set(dir);
  put_file(dir / "SCORES", player_scores(1, 1000));
  put_file(dir / "TITLE.EXE", {'#', '!'});
  const std::string command = "cd '" + dir.string() + "' && timeout 300 '" + kTableProgram + "' " +
                              c.game + " x e --headless --script '" +
                              (kScripts / c.script).string() + "' --time-of-day " + c.time_of_day +
                              " --speech-log speech.txt > out.txt 2>&1";
  const int rc = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << rc;
  const std::vector<std::string> lines = file_lines(dir / "speech.txt");
  ASSERT_GE(lines.size(), c.last.size());

  size_t at = 0;
  for (const std::string& want : c.in_order) {
    while (at < lines.size() && lines[at] != want) ++at;
    ASSERT_LT(at, lines.size()) << "not said, or out of order: " << want;
    ++at;
  }
  const std::vector<std::string> tail(lines.end() - static_cast<std::ptrdiff_t>(c.last.size()),
                                      lines.end());
  EXPECT_EQ(tail, c.last);
  std::error_code ec;
  if (!HasFailure()) fs::remove_all(dir, ec);
}

// roulette_arrows.txt puts 25 on 17, 1 on the split 17/20, 5 on red and 5 on the first dozen,
// moves that 5 to the second dozen, puts 100 on the top column and takes it back: each is said
// with the spot's stake and the table's total after it. At 10:14:00
// the wheel gives 17 (black): red is lost first, then the winners are paid in the table's
// order.
// craps_arrows.txt bets 5 on the pass line, 5 odds on it once the point is on, then a come bet
// with 10 odds: at 10:03:21 the point is 5, the come bet goes to the 10, and a seven on the
// fourth roll loses all four stakes.
INSTANTIATE_TEST_SUITE_P(
    Scripts, SpokenRun,
    ::testing::Values(
        SpokenCase{"roulette_17",
                   "r",
                   "roulette_arrows.txt",
                   "10:14:00",
                   {"Roulette, level 1. Bankroll 1,000.", "25 chip", "17, no stake",
                    "17, your stake 25. Bet 25.", "1 chip", "split 17 and 20, no stake",
                    "split 17 and 20, your stake 1. Bet 26.", "red, your stake 5. Bet 31.",
                    "spin button", "dozen 1 to 12, your stake 5. Bet 36.", "red, your stake 5",
                    "dozen 13 to 24, your stake 5. Bet 36.", "split 17 and 20, your stake 1",
                    "column 3 to 36, no stake", "column 3 to 36, your stake 100. Bet 136.",
                    "column 3 to 36, no stake. Bet 36."},
                   {"17 black.", "Lost 5 on red. Bankroll 995.", "Won 875 on 17. Bankroll 1,870.",
                    "Won 17 on split 17 and 20. Bankroll 1,887.",
                    "Won 10 on dozen 13 to 24. Bankroll 1,897.",
                    "Last 20 Results... 17 Black. Press a Key or Mouse Button...",  // Ctrl+R
                    "Leave roulette? Are You Sure? Buttons Yes, No."}},
        SpokenCase{
            "craps_seven",
            "q",
            "craps_arrows.txt",
            "10:03:21",
            {"Craps, level 1. Bankroll 1,000.", "5 chip", "pass line, no stake",
             "pass line, your stake 5. Bet 5.", "Five, 3 and 2.", "The point is 5.",
             "pass line odds, no stake", "pass line odds, your stake 5. Bet 10.", "come, no stake",
             "come, your stake 5. Bet 15.", "Ten, 5 and 5.", "odds on come 10, no stake",
             "odds on come 10, your stake 10. Bet 25.", "Eight, 3 and 5."},
            {"Seven, 3 and 4.", "Lost 5 on pass line. Bankroll 995.",
             "Lost 5 on pass line odds. Bankroll 990.", "Lost 10 on odds on come 10. Bankroll 980.",
             "Lost 5 on come on 10. Bankroll 975.", "The point is off.",
             "Leave craps? Are You Sure? Buttons Yes, No."}}),
    [](const auto& info) { return std::string(info.param.name); });

// The menu says its focused button when it moves, its status line, and the career page's
// figures; S turns speech on and says so, and OPTIONS remembers it.
TEST(SpokenMenu, SaysTheFocusTheStatusAndTheCareerFigures) {
  const fs::path dir =
      fs::temp_directory_path() / ("baize_speech_menu_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  copy_built_data_set(dir);
  // On an empty disk: a new player "Ada", the focus moved with Tab, Tab and Shift+Tab, the
  // career page and back, speech turned on with S, then Quit.
  const std::string script =
      "idle\n"
      "key n\n"
      "idle\n"
      "key a\n"
      "key d\n"
      "key a\n"
      "key enter\n"
      "idle\n"
      "key tab\n"
      "idle\n"
      "key tab\n"
      "idle\n"
      "key shift+tab\n"
      "idle\n"
      "key a\n"
      "idle\n"
      "key space\n"
      "idle\n"
      "key s\n"
      "idle\n"
      "key q\n";
  put_file(dir / "menu.txt", std::vector<uint8_t>(script.begin(), script.end()));
  const std::string command =
      "cd '" + dir.string() + "' && timeout 300 '" + kMenuProgram +
      "' --headless --script menu.txt --speech-log speech.txt > out.txt 2>&1";
  const int rc = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << rc;
  const std::vector<std::string> want = {
      "New player.",  // the focus on an empty disk
      "Welcome! You start with $1,000.",
      "Go to the table.",  // where the focus goes for a player
      "New player.",       // Tab
      "Quit.",             // Tab
      "New player.",       // Shift+Tab
      "Sessions 0.",
      "Turns 0.",
      "Best bankroll $0.",
      "Biggest win $0.",
      "Roulette net $0.",
      "Craps net $0.",
      "New player.",  // the focus again, back from the career page
      "Speech on (S turns it off).",
  };
  EXPECT_EQ(file_lines(dir / "speech.txt"), want);
  const auto options = file_bytes(dir / "OPTIONS");
  EXPECT_EQ(std::string(options.begin(), options.end()), "speak=on\n");
  std::error_code ec;
  if (!HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace baize::test
