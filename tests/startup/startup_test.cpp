// SPDX-License-Identifier: MIT
// The table program's start and end, run in this process on the synthetic data set: the
// command line, the table drawn and captured, the seed, the disk prompts with the drive
// mapping, the checks of the data files and of SCORES, and leaving on a quit request.
#include <gtest/gtest.h>

#include <cstring>

#include "presentation/pointer.h"
#include "startup/startup_fixture.h"

namespace baize::test {
namespace {

// A key is one word, as the PC BIOS gives it: the character in the low byte (0x61, 'a') and the
// scan code in the high byte (0x1E). Enter below is 0x0D with scan code 0x1C.
constexpr uint16_t kAnyKey = 0x1E61;  // a
constexpr uint16_t kEnter = 0x1C0D;

// One argument list, without the program's name, and the game and video kinds it must select.
struct CommandLineCase {
  std::vector<std::string> args;
  int16_t game;
  int16_t video;
};

TEST(CommandLine, FirstCharactersOfFirstAndThirdArguments) {
  // The rows pin three rules: case does not matter, a missing or empty argument falls back to
  // craps and EGA, and the first character alone decides. So "roulette" selects roulette, while
  // "xr" does not, although it holds an r.
  const CommandLineCase cases[] = {
      {{"r", "x", "e"}, GAME_ROULETTE, VIDEO_EGA},
      {{"R", "x", "E"}, GAME_ROULETTE, VIDEO_EGA},
      {{"q", "x", "c"}, GAME_CRAPS, VIDEO_CGA},
      {{"Q", "x", "C"}, GAME_CRAPS, VIDEO_CGA},
      {{"roulette", "anything", "cga"}, GAME_ROULETTE, VIDEO_CGA},
      {{}, GAME_CRAPS, VIDEO_EGA},
      {{"r"}, GAME_ROULETTE, VIDEO_EGA},
      {{"r", "c"}, GAME_ROULETTE, VIDEO_EGA},  // the second argument is not read
      {{"", "", ""}, GAME_CRAPS, VIDEO_EGA},
      {{"xr", "x", "xc"}, GAME_CRAPS, VIDEO_EGA},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse_command_line(c.args);
    EXPECT_EQ(line.game_kind, c.game) << ::testing::PrintToString(c.args);
    EXPECT_EQ(line.video_kind, c.video) << ::testing::PrintToString(c.args);
  }
}

// The time is hours, minutes, seconds and hundredths, turned into milliseconds and cut to 16 bits.
// For 09:15:00 that is 33,300,000 - 508 * 65,536 = 7,712. The last row is the latest time of a
// day; its total needs more than 16 bits, so the expected value is masked in unsigned arithmetic.
TEST(Seed, LowSixteenBitsOfTheTimeOfDayInMilliseconds) {
  EXPECT_EQ(seed_from_time_of_day({0, 0, 0, 0}), 0);
  EXPECT_EQ(seed_from_time_of_day({0, 1, 5, 50}), 65500);  // 65,500 ms
  EXPECT_EQ(seed_from_time_of_day({0, 1, 5, 54}), 4);      // 65,540 ms wraps
  EXPECT_EQ(seed_from_time_of_day({9, 15, 0, 0}), 7712);   // 33,300,000 ms
  EXPECT_EQ(seed_from_time_of_day({23, 59, 59, 99}), 86399990u & 0xFFFF);
}

// The two argument letters of a run, with the picture format that the checks must expect for them.
struct KindCase {
  const char* game;
  const char* video;
  bool ega;
};
const KindCase kKinds[] = {
    {"r", "e", true}, {"r", "c", false}, {"q", "e", true}, {"q", "c", false}};

// Each kind gets its own directory and machine. The checks run while the table is on the screen,
// because the program is back in text mode once the run has returned.
TEST(StartUp, DrawsTheTableCapturesItAndThenSetsThePalette) {
  for (const auto& k : kKinds) {
    SCOPED_TRACE(std::string(k.game) + " " + k.video);
    TempDir dir;
    write_player_disk(dir.path(), 1, 1000);
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    // Set inside the callback: if the program never reached the table, none of the checks there
    // would run, and the test would pass without this flag.
    bool checked = false;
    const auto picture = table_picture(k.ega);
    run_and_quit_at_table(r, {k.game, "x", k.video}, [&](Machine& m) {
      checked = true;
      // The standard BIOS mode numbers for 320 x 200: 0x0D is EGA with 16 colours, 0x04 is CGA
      // with 4.
      EXPECT_EQ(m.video.mode(), k.ega ? 0x0D : 0x04);
      // The sizes must agree before the comparison, since std::equal reads as many bytes from the
      // second range as the first one has. A failed ASSERT leaves just this callback; the helper
      // around it still asks the program to quit.
      ASSERT_EQ(table.pictures.clean_table.size(), picture.size());
      EXPECT_TRUE(std::equal(picture.begin(), picture.end(), table.pictures.clean_table.begin()));
      // At (300, 190) the stripe is 300 / 20 + 190 / 25 = 15 + 7 = 22, so colour 6 of 16 on EGA
      // and colour 2 of 4 on CGA.
      EXPECT_EQ(stripe_colour(300, 190, k.ega ? 16 : 4), m.video.displayed_colour(300, 190));
      if (k.ega) {
        const auto pal = palette_bytes();
        for (int i = 0; i < 16; ++i) {
          // An entry is four bytes, red, green, blue and an unused 0, and the colour value takes
          // red as its lowest byte. Entry 9 is 21, 21, 63 and becomes 21 | 21 << 8 | 63 << 16.
          const RGBColor c = pal[4 * i] | (pal[4 * i + 1] << 8) | (pal[4 * i + 2] << 16);
          EXPECT_EQ(m.video.palette_register(i), rgb_to_palette_register(c)) << i;
        }
      }
      // The puck area is cut from the freshly drawn table at (20, 1)-(29, 10).
      std::vector<uint8_t> puck(84, 0);
      // The corners are inclusive, so the cut is 10 x 10. In EGA that fills the 84 bytes: 4 for
      // the header, then 10 lines of 4 planes with 2 bytes each.
      get_image(20, 1, 29, 10, puck);
      EXPECT_TRUE(std::equal(puck.begin(), puck.end(), table.pictures.puck_picture.begin()));
      EXPECT_EQ(m.keyboard.flags() & Keyboard::kFlagNumLock, 0);
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_TRUE(r.machine.video.is_text());
  }
}

// Four runs cover both games in both video kinds. They share one directory, which works because
// each run leaves at once and saves the level and bankroll it read.
TEST(StartUp, ReadsEveryPictureIntoItsBuffer) {
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  {
    // The block ends this run before the next begins. A TableRun installs its machine for the
    // whole process and removes it when destroyed, so two that overlapped would leave the later
    // one without a machine.
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    run_and_quit_at_table(r, {"r", "x", "e"}, [](Machine&) {
      EXPECT_EQ(image_width_field(table.pictures.wheel_picture), 320);
      EXPECT_EQ(image_height(table.pictures.wheel_picture), 112);
      // TORVADAT.EGA goes behind the room for frame 0.
      EXPECT_EQ(image_width_field(table.pictures.wheel_frames.subspan(kWheelFrameBytes)), 144);
      // The second frame of the file lands one frame further on. A frame of 144 x 54 takes 4
      // header bytes and 54 lines of 4 planes with 18 bytes each, 3,892 in all, which is where the
      // file's second header stands.
      EXPECT_EQ(image_width_field(table.pictures.wheel_frames.subspan(2 * kWheelFrameBytes)), 144);
      // The room for frame 0 is still untouched here: the file brings no picture for it.
      EXPECT_EQ(table.pictures.wheel_frames[0], 0);
      // The picture must follow the palette directly in memory: 16 entries of 4 bytes are 64.
      EXPECT_EQ(table.pictures.table_picture.data() - palette_header.data(), 64);
    });
  }
  {
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    // With no mouse driver the program draws its own pointer, and so loads the pointer pictures
    // from TEXTPART that the checks below look at.
    r.machine.mouse.set_installed(false);
    run_and_quit_at_table(r, {"r", "x", "c"}, [](Machine&) {
      // CGA width words count bits, two to a pixel, so a wheel 320 pixels wide says 640.
      EXPECT_EQ(image_width_field(table.pictures.wheel_picture), 640);
      // Six frames of 4,020 bytes make 24,120, so index 24,119 is the last byte filled from the
      // file and the next one must still be 0.
      EXPECT_EQ(table.pictures.wheel_frames[24119], 0x11);
      EXPECT_EQ(table.pictures.wheel_frames[24120], 0);
      // Without a mouse driver the CGA pointer is as wide as stored.
      EXPECT_EQ(pointer.pointer_picture.size(), 68u);
      EXPECT_EQ(image_width_field(pointer.pointer_mask), 20);
    });
  }
  {
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    r.machine.mouse.set_installed(false);
    run_and_quit_at_table(r, {"q", "x", "e"}, [](Machine&) {
      // Whatever TEXTPART says, the EGA pointer is 10 pixels wide.
      EXPECT_EQ(image_width_field(pointer.pointer_mask), 10);
      // The data set stores 16 in this word, so a 10 here can come only from the program.
      EXPECT_EQ(image_width_field(pointer.pointer_picture), 10);
      // This is the low byte of the first width word, at byte 2,088 of DICEPART where the EGA part
      // starts. Index 4 is the first byte behind that header and shows the 0x5A filling.
      EXPECT_EQ(table.pictures.dice_pictures[0], 18);  // the first die's width
      EXPECT_EQ(table.pictures.dice_pictures[4], 0x5A);
      EXPECT_EQ(table.pictures.dice_pictures[kDiceEgaBytes - 1], 0x5A);
      // Nothing may be copied past the EGA part: the CGA tail that follows it in the file is of no
      // use in this mode.
      EXPECT_EQ(table.pictures.dice_pictures[kDiceEgaBytes], 0);
      EXPECT_EQ(table.pictures.dice_offsets, kDiceOffsetsEga);
    });
  }
  {
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    run_and_quit_at_table(r, {"q", "x", "c"}, [](Machine&) {
      // The CGA part and the CGA tail kept after the EGA part.
      EXPECT_EQ(table.pictures.dice_pictures[kDiceCgaBytes + kDiceCgaTailBytes - 1], 0x5A);
      // DICEPART keeps the CGA masks beyond byte 2,088 apart, from byte 7,176 on. Loading joins
      // them to the CGA part, so that one table of offsets reaches every picture; a mask at offset
      // 2,250 comes from file byte 7,176 + 162 = 7,338.
      EXPECT_EQ(table.pictures.dice_pictures[kDiceCgaBytes + kDiceCgaTailBytes], 0);
      EXPECT_EQ(table.pictures.dice_offsets, kDiceOffsetsCga);
    });
  }
}

// The results the seed gives are the table rules' tests; here the start names it.
TEST(StartUp, TheStartEventNamesTheSeedOfTheTimeOfDay) {
  // Both start times read back as set from their ticks: 09:15:00 is 33,300,000 ms, seed
  // 7,712; 17:03:41.20 is 61,421,200 ms, seed 13,968.
  struct Start {
    DosTime t;
    uint16_t seed;
  };
  for (const Start& start : {Start{{9, 15, 0, 0}, 7712}, Start{{17, 3, 41, 20}, 13968}}) {
    const DosTime t = start.t;
    TempDir dir;
    write_player_disk(dir.path(), 1, 1000);
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    // The clock has to be set before the run, because the program takes its seed from the time of
    // day during start-up.
    r.machine.dos.set_start_time(t);
    ASSERT_TRUE(r.machine.events.open((dir / "events.jsonl").string()));
    run_and_quit_at_table(r, {"q", "x", "e"});
    // The log is closed before it is read back, so that both lines are complete in the file.
    r.machine.events.close();
    const uint16_t seed = start.seed;
    const auto lines = read_lines(dir / "events.jsonl");
    // A run that quits at the table without a bet logs its start and its exit and nothing between
    // them.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "{\"event\":\"start\",\"game\":\"craps\",\"video\":\"ega\",\"bankroll\":1000,"
              "\"table_level\":1,\"seed\":" +
                  std::to_string(seed) + "}");
    EXPECT_EQ(lines[1], "{\"event\":\"exit\",\"bankroll\":1000,\"status\":0}");
  }
}

// --- SCORES ------------------------------------------------------------------------------------

TEST(StartUp, ReadsLevelAndBankrollAndWritesThemBack) {
  // A player file and the table limits that its level must give.
  struct Case {
    int16_t level;
    int32_t bankroll;
    size_t length;
    int16_t min, max;
  };
  // The levels 1, 2 and 3 give the limits 5 to 100, 15 to 250 and 25 to 500.
  const Case cases[] = {
      {2, 10000, 198, 15, 250},
      {1, -2500, 198, 5, 100},    // a negative bankroll is read as such
      {3, 123456, 260, 25, 500},  // a longer file ends 198 bytes long
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_player_disk(dir.path(), c.level, c.bankroll, c.length);
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    run_and_quit_at_table(r, {"r", "x", "e"}, [&](Machine&) {
      EXPECT_EQ(table.table_level, c.level);
      EXPECT_EQ(table.bankroll, c.bankroll);
      EXPECT_EQ(table_loop_state.table_min, c.min);
      EXPECT_EQ(table_loop_state.table_max, c.max);
    });
    EXPECT_EQ(r.status, kExitOk);
    // The filling of scores_bytes depends on the position alone, so the 198-byte version is also
    // what remains of the 260-byte file after the cut.
    const auto want = scores_bytes(c.level, c.bankroll, 198);
    EXPECT_EQ(read_bytes(dir / "SCORES"), want);
  }
}

TEST(StartUp, CarriesTheBytesAsTheyAreOnDiskWhenThePlayerLeaves) {
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000, 220);
  TableRun r;
  r.machine.dos.map_drive(3, dir.path());
  // This filling differs from what the file held at the start, so bytes remembered from start-up
  // would show up in the comparison.
  std::vector<uint8_t> changed(220, 0xA5);
  changed[180] = 3;  // the table's fields are its own: these are not taken
  run_and_quit_at_table(r, {"r", "x", "e"}, [&](Machine&) {
    // The file changes while the table is open. Leaving must therefore read it again and put just
    // the level and bankroll of this session into it.
    write_bytes(dir / "SCORES", changed);
    table.bankroll = 1750;  // as a settlement would leave it
  });
  auto want = changed;
  want.resize(198);
  // The level is the 1 read at the start, not the 3 now on disk. The bankroll 1,750 is 6 * 256 +
  // 214, so its low bytes are 214 and 6 and its upper two are 0.
  want[180] = 1;
  want[181] = 0;
  want[182] = 1750 & 0xFF;
  want[183] = 1750 >> 8;
  want[184] = want[185] = 0;
  EXPECT_EQ(read_bytes(dir / "SCORES"), want);
}

// The nearest level is used to choose the limits but must not be stored: a player with level 7
// plays at 25 to 500 and still has level 7 in the file afterwards.
TEST(StartUp, LevelsOutsideOneToThreeUseTheNearestLimitsAndAreWrittenBackAsRead) {
  struct Case {
    int16_t level;
    int16_t min, max;
  };
  // The rows take the first values outside the range, 0 and 4, and both ends of a 16-bit number,
  // where a level used directly as an index would reach far outside any table.
  const Case cases[] = {{0, 5, 100},  {-3, 5, 100}, {-32768, 5, 100},
                        {4, 25, 500}, {7, 25, 500}, {32767, 25, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    TempDir dir;
    write_player_disk(dir.path(), c.level, 500);
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    run_and_quit_at_table(r, {"q", "x", "e"}, [&](Machine&) {
      EXPECT_EQ(table_loop_state.table_min, c.min);
      EXPECT_EQ(table_loop_state.table_max, c.max);
    });
    EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(c.level, 500));
  }
}

// A state of SCORES in which the program cannot play, and a part of the message it must show.
struct ScoresProblem {
  const char* name;
  std::optional<size_t> length;  // nothing: no SCORES at all
  const char* says;
};

TEST(StartUp, AMissingOrShortScoresEndsTheRunBeforeTheTableIsDrawn) {
  const ScoresProblem cases[] = {
      {"missing", std::nullopt, "SCORES is not on drive C:"},
      {"empty", 0, "holds 0 bytes, at least 186"},
      {"short", 185, "holds 185 bytes, at least 186"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_data_set(dir.path());
    // This asks whether a length is given, not whether it is above 0. The "empty" row therefore
    // writes a file of 0 bytes, and "missing" writes none.
    if (c.length) write_bytes(dir / "SCORES", scores_bytes(1, 1000, *c.length));
    write_bytes(dir / "TITLE.EXE", {1});
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    std::string screen;
    // It starts as true so that the test fails if no message ever waits for a key and the callback
    // never runs.
    bool drawn = true;
    r.host.when(waiting_for_key, [&](Machine& m) {
      // The message may be broken over several rows of the screen; joining them lets one search
      // find it wherever the breaks fall.
      screen = text_screen_flat(m);
      // The clean copy of the table is taken when the table is drawn, so one byte other than 0 in
      // it would mean that the drawing came before the check of SCORES.
      drawn = std::any_of(table.pictures.clean_table.begin(), table.pictures.clean_table.end(),
                          [](uint8_t b) { return b != 0; });
      m.keyboard.push(kAnyKey);
    });
    r.run({"r", "x", "e"});
    EXPECT_EQ(r.status, kExitScoresUnusable);
    EXPECT_NE(screen.find(c.says), std::string::npos) << screen;
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(g_at_table);
    if (c.length) {
      // An unusable file is left exactly as it was: neither padded to 198 bytes nor given new
      // fields. In the same way, a missing one is not created.
      EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 1000, *c.length));
    } else {
      EXPECT_FALSE(fs::exists(dir / "SCORES"));
    }
    EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename() != "SCORES.tmp", true);
  }
}

