// SPDX-License-Identifier: MIT
// The host options: what a program started by this one is given, and the help that lists them.
#include "hosts/host_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace baize {
namespace {

// Turns lists of words into HostOptions through the real command-line parser and checks what comes
// out: the list meant for a child program, the fields, and the error text. Each test goes through
// one helper, which puts a program name in front and builds the argc and argv pair. The child list
// is checked twice, once word for word and once by parsing it again, so its spelling must stay
// both canonical and readable by the same parser. Failures are told by an empty optional together
// with a message in the caller's string.
std::optional<HostOptions> parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "baize");
  std::vector<char*> argv;
  // The pointers are taken only after the insert above, which may move the strings. They point
  // into this function's own copy of the words, and no null pointer closes the array, so the count
  // alone marks its end.
  for (auto& a : args) argv.push_back(a.data());
  return parse_host_options(static_cast<int>(argv.size()), argv.data(), error);
}

using Args = std::vector<std::string>;

TEST(HostOptions, TheChildGetsTheMachineAndWindowOptionsButNotTheRunsOwnOutputs) {
  // A directory that exists is needed here, because --shot-dir refuses one that does not.
  const std::string dir = std::filesystem::temp_directory_path().string();
  struct Case {
    const char* what;
    Args given;
    Args child;
  };
  // The child list is rebuilt from the parsed options and does not echo the words given, so order,
  // case and padding may change: 7:05:09 becomes 07:05:09 and drive c becomes C. Drives alone keep
  // the order they were given in, C before A here. The digits after the dot count hundredths, so
  // .5 means 5 of them and comes back as .05. A repeated --scale or --volume leaves just its last
  // value.
  const Case cases[] = {
      {"nothing", {"r", "x", "e"}, {}},
      {"outputs stay with the run",
       {"--headless", "--script", "s.txt", "--shot", "a.png", "--wav", "w.wav", "--events",
        "e.jsonl", "--no-mouse", "--mute"},
       {"--headless", "--no-mouse", "--mute"}},
      {"every option passed on, in the order of the help",
       {"--no-aspect", "--fullscreen", "--scale", "3", "--start-drive", "a", "--drive", "c=" + dir,
        "--drive", "A=" + dir, "--time-of-day", "7:05:09", "--no-mouse", "--shot-dir", dir,
        "--pixel-arrows"},
       {"--time-of-day", "07:05:09", "--no-mouse", "--pixel-arrows", "--drive", "C=" + dir,
        "--drive", "A=" + dir, "--start-drive", "A", "--scale", "3", "--fullscreen", "--no-aspect",
        "--shot-dir", dir}},
      {"hundredths of the time of day",
       {"--time-of-day", "23:59:59.5"},
       {"--time-of-day", "23:59:59.05"}},
      {"the last scale counts", {"--scale", "2", "--scale", "5"}, {"--scale", "5"}},
      {"fit scaling passed on", {"--scale", "fit"}, {"--scale", "fit"}},
      {"a number after fit counts", {"--scale", "fit", "--scale", "3"}, {"--scale", "3"}},
      {"fit after a number counts", {"--scale", "3", "--scale", "fit"}, {"--scale", "fit"}},
      {"quick play passed on", {"--quick", "--headless"}, {"--headless", "--quick"}},
      {"chip marks and volume passed on",
       {"--volume", "40", "--chip-marks"},
       {"--chip-marks", "--volume", "40"}},
      {"the last volume counts", {"--volume", "0", "--volume", "100"}, {"--volume", "100"}},
      {"the demonstration is this program's own", {"--demo", "--headless"}, {"--headless"}},
      {"speech passes on, its text log stays with the run",
       {"--speech-log", "said.txt", "--speak", "--mute"},
       {"--mute", "--speak"}},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto options = parse(c.given, error);
    // A parse that fails ends the test here, before the empty optional is read.
    ASSERT_TRUE(options) << c.what << ": " << error;
    EXPECT_EQ(options->for_child(), c.child) << c.what;
  }
}

