// SPDX-License-Identifier: MIT
// The table program as the menu starts it, run headless from a script in a directory holding
// the data set and a player's file: one run per game and video kind. Each starts, moves the
// pointer, opens and closes the limits box, leaves with Ctrl+Q and Yes; the pictures, the
// rewritten SCORES and the event log are checked. Also the title menu: a new player, a visit to
// the table, and the bankroll it shows afterwards.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/e2e_files.h"
#include "machine/dos.h"
#include "machine/video.h"
#include "presentation/graphics.h"
#include "startup/scores.h"
#include "startup/startup.h"
#include "table/table_state.h"

namespace {

using namespace baize::test;
using baize::Video;

// How colour number `colour` shows at the table: through the table file's palette (EGA) or the
// CGA palette.
uint32_t shown_colour(const std::string& file, bool ega, int colour) {
  if (!ega) return Video::cga_colour_rgb(std::min(colour, 3));
  const auto bytes = file_bytes(kDataSet / file);
  const int i = colour * 4;
  const baize::RGBColor c = bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16);
  return Video::ega_register_rgb(static_cast<uint8_t>(baize::rgb_to_palette_register(c)));
}

// The table as its data file gives it, as RGB: the run-length picture decoded and each colour
// number shown through the file's palette (EGA) or the CGA palette.
std::vector<uint32_t> expected_table(const std::string& file, bool ega) {
  const auto bytes = file_bytes(kDataSet / file);
  size_t at = ega ? 64 : 0;
  const size_t budget = ega ? 32004 : 16004;
  std::vector<uint8_t> pic;
  for (; at + 1 < bytes.size() && pic.size() < budget; at += 2) {
    const int n = static_cast<int8_t>(bytes[at]);
    for (int k = 0; k < n && pic.size() < budget; ++k) pic.push_back(bytes[at + 1]);
  }
  pic.resize(budget, 0);
  uint32_t palette[16] = {};
  for (int i = 0; i < 16 && ega; ++i) {
    const baize::RGBColor c = bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16);
    palette[i] = Video::ega_register_rgb(static_cast<uint8_t>(baize::rgb_to_palette_register(c)));
  }
  std::vector<uint32_t> rgb(320 * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      int colour = 0;
      if (ega) {
        for (int p = 0; p < 4; ++p) {
          if (pic[4 + y * 160 + p * 40 + x / 8] & (0x80 >> (x % 8))) colour |= 1 << p;
        }
        rgb[y * 320 + x] = palette[colour];
      } else {
        colour = (pic[4 + y * 80 + x / 4] >> (6 - 2 * (x % 4))) & 3;
        rgb[y * 320 + x] = Video::cga_colour_rgb(colour);
      }
    }
  }
  return rgb;
}

// A player's file with the menu's bytes as a pattern, longer than 198 bytes.
std::vector<uint8_t> player_file(int16_t level, int32_t bankroll) {
  std::vector<uint8_t> b(230);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 11 + 5);
  baize::store_scores_fields(b, {level, bankroll});
  return b;
}

struct Kind {
  const char* name;
  const char* game_arg;
  const char* video_arg;
  const char* game;
  const char* video;
  const char* table_file;
  bool mouse;
};

class TableRun : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kTableProgram)) << kTableProgram << " is not built";
    ASSERT_TRUE(fs::exists(kDataSet / "TEXTPART")) << "the data set is not built";
  }
  void TearDown() override {
    if (!run_.dir.empty() && !HasFailure()) fs::remove_all(run_.dir);
  }
  ProgramRun run_;
};

// The bankroll field and a border around it, where the table loop writes.
bool in_bankroll_text(int x, int y, const Kind& k) {
  const int bx = k.game[0] == 'r' ? 244 : 36, by = k.game[0] == 'r' ? 11 : 176;
  return x >= bx && x < bx + 9 * 8 && y >= by - 6 && y <= by + 1;
}