// --- Data files ---------------------------------------------------------------------------------

struct DataProblem {
  // One damaged data file. The message is compared as a part of the screen's text, so a row may
  // give just the words that matter to it. The mouse flag decides whether the program's own
  // pointer pictures are needed, and so checked.
  const char* what;
  std::vector<std::string> args;
  bool mouse;
  std::function<void(const fs::path&)> spoil;
  const char* says;
};

// Reads the whole file and writes it back with n bytes. An n above the present size would lengthen
// the file with zeros instead.
void truncate_file(const fs::path& p, size_t n) {
  auto b = read_bytes(p);
  b.resize(n);
  write_bytes(p, b);
}

// Replaces one little-endian word and keeps the length. The position is not checked, so both
// bytes, at and at + 1, must lie inside the file.
void patch_word(const fs::path& p, size_t at, uint16_t v) {
  auto b = read_bytes(p);
  put_word(b, at, v);
  write_bytes(p, b);
}

TEST(StartUp, AMissingShortOrDamagedDataFileIsNamedBeforeTheTableIsDrawn) {
  // The least lengths of TEXTPART follow from its layout. The EGA font starts at 3,611 and has 67
  // glyphs of 36 bytes, so it ends at 6,023. Two CGA pointer pictures of 68 bytes bring that to
  // 6,159, and two EGA ones of 132 bytes to 6,423. Without a mouse driver the program needs the
  // pair for its video kind. Messages count glyphs, dice and CGA frames from 1, so the glyph at
  // 3,611 + 36 * 29 is called number 30.
  const DataProblem cases[] = {
      {"TEXTPART missing",
       {"r", "x", "e"},
       true,
       [](const fs::path& d) { fs::remove(d / "TEXTPART"); },
       "TEXTPART is not on drive C:"},
      {"TEXTPART short for the font",
       {"q", "x", "e"},
       true,
       [](const fs::path& d) { truncate_file(d / "TEXTPART", 6022); },
       "TEXTPART on drive C: is too short: it holds 6022 bytes, at least 6023"},
      {"TEXTPART short for the software pointer",
       {"q", "x", "e"},
       false,
       [](const fs::path& d) { truncate_file(d / "TEXTPART", 6100); },
       "TEXTPART on drive C: is too short: it holds 6100 bytes, at least 6423"},
      {"CGA pointer",
       {"q", "x", "c"},
       false,
       [](const fs::path& d) { truncate_file(d / "TEXTPART", 6158); },
       "at least 6159"},
      {"WHEEL1 EGA part cut",
       {"r", "x", "e"},
       true,
       [](const fs::path& d) { truncate_file(d / "WHEEL1", 4900); },
       "WHEEL1 on drive C: is damaged: its picture data ends after"},
      {"WHEEL1 wrong header",
       {"r", "x", "c"},
       true,
       [](const fs::path& d) {
         // The data still unpacks to the full 8,964 bytes, so the length is right and the header
         // is the one thing left to object to. 320 is the width word that the EGA wheel has.
         write_bytes(d / "WHEEL1", rle(picture_with_header(8964, 320, 112)));
       },
       "WHEEL1 on drive C: is damaged: its picture has the header 320 x 112, not 640 x 112"},
      {"TORVADAT.EGA frame",
       {"r", "x", "e"},
       true,
       [](const fs::path& d) {
         auto b = read_bytes(d / "TORVADAT.EGA");
         // Byte 3,892 is the low byte of the second frame's width. The high byte is already 0, so
         // the width changes from 144 to 99. The first frame stays good, which shows that both
         // headers are checked.
         b[3892] = 99;
         write_bytes(d / "TORVADAT.EGA", b);
       },
       "TORVADAT.EGA on drive C: is damaged: a wheel frame has the header 99 x 54"},
      {"TORVADAT.CGC cut",
       {"r", "x", "c"},
       true,
       [](const fs::path& d) { truncate_file(d / "TORVADAT.CGC", 10); },
       "TORVADAT.CGC on drive C: is damaged"},
      {"ROULETTE.CGC missing",
       {"r", "x", "c"},
       true,
       [](const fs::path& d) { fs::remove(d / "ROULETTE.CGC"); },
       "ROULETTE.CGC is not on drive"},
      {"CRAP.EGC palette",
       {"q", "x", "e"},
       true,
       [](const fs::path& d) {
         auto b = read_bytes(d / "CRAP.EGC");
         // This is byte 21, the green part of entry 5 counted from 0. The parts of a VGA-style
         // colour run from 0 to 63, so 64 is the first value that is too large.
         b[4 * 5 + 1] = 64;
         write_bytes(d / "CRAP.EGC", b);
       },
       "CRAP.EGC on drive C: is damaged: palette entry 5 is not a colour"},
      {"CRAP.CGC picture",
       {"q", "x", "c"},
       true,
       [](const fs::path& d) {
         // The size is that of a full picture, 4 + 200 * 80 bytes, and the height word alone is
         // wrong. A check of the length would not notice it.
         write_bytes(d / "CRAP.CGC", rle(picture_with_header(16004, 640, 100)));
       },
       "CRAP.CGC on drive C: is damaged: its picture has the header 640 x 100, not 640 x 200"},
      {"ROULETTE.EGC cut",
       {"r", "x", "e"},
       true,
       [](const fs::path& d) { truncate_file(d / "ROULETTE.EGC", 2000); },
       "ROULETTE.EGC on drive C: is damaged: its picture data ends after"},
      {"DICEPART short",
       {"q", "x", "e"},
       true,
       [](const fs::path& d) { truncate_file(d / "DICEPART", 7175); },
       "DICEPART on drive C: is too short: it holds 7175 bytes, at least 7176"},
      {"TEXTPART all zero",
       {"r", "x", "e"},
       true,
       [](const fs::path& d) { write_bytes(d / "TEXTPART", std::vector<uint8_t>(6423, 0)); },
       "TEXTPART on drive C: is damaged: the chip mask has the header 0 x 0, not 11 x 10"},
      {"TEXTPART CGA ball",
       {"q", "x", "c"},
       true,
       [](const fs::path& d) { patch_word(d / "TEXTPART", 2153 + 2, 9); },
       "TEXTPART on drive C: is damaged: the ball has the header 22 x 9, not 22 x 10"},
      {"TEXTPART EGA glyph",
       {"q", "x", "e"},
       true,
       [](const fs::path& d) { patch_word(d / "TEXTPART", 3611 + 36 * 29, 16); },
       "TEXTPART on drive C: is damaged: glyph 30 of the font has the header 16 x 8, not 8 x 8"},
      {"TEXTPART CGA last glyph",
       {"q", "x", "c"},
       true,
       [](const fs::path& d) { patch_word(d / "TEXTPART", 2271 + 20 * 66 + 2, 0); },
       "glyph 67 of the font has the header 16 x 0, not 16 x 8"},
      {"TEXTPART EGA pointer height",
       {"q", "x", "e"},
       false,
       [](const fs::path& d) { patch_word(d / "TEXTPART", 6291 + 2, 15); },
       "TEXTPART on drive C: is damaged: the pointer picture has the height 15, not 16"},
      {"TEXTPART CGA pointer width",
       {"q", "x", "c"},
       false,
       [](const fs::path& d) { patch_word(d / "TEXTPART", 6023, 0); },
       "the pointer mask has the width word 0, not 1 to 32"},
      {"DICEPART EGA mask",
       {"q", "x", "e"},
       true,
       [](const fs::path& d) { patch_word(d / "DICEPART", 2088 + 2936, 22); },
       "DICEPART on drive C: is damaged: die mask 3 has the header 22 x 15, not 21 x 15"},
      {"DICEPART CGA picture",
       {"q", "x", "c"},
       true,
       [](const fs::path& d) { patch_word(d / "DICEPART", 1080 + 2, 21); },
       "DICEPART on drive C: is damaged: die picture 10 has the header 52 x 21, not 52 x 22"},
      {"DICEPART CGA mask in the tail",
       {"q", "x", "c"},
       true,
       [](const fs::path& d) { patch_word(d / "DICEPART", 7176 + (2250 - 2088), 16); },
       "DICEPART on drive C: is damaged: die mask 9 has the header 16 x 16, not 32 x 16"},
      {"TORVADAT.CGC odd lines",
       {"r", "x", "c"},
       true,
       [](const fs::path& d) {
         std::vector<uint8_t> frames(24120, 0x11);
         for (size_t f = 0; f < 6; ++f) {
           put_word(frames, f * 4020 + 2, 60);
           // Offset 2,046 is the height word of the frame's second block, which starts at 2,044.
           // Only the frame with index 3 is wrong, so the three good ones before it must not end
           // the check early.
           put_word(frames, f * 4020 + 2046, f == 3 ? 60 : 58);
         }
         write_bytes(d / "TORVADAT.CGC", rle(frames));
       },
       "TORVADAT.CGC on drive C: is damaged: frame 4 has the height 60 in its odd lines, not 58"},
      {"TEXTPART a directory",
       {"q", "x", "e"},
       true,
       [](const fs::path& d) {
         // The file has to go first, because a directory cannot be created under a name that a
         // file holds. The name then exists but has no bytes to read, which calls for a message
         // other than "is not on drive".
         fs::remove(d / "TEXTPART");
         fs::create_directory(d / "TEXTPART");
       },
       "The data file TEXTPART on drive C: is a directory, not a file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_data_set(dir.path());
    // The set is written whole and then spoiled in one place, so the message can concern that one
    // fault. SCORES and TITLE.EXE are good, which keeps their own checks and prompts out of the
    // way.
    c.spoil(dir.path());
    write_bytes(dir / "SCORES", scores_bytes(2, 777));
    write_bytes(dir / "TITLE.EXE", {1});
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    r.machine.mouse.set_installed(c.mouse);
    std::string screen;
    r.host.when(waiting_for_key, [&](Machine& m) {
      screen = text_screen_flat(m);
      m.keyboard.push(kAnyKey);
    });
    r.run(c.args);
    EXPECT_EQ(r.status, kExitDataFileUnusable);
    EXPECT_NE(screen.find(c.says), std::string::npos) << screen;
    EXPECT_FALSE(g_at_table);
    // A start that fails on a data file must leave the player's level and bankroll standing.
    EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(2, 777));
  }
}

