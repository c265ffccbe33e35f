// SPDX-License-Identifier: MIT
// The player as one file: what a bundle's bytes are, which files are taken as a player's and
// which are refused, and the trip out of one disk folder and into another.
#include "menu/player_bundle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "startup/scores.h"

namespace baize {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytes_of(const std::string& s) {
  return {s.begin(), s.end()};
}
std::string text_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read straight after.
void put(const fs::path& p, const std::string& s) {
  std::ofstream(p, std::ios::binary) << s;
}
// A new player's SCORES with the bankroll set.
std::vector<uint8_t> scores_of(const std::string& name, int32_t bankroll) {
  const auto a = new_player_scores(name);
  std::vector<uint8_t> v(a.begin(), a.end());
  // The bankroll is four bytes at 182, lowest first: 1250 is 0x04E2 and is stored as E2 04 00 00.
  // The cast to unsigned comes before the shift so that a negative bankroll gives its two's
  // complement bytes.
  for (int k = 0; k < 4; ++k)
    v[182 + k] = static_cast<uint8_t>(static_cast<uint32_t>(bankroll) >> (8 * k));
  return v;
}

// Each part is a name, a byte count, the raw bytes and a line feed the count leaves out. "session
// a" with its own line feed is 10 bytes, so the added one shows as an empty line before END.
TEST(PlayerBundle, TheBytesAreTheDocumentedOnes) {
  const auto scores = scores_of("Ann", 1250);
  const auto out = write_player_bundle({scores, std::string("session a\n")});
  const std::string want = "BAIZE PLAYER 1\nSCORES 198\n" +
                           std::string(scores.begin(), scores.end()) +
                           "\nHISTORY 10\nsession a\n\nEND\n";
  EXPECT_EQ(std::string(out.begin(), out.end()), want);
}

TEST(PlayerBundle, ReadsBackWhatWasWrittenAndSaysWhoItIs) {
  const std::string history =
      "session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300\n";
  const auto out = write_player_bundle({scores_of("Ann", 1250), history});
  std::string why;
  const auto back = read_player_file(out, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->scores, scores_of("Ann", 1250));
  EXPECT_EQ(back->history, history);
  const PlayerSummary s = summarize_player(*back);
  EXPECT_EQ(s.name, "Ann");
  EXPECT_EQ(s.bankroll, 1250);
  EXPECT_EQ(s.history_sessions, 1);
}

// Each refused case is a small change to an accepted one, apart from the picture, so a failure
// points at the check concerned.
TEST(PlayerBundle, TakesAPlainScoresOfThePlayerShapeOnly) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool taken;
  };
  auto unmarked = std::vector<uint8_t>(198, 0);
  unmarked[180] = 2;  // level 2
  unmarked[182] = 0x2c;
  unmarked[183] = 0x01;  // 300
  auto bad_level = unmarked;
  bad_level[180] = 9;
  auto negative = unmarked;
  // Byte 185 is the highest of the bankroll, so 0x80 there sets the sign bit and turns 300 into a
  // large negative number.
  negative[185] = 0x80;
  // The history here is empty but present, which is not the same as a plain SCORES, where there is
  // none at all.
  const auto bundle = write_player_bundle({scores_of("Bo", 900), std::string()});
  auto cut = bundle;
  // The last five bytes are the line feed before END, END itself and its line feed, so the cut
  // takes off exactly the closing mark.
  cut.resize(cut.size() - 5);
  auto long_history = bundle;
  // Third from the end is the N of END. The length stays right, so only a check of the closing
  // mark itself can refuse this one.
  long_history[bundle.size() - 3] = 'X';  // "END" damaged
  std::vector<uint8_t> png = bytes_of("\x89PNG\r\n\x1a\n");
  png.resize(30466, 7);
  const Case cases[] = {
      {"a SCORES the menu wrote", scores_of("Cy", 1000), true},
      {"a SCORES without the menu's marks", unmarked, true},
      {"level 9", bad_level, false},
      {"a bankroll below 0", negative, false},
      {"186 bytes", std::vector<uint8_t>(unmarked.begin(), unmarked.begin() + 186), false},
      {"a picture", png, false},
      {"a bundle", bundle, true},
      {"a bundle cut short", cut, false},
      {"a bundle with a damaged end", long_history, false},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto got = read_player_file(c.bytes, why);
    EXPECT_EQ(got.has_value(), c.taken) << c.what;
    // A refusal has to come with a reason in `why`, since the empty result alone does not say what
    // was wrong with the file.
    if (!c.taken) {
      EXPECT_FALSE(why.empty()) << c.what;
    }
    // Exactly 198 bytes means a plain SCORES. Its history must be absent rather than empty,
    // because import_player replaces HISTORY from a bundle but keeps it for a plain SCORES.
    if (got && c.bytes.size() == 198) {
      EXPECT_FALSE(got->history) << c.what;
    }
  }
}

TEST(PlayerBundle, CarriesThePlayerFromOneDiskToAnother) {
  // The process id in the folder's name keeps test runs going on at the same time out of each
  // other's files.
  const fs::path base = fs::temp_directory_path() / ("baize-bundle-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "from");
  fs::create_directories(base / "to");
  const auto scores = scores_of("Di", 777);
  put(base / "from" / "SCORES", std::string(scores.begin(), scores.end()));
  const std::string history = "session game=craps level=2 start=1000 end=777 turns=3 best_win=0\n";
  put(base / "from" / "HISTORY", history);
  // The target starts with another player's files, so the checks below show them replaced and not
  // merely created or added to.
  put(base / "to" / "SCORES", "old");
  put(base / "to" / "HISTORY", "session game=roulette level=1 start=1 end=2 turns=1 best_win=1\n");

  std::string error;
  const auto out = export_player(base / "from", error);
  ASSERT_TRUE(out) << error;
  std::string why;
  const auto bundle = read_player_file(*out, why);
  ASSERT_TRUE(bundle) << why;
  ASSERT_TRUE(import_player(base / "to", *bundle, error)) << error;
  EXPECT_EQ(text_of(base / "to" / "SCORES"), std::string(scores.begin(), scores.end()));
  EXPECT_EQ(text_of(base / "to" / "HISTORY"), history);  // the old player's sessions are gone

  // A plain SCORES keeps the history with a new player's mark after it.
  const auto plain = read_player_file(scores_of("Ed", 50), why);
  ASSERT_TRUE(plain) << why;
  ASSERT_TRUE(import_player(base / "to", *plain, error)) << error;
  // The mark keeps Di's session in the file but out of Ed's figures, as parse_history counts only
  // what follows the last new_player line.
  EXPECT_EQ(text_of(base / "to" / "HISTORY"), history + "new_player\n");
  // A folder that does not exist gives no bundle, rather than one with empty parts.
  EXPECT_FALSE(export_player(base / "none", error));
  fs::remove_all(base);
}

}  // namespace
}  // namespace baize