TEST_P(TableRun, StartsShowsTheLimitsAndLeavesWithYes) {
  const Kind& k = GetParam();
  const auto scores = player_file(2, 3000);
  const std::string script =
      (kScripts / (k.mouse ? "startup_limits_and_leave.txt" : "startup_keyboard_leave.txt"))
          .string();
  std::string args = std::string(k.game_arg) + " x " + k.video_arg + " --headless --script '" +
                     script + "' --shot end.png --events events.jsonl --time-of-day 10:20:30";
  if (!k.mouse) args += " --no-mouse";
  run_ = run_in_fresh_disk(k.name, kTableProgram, args, &scores);
  ASSERT_EQ(run_.status, 0) << run_.output;

  // The table, then the same table under the limits box, then the table again.
  const bool ega = std::string(k.video) == "ega";
  const auto want = expected_table(k.table_file, ega);
  Picture table, limits, closed, leave;
  ASSERT_TRUE(read_picture(run_.dir / "table.png", table));
  ASSERT_TRUE(read_picture(run_.dir / "limits.png", limits));
  ASSERT_TRUE(read_picture(run_.dir / "closed.png", closed));
  ASSERT_TRUE(read_picture(run_.dir / "leave.png", leave));
  ASSERT_EQ(table.w, 320);
  ASSERT_EQ(table.h, 200);
  int differ = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (in_bankroll_text(x, y, k)) continue;
      // Without a mouse driver the software pointer is part of the picture; leave its area out.
      if (!k.mouse && x >= 150 && x < 175 && y >= 95 && y < 125) continue;
      differ += table.at(x, y) != want[y * 320 + x];
    }
  }
  EXPECT_EQ(differ, 0) << "pixels of the shown table that are not the table picture";
  EXPECT_EQ(table.rgb, closed.rgb) << "the limits box did not leave the table as it was";
  // The limits box (88, 70)-(222, 126): a frame in colour 15 around an inside of colour 0.
  const uint32_t frame = shown_colour(k.table_file, ega, 15);
  const uint32_t inside = shown_colour(k.table_file, ega, 0);
  EXPECT_EQ(limits.at(88, 100), frame);
  EXPECT_EQ(limits.at(222, 100), frame);
  EXPECT_EQ(limits.at(150, 72), inside);
  EXPECT_NE(limits.rgb, table.rgb);
  // The leave question (90, 50)-(230, 150).
  EXPECT_EQ(leave.at(90, 100), frame);
  EXPECT_EQ(leave.at(100, 60), inside);
  // Yes ended the table before the script's last shot.
  EXPECT_FALSE(fs::exists(run_.dir / "still-there.png"));
  // The run ends in text mode.
  Picture end;
  ASSERT_TRUE(read_picture(run_.dir / "end.png", end));
  EXPECT_EQ(end.w, 640);

  // SCORES: 198 bytes, the menu's bytes as they were, the two fields as read.
  auto want_scores = scores;
  want_scores.resize(198);
  EXPECT_EQ(file_bytes(run_.dir / "SCORES"), want_scores);

  const auto lines = file_lines(run_.dir / "events.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  const uint16_t seed = 5572;  // 10:20:30 reads back from its tick as 10:20:30.02: 37,230,020 ms
  EXPECT_EQ(lines[0],
            std::string("{\"event\":\"start\",\"game\":\"") + k.game + "\",\"video\":\"" + k.video +
                "\",\"bankroll\":3000,\"table_level\":2,\"seed\":" + std::to_string(seed) + "}");
  EXPECT_EQ(lines[1], "{\"event\":\"exit\",\"bankroll\":3000,\"status\":0}");
}