// The child list goes back through the parser, so a change to how for_child writes a value must be
// matched by what the parser accepts. Hundredths of 25 have two digits and must return as 25.
TEST(HostOptions, TheChildReadsWhatThisProgramWasGiven) {
  const std::string dir = std::filesystem::temp_directory_path().string();
  std::string error;
  const auto given =
      parse({"--headless", "--time-of-day", "10:14:03.25", "--drive", "b=" + dir, "--start-drive",
             "B", "--scale", "4", "--no-mouse", "--mute", "--pixel-arrows"},
            error);
  ASSERT_TRUE(given) << error;
  const auto child = parse(given->for_child(), error);
  ASSERT_TRUE(child) << error;
  EXPECT_TRUE(child->headless);
  ASSERT_TRUE(child->time_of_day);
  EXPECT_EQ(child->time_of_day->hours, 10);
  EXPECT_EQ(child->time_of_day->minutes, 14);
  EXPECT_EQ(child->time_of_day->seconds, 3);
  EXPECT_EQ(child->time_of_day->hundredths, 25);
  // Drives are kept as number and directory, with A as 1, so the lower-case b given above is drive
  // 2, and so is the start drive.
  EXPECT_EQ(child->drives, (std::vector<std::pair<int, std::string>>{{2, dir}}));
  EXPECT_EQ(child->start_drive, 2);
  EXPECT_EQ(child->scale, 4);
  EXPECT_TRUE(child->no_mouse);
  EXPECT_TRUE(child->pixel_arrows);
  EXPECT_TRUE(child->mute);
  EXPECT_FALSE(child->fullscreen);
  // A value parted from its option on the way would turn up here as a loose word.
  EXPECT_TRUE(child->positional.empty());
}

// Each list holds one mistake, and the whole message is compared, so rewording an error means
// changing this table too.
TEST(HostOptions, BadOptionsSayWhatIsWrong) {
  struct Case {
    Args given;
    const char* error;
  };
  // The numbers sit just outside their ranges: 17 for a scale that ends at 16, 101 and -1 for a
  // volume from 0 to 100. The times cover an hour too large, a trailing letter, a sign, a missing
  // field and a field of three digits. Other rows are well formed by themselves and fail for what
  // goes with them, such as --script without --headless.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--scale"}, "option --scale needs a value"},
      {{"--scale", "17"}, "--scale wants a whole number from 1 to 16 or fit, not \"17\""},
      {{"--scale", "Fit"}, "--scale wants a whole number from 1 to 16 or fit, not \"Fit\""},
      {{"--volume", "101"}, "--volume wants a whole number from 0 to 100, not \"101\""},
      {{"--volume", "-1"}, "--volume wants a whole number from 0 to 100, not \"-1\""},
      {{"--start-drive", "D"}, "--start-drive wants A, B or C, not \"D\""},
      {{"--time-of-day", "24:00:00"},
       "--time-of-day wants HH:MM:SS (or HH:MM:SS.hh), not \"24:00:00\""},
      {{"--time-of-day", "10:00:00.5x"},
       "--time-of-day wants HH:MM:SS (or HH:MM:SS.hh), not \"10:00:00.5x\""},
      {{"--time-of-day", "+9:00:00"},
       "--time-of-day wants HH:MM:SS (or HH:MM:SS.hh), not \"+9:00:00\""},
      {{"--time-of-day", "10:00"}, "--time-of-day wants HH:MM:SS (or HH:MM:SS.hh), not \"10:00\""},
      {{"--time-of-day", "10:000:00"},
       "--time-of-day wants HH:MM:SS (or HH:MM:SS.hh), not \"10:000:00\""},
      {{"--headless", "--record", "r.txt"},
       "--record needs a window (a headless run plays its script and records nothing)"},
      {{"--drive", "C"}, "--drive wants X=DIR with X one of A, B, C, not \"C\""},
      {{"--script", "s.txt"}, "--script needs --headless"},
      {{"--start-drive", "A"}, "--start-drive A needs --drive A=DIR"},
      {{"--shot-dir", "/nonexistent/baize"},
       "--shot-dir /nonexistent/baize: not a directory; make it first or name another"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse(c.given, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(HostOptions, TheHelpListsEachOptionWithItsValue) {
  // Whole lines are looked for, with their leading spaces and line end, so the column where the
  // descriptions start is fixed as well: a longer option name that moves it breaks these lines.
  const std::string help = host_options_help();
  for (const char* line : {
           "  --headless              no window and no audio; virtual time\n",
           "  --time-of-day HH:MM:SS  the DOS time of day when the program starts\n",
           "  --drive X=DIR           map drive X: (A, B or C) to a directory\n",
           "  --mute                  no sound\n",
           "  --shot-dir DIR          window: where F12 saves screenshots\n",
       }) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace baize