// With the chip marks on, CHIPMARK is checked with the table picture (for roulette after the
// second disk's prompt, where the table picture is read): missing, short or without its five
// chips it is named, with what to do, before the table is drawn; whole, the table comes up.
TEST(StartUp, WithTheChipMarksOnAMissingOrDamagedChipmarkIsNamedBeforeTheTable) {
  // Builds a CHIPMARK of blank pictures with valid headers. Ten EGA pictures of 84 bytes fill the
  // first 840 bytes, and five CGA pictures of 34 bytes follow, which makes 1,010 in all; a file of
  // 1,009 is therefore one byte short.
  auto chipmark = [](const fs::path& d, size_t size, bool cga_headers) {
    std::vector<uint8_t> b(size, 0);
    // The bound keeps the last header byte, 84 * k + 3, inside a smaller file.
    for (size_t k = 0; k < 10 && 84 * k + 3 < size; ++k) {
      put_word(b, 84 * k, 11);
      put_word(b, 84 * k + 2, 10);
    }
    // There is no such bound here: the last header ends at byte 840 + 34 * 4 + 3 = 979, so a
    // caller that asks for CGA headers must give a size of at least 980.
    for (size_t k = 0; cga_headers && k < 5; ++k) {
      put_word(b, 840 + 34 * k, 22);
      put_word(b, 840 + 34 * k + 2, 10);
    }
    write_bytes(d / "CHIPMARK", b);
  };
  // The common data set has no CHIPMARK. Here the spoil step is what puts one on the disk, and the
  // "missing" rows do nothing in it.
  struct MarksCase {
    const char* what;
    std::vector<std::string> args;
    std::function<void(const fs::path&)> spoil;
    const char* says;  // nullptr: the table comes up
  };
  const char* const kNeeded = "The chip marks need it: turn them off to play without it.";
  const MarksCase cases[] = {
      {"missing (craps)",
       {"q", "x", "e"},
       [](const fs::path&) {},
       "The data file CHIPMARK is not on drive C:"},
      {"missing (roulette, with the second disk)",
       {"r", "x", "c"},
       [](const fs::path&) {},
       "The data file CHIPMARK is not on drive C:"},
      {"short",
       {"q", "x", "c"},
       [&](const fs::path& d) { chipmark(d, 1009, true); },
       "CHIPMARK on drive C: is damaged: it does not hold the five marked chips."},
      {"no CGA chips",
       {"r", "x", "c"},
       [&](const fs::path& d) { chipmark(d, 1010, false); },
       "CHIPMARK on drive C: is damaged: it does not hold the five marked chips."},
      {"whole, EGA", {"q", "x", "e"}, [&](const fs::path& d) { chipmark(d, 1010, true); }, nullptr},
      {"whole, CGA", {"r", "x", "c"}, [&](const fs::path& d) { chipmark(d, 1010, true); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_data_set(dir.path());
    c.spoil(dir.path());
    write_bytes(dir / "SCORES", scores_bytes(2, 777));
    write_bytes(dir / "TITLE.EXE", {1});
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    // The option must be on before the run starts, because CHIPMARK is read and checked during
    // start-up.
    r.machine.port.chip_marks = true;
    std::string screen;
    r.host
        .when(waiting_for_key,
              [&](Machine& m) {
                screen = text_screen_flat(m);
                m.keyboard.push(kAnyKey);
              })
        .when(at_table, [&](Machine& m) { m.request_quit(); });
    r.run(c.args);
    if (c.says) {
      EXPECT_EQ(r.status, kExitDataFileUnusable);
      EXPECT_NE(screen.find(c.says), std::string::npos) << screen;
      // The player can go on without the file, so the message has to say how, besides naming what
      // is wrong.
      EXPECT_NE(screen.find(kNeeded), std::string::npos) << screen;
      EXPECT_FALSE(g_at_table);
    } else {
      EXPECT_TRUE(g_at_table) << screen;
      EXPECT_EQ(r.status, kExitOk) << screen;
    }
  }
}

TEST(StartUp, TheCgaDiceTailIsOptional) {
  TempDir dir;
  write_data_set(dir.path());
  // What remains is the CGA part alone. The same file would stop an EGA game, which needs bytes
  // 2,088 to 7,175.
  truncate_file(dir / "DICEPART", 2088);
  write_bytes(dir / "SCORES", scores_bytes(1, 1000));
  write_bytes(dir / "TITLE.EXE", {1});
  TableRun r;
  r.machine.dos.map_drive(3, dir.path());
  run_and_quit_at_table(r, {"q", "x", "c"}, [](Machine&) {
    EXPECT_EQ(table.pictures.dice_pictures[kDiceCgaBytes - 1], 0x5A);
    // The room for the missing tail stays 0, with nothing left over from elsewhere in the file.
    EXPECT_EQ(table.pictures.dice_pictures[kDiceCgaBytes], 0);
  });
  EXPECT_EQ(r.status, kExitOk);
}

// Checks that are too strict would turn away files the program can use. Each word changed here has
// a value that a header check would refuse, and the runs must still end normally in both video
// kinds.
TEST(StartUp, TheWidthWordsTheProgramReplacesOrIgnoresAreNotChecked) {
  // The EGA pointer's width words (replaced by 10) and the CGA wheel frames' (not used).
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  patch_word(dir / "TEXTPART", 6159, 0);
  patch_word(dir / "TEXTPART", 6291, 999);
  std::vector<uint8_t> frames(24120, 0x11);
  for (size_t f = 0; f < 6; ++f) {
    // The widths run from 0 to 5,000, and the second block's width is 0 in each frame.
    put_word(frames, f * 4020, static_cast<uint16_t>(f * 1000));
    put_word(frames, f * 4020 + 2, 61);  // 30 lines, as 60 gives
    put_word(frames, f * 4020 + 2044, 0);
    put_word(frames, f * 4020 + 2046, 58);
  }
  write_bytes(dir / "TORVADAT.CGC", rle(frames));
  for (const char* video : {"e", "c"}) {
    SCOPED_TRACE(video);
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    // The pointer pictures come into use only without a mouse driver; with one, the changed
    // pointer words would go unnoticed.
    r.machine.mouse.set_installed(false);
    run_and_quit_at_table(r, {"r", "x", video});
    EXPECT_EQ(r.status, kExitOk);
  }
}

// --- Disk prompts --------------------------------------------------------------------------------

// Two floppy drives: disk one (the menu's: SCORES, TITLE.EXE and the files read first) and
// disk two (the roulette table pictures).
struct Floppies {
  TempDir a, b;
  // Writes the full set and takes out the three files of disk two. TORVADAT.EGA stays, so an EGA
  // game misses just its table picture, while a CGA game also misses its wheel frames.
  static void disk_one(const fs::path& d) {
    write_data_set(d);
    fs::remove(d / "ROULETTE.EGC");
    fs::remove(d / "ROULETTE.CGC");
    fs::remove(d / "TORVADAT.CGC");
    write_bytes(d / "SCORES", scores_bytes(1, 1000));
    write_bytes(d / "TITLE.EXE", {1});
  }
  static void disk_two(const fs::path& d) {
    // The full set goes into a directory of its own that is deleted on return, so the target
    // receives nothing but the three files.
    TempDir all;
    write_data_set(all.path());
    for (const char* f : {"ROULETTE.EGC", "ROULETTE.CGC", "TORVADAT.CGC"}) {
      // Overwriting is allowed because a target may hold these files already; copy_file would
      // otherwise report an error.
      fs::copy_file(all / f, d / f, fs::copy_options::overwrite_existing);
    }
  }
};

TEST(DiskPrompts, FromDriveAThePromptRepeatsUntilDiskTwoIsIn) {
  Floppies f;
  Floppies::disk_one(f.a.path());
  TableRun r;
  r.machine.dos.map_drive(1, f.a.path());
  // The program takes the current drive as the one it was started from, and this choice decides
  // the wording of the prompts.
  r.machine.dos.set_current_drive(1);
  std::vector<bool> shown;
  // Notes for each prompt whether the screen was in EGA graphics and row 11 held exactly this
  // text. The list then gives both the number of prompts and their look.
  auto look = [&](Machine& m) {
    shown.push_back(m.video.is_ega() &&
                    graphics_text_row_is(m, 11, "Insert disk two then press a key..."));
  };
  r.host
      .when(waiting_for_key,
            [&](Machine& m) {
              look(m);
              m.keyboard.push(kAnyKey);  // no disk yet: the prompt comes again
            })
      .when(waiting_for_key,
            [&](Machine& m) {
              look(m);
              // Disk one out, disk two in.
              for (const auto& e : fs::directory_iterator(f.a.path())) fs::remove(e.path());
              // Disk two has neither SCORES nor TITLE.EXE, so the program must have read the
              // bankroll before this moment and needs disk one again at the end.
              Floppies::disk_two(f.a.path());
              m.keyboard.push(kAnyKey);
            })
      .when(at_table, [&](Machine& m) {
        EXPECT_EQ(m.dos.current_drive(), 1);
        // Disk one back in before leaving.
        for (const auto& e : fs::directory_iterator(f.a.path())) fs::remove(e.path());
        Floppies::disk_one(f.a.path());
        m.request_quit();
      });
  r.run({"r", "x", "e"});
  // Two entries mean that the first key, pressed with disk one still in, brought the prompt back,
  // and that the second was enough.
  EXPECT_EQ(shown, (std::vector<bool>{true, true}));
  EXPECT_TRUE(g_at_table);
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(read_bytes(f.a / "SCORES"), scores_bytes(1, 1000));
}

// With two drives, disk one can stay in B: for the whole game. The program moves to A: for the
// table pictures and has to move back, or it would look for SCORES on the wrong disk.
TEST(DiskPrompts, FromDriveBDiskTwoIsAskedForInDriveAAndDriveBIsCurrentAgainAtTheEnd) {
  for (const char* video : {"e", "c"}) {
    SCOPED_TRACE(video);
    Floppies f;
    Floppies::disk_one(f.b.path());
    TableRun r;
    r.machine.dos.map_drive(1, f.a.path());
    r.machine.dos.map_drive(2, f.b.path());
    r.machine.dos.set_current_drive(2);
    bool prompt = false;
    int drive_at_prompt = 0;
    r.host
        .when(waiting_for_key,
              [&](Machine& m) {
                prompt = graphics_text_row_is(m, 11, "Put disk two in A then press a key...");
                drive_at_prompt = m.dos.current_drive();
                // A: is empty until now, so the files can be found only after the prompt.
                Floppies::disk_two(f.a.path());
                m.keyboard.push(kAnyKey);
              })
        .when(at_table, [&](Machine& m) { m.request_quit(); });
    r.run({"r", "x", video});
    EXPECT_TRUE(prompt);
    // The drive is changed before the question is asked, so a window that closes at this prompt
    // finds A: current, and leaving has to cope with that.
    EXPECT_EQ(drive_at_prompt, 1);
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.machine.dos.current_drive(), 2);
    // Written on disk one in B:, nothing on disk two.
    EXPECT_EQ(read_bytes(f.b / "SCORES"), scores_bytes(1, 1000));
    EXPECT_FALSE(fs::exists(f.a / "SCORES"));
  }
}

// Started from C:, the prompt speaks of drive A although the program goes on reading C:. The
// missing picture must therefore turn up on C: before the game can begin.
TEST(DiskPrompts, FromTheHardDiskTheDriveIsNotChangedAndThePromptNamesDriveA) {
  TempDir c;
  write_data_set(c.path());
  fs::remove(c / "ROULETTE.EGC");
  write_bytes(c / "SCORES", scores_bytes(1, 1000));
  write_bytes(c / "TITLE.EXE", {1});
  TableRun r;
  r.machine.dos.map_drive(3, c.path());
  int prompts = 0;
  auto at_prompt = [&](Machine& m) {
    ++prompts;
    EXPECT_TRUE(graphics_text_row_is(m, 11, "Put disk two in A then press a key..."));
    EXPECT_EQ(m.dos.current_drive(), 3);
  };
  r.host
      .when(waiting_for_key,
            [&](Machine& m) {
              at_prompt(m);
              // Nothing has been copied yet, so this key has to bring the same prompt again.
              m.keyboard.push(kAnyKey);
            })
      .when(waiting_for_key,
            [&](Machine& m) {
              at_prompt(m);
              TempDir all;
              write_data_set(all.path());
              // Just the missing file is added; SCORES and the rest stay as they were.
              fs::copy_file(all / "ROULETTE.EGC", c / "ROULETTE.EGC");
              m.keyboard.push(kAnyKey);
            })
      .when(at_table, [](Machine& m) { m.request_quit(); });
  r.run({"r", "x", "e"});
  EXPECT_EQ(prompts, 2);
  EXPECT_TRUE(g_at_table);
  EXPECT_EQ(r.status, kExitOk);
}

// Disk one lacks the three roulette files in each of these runs, so a craps game that looked for
// one of them would stop at a prompt.
TEST(DiskPrompts, CrapsNeverAsksForDiskTwo) {
  for (int drive : {1, 2, 3}) {
    SCOPED_TRACE(drive);
    Floppies f;
    TempDir c;
    const fs::path& home = drive == 1 ? f.a.path() : drive == 2 ? f.b.path() : c.path();
    Floppies::disk_one(home);
    TableRun r;
    // All three drives exist, but only the home drive has files. Reading from another one would
    // fail instead of passing by chance.
    r.machine.dos.map_drive(1, f.a.path());
    r.machine.dos.map_drive(2, f.b.path());
    r.machine.dos.map_drive(3, c.path());
    r.machine.dos.set_current_drive(drive);
    run_and_quit_at_table(r, {"q", "x", "e"});
    // Counts the key waits of the whole run, so a prompt at the end would be noticed as well as
    // one at the start.
    EXPECT_EQ(r.host.key_waits(), 0);
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(read_bytes(home / "SCORES"), scores_bytes(1, 1000));
  }
}

TEST(DiskPrompts, AtTheEndDiskOneIsAskedForUntilTitleExeIsThere) {
  struct Case {
    int drive;
    const char* text;
  };
  for (const Case& c : {Case{1, "Insert disk one then press a key..."},
                        Case{2, "Put disk one in B then press a key..."},
                        Case{3, "Put disk one in B then press a key..."}}) {
    SCOPED_TRACE(c.drive);
    Floppies f;
    TempDir hd;
    const fs::path& home = c.drive == 1 ? f.a.path() : c.drive == 2 ? f.b.path() : hd.path();
    // Both disks' files are put into one directory, so the game starts without a prompt. With
    // TITLE.EXE then removed, the prompt at the end is the first key wait.
    Floppies::disk_one(home);
    Floppies::disk_two(home);
    fs::remove(home / "TITLE.EXE");
    TableRun r;
    r.machine.dos.map_drive(1, f.a.path());
    r.machine.dos.map_drive(2, f.b.path());
    r.machine.dos.map_drive(3, hd.path());
    r.machine.dos.set_current_drive(c.drive);
    // From B: the roulette pictures are read in drive A, so they must be there too, or the prompt
    // for disk two would use up the first step of the script.
    if (c.drive == 2) Floppies::disk_two(f.a.path());
    std::vector<std::string> rows;
    std::vector<uint8_t> scores_at_prompt;
    r.machine.mouse.set_installed(false);
    r.host.when(at_table, [](Machine& m) {
      // The changed bankroll tells a file written too early from an untouched one: at the prompt
      // SCORES must still say 1,000.
      table.bankroll = 1234;
      m.keyboard.push(KEY_CTRL_Q);
    });
    // The 40 pumps count from when the step before has acted, which gives the box time to open
    // before Enter arrives.
    r.host.key(kEnter, 40);  // "Are You Sure?" Yes
    r.host
        .when(waiting_for_key,
              [&](Machine& m) {
                rows.push_back(text_row(m, 11));
                scores_at_prompt = read_bytes(home / "SCORES");
                // TITLE.EXE is still missing, so this key must lead to a second prompt; the next
                // step creates the file before it answers.
                m.keyboard.push(kAnyKey);
              })
        .when(waiting_for_key, [&](Machine& m) {
          rows.push_back(text_row(m, 11));
          write_bytes(home / "TITLE.EXE", {1});
          m.keyboard.push(kAnyKey);
        });
    r.run({"r", "x", "e"});
    ASSERT_EQ(rows.size(), 2u);
    // A text row is as wide as the screen and padded, so just its beginning is compared.
    for (const auto& row : rows) EXPECT_EQ(row.substr(0, std::strlen(c.text)), c.text);
    EXPECT_EQ(scores_at_prompt, scores_bytes(1, 1000));  // nothing written before the disk is in
    EXPECT_EQ(read_bytes(home / "SCORES"), scores_bytes(1, 1234));
    EXPECT_EQ(r.status, kExitOk);
  }
}

TEST(DiskPrompts, AWindowCloseAtAPromptEndsItAndTheBankrollIsSaved) {
  // At the disk-two prompt: the bankroll as read is written back (the file ends 198 long).
  {
    TempDir c;
    write_data_set(c.path());
    fs::remove(c / "ROULETTE.EGC");
    // The bankroll does not change in this run, so the file's length is what shows that it was
    // written: 240 bytes before, 198 after.
    write_bytes(c / "SCORES", scores_bytes(2, 4321, 240));
    write_bytes(c / "TITLE.EXE", {1});
    TableRun r;
    r.machine.dos.map_drive(3, c.path());
    r.host.when(waiting_for_key, [](Machine& m) { m.request_quit(); });
    r.run({"r", "x", "e"});
    EXPECT_FALSE(g_at_table);
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(read_bytes(c / "SCORES"), scores_bytes(2, 4321, 198));
  }
  // At the disk-one prompt: the prompt ends and the bankroll as it stands is written.
  {
    TempDir c;
    write_data_set(c.path());
    write_bytes(c / "SCORES", scores_bytes(1, 1000));
    // TITLE.EXE is left out on purpose, so that leaving stops at the prompt for disk one.
    TableRun r;
    r.machine.dos.map_drive(3, c.path());
    r.machine.mouse.set_installed(false);
    r.host.when(at_table, [](Machine& m) {
      table.bankroll = 990;
      m.keyboard.push(KEY_CTRL_Q);
    });
    r.host.key(kEnter, 40);
    bool prompted = false;
    r.host.when(waiting_for_key, [&](Machine& m) {
      prompted = text_row(m, 11).rfind("Put disk one in B then press a key...", 0) == 0;
      // The disk never comes, and the save must happen all the same: a quit request ends the
      // waiting, not the saving.
      m.request_quit();
    });
    r.run({"q", "x", "e"});
    EXPECT_TRUE(prompted);
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(read_bytes(c / "SCORES"), scores_bytes(1, 990));
  }
}

// A quit request can arrive in any loop that waits for input. Each script changes the bankroll to
// 2,500 first and then brings the program into one such loop, so a way out that skips the save
// would leave 1,000 in the file.
TEST(Leaving, AQuitAtTheTableInABoxOrInTheMiddleOfAPassSavesTheBankroll) {
  struct Case {
    const char* what;
    std::function<void(StartupHost&)> script;
  };
  const Case cases[] = {
      {"at the table",
       [](StartupHost& h) {
         h.when(at_table, [](Machine& m) {
           table.bankroll = 2500;
           m.request_quit();
         });
       }},
      {"in the limits box",
       [](StartupHost& h) {
         h.when(at_table, [](Machine& m) {
           table.bankroll = 2500;
           m.keyboard.push(KEY_CTRL_L);
         });
         // The 60 pumps start once Ctrl+L has been pushed, so the box is open when the request
         // comes.
         h.quit(60);
       }},
      {"in the leave box",
       [](StartupHost& h) {
         h.when(at_table, [](Machine& m) {
           table.bankroll = 2500;
           m.keyboard.push(KEY_CTRL_Q);
         });
         h.quit(60);
       }},
      {"with a button held",
       [](StartupHost& h) {
         h.when(at_table, [](Machine& m) {
           table.bankroll = 2500;
           m.mouse.host_move(200, 100);
           // The button is never released, so a loop that waits for the release has to notice the
           // quit request by itself.
           m.mouse.host_buttons(1);
         });
         h.quit(60);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_player_disk(dir.path(), 1, 1000);
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    ASSERT_TRUE(r.machine.events.open((dir / "events.jsonl").string()));
    c.script(r.host);
    r.run({"r", "x", "e"});
    r.machine.events.close();
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_TRUE(r.machine.video.is_text());
    EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 2500));
    const auto lines = read_lines(dir / "events.jsonl");
    ASSERT_FALSE(lines.empty());
    // Other events may stand before it, so the last line alone is compared. It must name the same
    // bankroll as the file.
    EXPECT_EQ(lines.back(), "{\"event\":\"exit\",\"bankroll\":2500,\"status\":0}");
  }
}

}  // namespace
}  // namespace baize::test