INSTANTIATE_TEST_SUITE_P(
    GameAndVideo, TableRun,
    ::testing::Values(Kind{"roulette_ega", "r", "e", "roulette", "ega", "ROULETTE.EGC", true},
                      Kind{"roulette_cga", "R", "C", "roulette", "cga", "ROULETTE.CGC", true},
                      Kind{"craps_ega", "q", "x", "craps", "ega", "CRAP.EGC", true},
                      Kind{"craps_cga", "c", "c", "craps", "cga", "CRAP.CGC", true},
                      Kind{"roulette_ega_keyboard", "r", "e", "roulette", "ega", "ROULETTE.EGC",
                           false},
                      Kind{"craps_cga_keyboard", "c", "c", "craps", "cga", "CRAP.CGC", false}),
    [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

TEST(TableProgram, WithoutScoresItSaysSoAndWritesNothing) {
  ASSERT_TRUE(fs::exists(kTableProgram));
  ProgramRun r = run_in_fresh_disk("no_scores", kTableProgram,
                                   "r x e --headless --events events.jsonl", nullptr);
  EXPECT_EQ(r.status, baize::kExitScoresUnusable);
  EXPECT_NE(r.output.find("SCORES"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(r.dir / "SCORES"));
  const auto lines = file_lines(r.dir / "events.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("{\"event\":\"exit\",\"bankroll\":0,\"status\":3,\"error\":", 0), 0u)
      << lines[0];
  if (!HasFailure()) fs::remove_all(r.dir);
}

TEST(TableProgram, DemoIsNoCommandWordTheFirstArgumentOnlyChoosesTheGame) {
  ASSERT_TRUE(fs::exists(kTableProgram));
  const auto scores = player_file(1, 1000);
  ProgramRun r = run_in_fresh_disk("demo_word", kTableProgram,
                                   "demo x c --headless --events events.jsonl", &scores);
  EXPECT_EQ(r.status, 0) << r.output;
  const auto lines = file_lines(r.dir / "events.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("{\"event\":\"start\",\"game\":\"craps\",\"video\":\"cga\"", 0), 0u)
      << lines[0];
  if (!HasFailure()) fs::remove_all(r.dir);
}

// Two floppy drives from the host options: disk one in B: (the start drive), disk two in A:.
TEST(TableProgram, FromDriveBDiskTwoIsReadFromAAndScoresWrittenOnB) {
  ASSERT_TRUE(fs::exists(kTableProgram));
  for (bool disk_two_in : {true, false}) {
    SCOPED_TRACE(disk_two_in ? "disk two in A:" : "A: empty");
    const fs::path root =
        fs::temp_directory_path() / ("baize_startup_" + std::to_string(::getpid()) + "_floppies");
    fs::remove_all(root);
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    for (const char* f : kDataFiles) {
      const std::string name = f;
      const bool second =
          name == "ROULETTE.EGC" || name == "ROULETTE.CGC" || name == "TORVADAT.CGC";
      if (!second) {
        fs::copy_file(kDataSet / f, root / "b" / f);
      } else if (disk_two_in) {
        fs::copy_file(kDataSet / f, root / "a" / f);
      }
    }
    const auto scores = player_file(3, 640);
    put_file(root / "b" / "SCORES", scores);
    put_file(root / "b" / "TITLE.EXE", {'#'});
    {
      std::ofstream s(root / "s.txt");
      s << "idle\nshot " << (root / "shot.png").string() << "\n";
    }
    const std::string command = "cd '" + root.string() + "' && '" + kTableProgram +
                                "' r x e --headless --script s.txt --drive A=a --drive B=b"
                                " --start-drive B > out.txt 2>&1";
    const int rc = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    auto want = scores;
    want.resize(198);
    EXPECT_EQ(file_bytes(root / "b" / "SCORES"), want);
    EXPECT_FALSE(fs::exists(root / "a" / "SCORES"));
    Picture shot;
    ASSERT_TRUE(read_picture(root / "shot.png", shot));
    // At the table, or at the prompt: text on text row 12 only, on a cleared screen.
    int lit_on_row_12 = 0, lit_elsewhere = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (shot.at(x, y) == 0) continue;
        (y >= 88 && y < 96 && x < 37 * 8 ? lit_on_row_12 : lit_elsewhere) += 1;
      }
    }
    if (disk_two_in) {
      EXPECT_GT(lit_elsewhere, 10000);  // the table
    } else {
      EXPECT_GT(lit_on_row_12, 100);  // "Put disk two in A then press a key..."
      EXPECT_EQ(lit_elsewhere, 0);
    }
    if (!HasFailure()) fs::remove_all(root);
  }
}

TEST(TitleMenu, ANewPlayerGoesToTheTableAndComesBackWithTheBankrollInScores) {
  ASSERT_TRUE(fs::exists(kMenuProgram)) << kMenuProgram << " is not built";
  const fs::path script =
      fs::temp_directory_path() / ("baize_startup_menu_" + std::to_string(::getpid()) + ".txt");
  {
    std::ofstream s(script);
    s << "idle\n"
         "key n\nwait 50\nidle\n"            // new player: asks for a name
         "key A\nkey d\nkey a\nkey enter\n"  // "Ada"
         "wait 50\nidle\n"
         "key 2\nwait 50\nidle\n"         // level 2
         "key c\nkey g\nwait 50\nidle\n"  // craps in CGA
         "shot before.png\n"
         "key enter\nwait 50\nidle\n"  // to the table and back
         "shot after.png\n"
         "key q\n";
  }
  ProgramRun r =
      run_in_fresh_disk("menu", kMenuProgram,
                        "--headless --script '" + script.string() +
                            "' table=--events table=table.jsonl table=--time-of-day table=08:00:00",
                        nullptr);
  fs::remove(script);
  ASSERT_EQ(r.status, 0) << r.output;

  const auto bytes = file_bytes(r.dir / "SCORES");
  ASSERT_EQ(bytes.size(), 198u);
  const auto record = baize::parse_player_record(bytes);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->marked);
  EXPECT_EQ(record->name, "Ada");
  EXPECT_EQ(record->fields.table_level, 2);
  EXPECT_EQ(record->fields.bankroll, 1000);
  EXPECT_EQ(record->sessions, 1);
  EXPECT_EQ(record->last_game, baize::GAME_CRAPS);
  EXPECT_EQ(record->last_video, 0);

  // The table program ran with the menu's command line and the level the menu stored.
  const auto lines = file_lines(r.dir / "table.jsonl");
  ASSERT_EQ(lines.size(), 2u) << r.output;
  EXPECT_EQ(lines[0].rfind("{\"event\":\"start\",\"game\":\"craps\",\"video\":\"cga\","
                           "\"bankroll\":1000,\"table_level\":2,",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1], "{\"event\":\"exit\",\"bankroll\":1000,\"status\":0}");
  // The menu put its launcher on the disk, so the table never asks for disk one.
  EXPECT_TRUE(fs::exists(r.dir / "TITLE.EXE"));
  Picture before, after;
  ASSERT_TRUE(read_picture(r.dir / "before.png", before));
  ASSERT_TRUE(read_picture(r.dir / "after.png", after));
  EXPECT_NE(before.rgb, after.rgb);  // the line that tells what the table left
  if (!HasFailure()) fs::remove_all(r.dir);
}

}  // namespace
