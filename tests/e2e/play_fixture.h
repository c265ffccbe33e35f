// SPDX-License-Identifier: MIT
// What the end-to-end play tests share: a run of the table program, headless, from a script of
// tests/scripts in a fresh directory holding the data set, a player's file and the menu's
// program; the event log read back; the bankroll in the rewritten SCORES; and the pictures
// compared with the empty table as its data file gives it.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_files.h"
#include "machine/video.h"
#include "presentation/graphics.h"

namespace baize::test {

namespace fs = std::filesystem;

// A 198-byte player's file: a pattern the table must carry through, then level and bankroll.
inline std::vector<uint8_t> player_scores(int16_t level, int32_t bankroll) {
  std::vector<uint8_t> b(198);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13 + 1);
  b[180] = static_cast<uint8_t>(level & 0xFF);
  b[181] = static_cast<uint8_t>((level >> 8) & 0xFF);
  for (int k = 0; k < 4; ++k) b[182 + k] = static_cast<uint8_t>((uint32_t(bankroll) >> (8 * k)));
  return b;
}

inline int32_t scores_bankroll(const std::vector<uint8_t>& b) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | b[182 + k];
  return static_cast<int32_t>(v);
}

// One event line, taken apart: its kind and its numeric fields.
struct Event {
  std::string kind;
  long result = 0, amount = 0, bankroll = 0, status = 0;
};

inline long number_field(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const size_t at = line.find(key);
  return at == std::string::npos ? 0 : std::strtol(line.c_str() + at + key.size(), nullptr, 10);
}

inline std::vector<Event> read_events(const fs::path& p) {
  std::vector<Event> events;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) {
    Event e;
    const std::string key = "\"event\":\"";
    const size_t at = line.find(key);
    if (at == std::string::npos) continue;
    e.kind = line.substr(at + key.size(), line.find('"', at + key.size()) - at - key.size());
    e.result = number_field(line, "result");
    e.amount = number_field(line, "amount");
    e.bankroll = number_field(line, "bankroll");
    e.status = number_field(line, "status");
    events.push_back(e);
  }
  return events;
}

struct PlayRun {
  fs::path dir;
  int status = -1;
  std::string output;
  std::vector<Event> events;
  std::vector<uint8_t> scores_before, scores_after;

  std::vector<long> turns() const {
    std::vector<long> r;
    for (const auto& e : events) {
      if (e.kind == "turn") r.push_back(e.result);
    }
    return r;
  }
  std::vector<long> amounts() const {
    std::vector<long> a;
    for (const auto& e : events) {
      if (e.kind == "bankroll_change") a.push_back(e.amount);
    }
    return a;
  }
};

// Runs the table program for `game` ("r" or "q") in `video` ("e" EGA, "c" CGA) with a script,
// in a directory of its own; `extra` is added to its command line.
inline PlayRun play_script(const std::string& name, const std::string& game,
                           const std::string& video, const std::string& script,
                           const std::string& time_of_day, bool keyboard_only, int16_t level,
                           int32_t bankroll, const std::string& extra = "") {
  PlayRun r;
  r.dir = fs::temp_directory_path() / ("baize_play_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(r.dir);
  fs::create_directories(r.dir);
  copy_built_data_set(r.dir);
  r.scores_before = player_scores(level, bankroll);
  put_file(r.dir / "SCORES", r.scores_before);
  put_file(r.dir / "TITLE.EXE", {'#', '!'});
  // A run that never ends fails the test instead of holding it up.
  const std::string command =
      "cd '" + r.dir.string() + "' && timeout 300 '" + kTableProgram + "' " + game + " x " + video +
      " --headless --script '" + (kScripts / script).string() +
      "' --events events.jsonl --time-of-day " + time_of_day +
      (keyboard_only ? " --no-mouse" : "") + " " + extra + " > out.txt 2>&1";
  const int rc = std::system(command.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  const auto out = file_bytes(r.dir / "out.txt");
  r.output.assign(out.begin(), out.end());
  r.events = read_events(r.dir / "events.jsonl");
  r.scores_after = file_bytes(r.dir / "SCORES");
  return r;
}

// The checks every play run must pass whatever the dice or the wheel gave: a clean exit, a
// start with the player's bankroll, a running bankroll in every change that follows from the
// amounts, the same at the exit and in SCORES, and SCORES otherwise as it was.
inline void expect_consistent_run(const PlayRun& r, int32_t bankroll) {
  EXPECT_EQ(r.status, 0) << r.output;
  ASSERT_GE(r.events.size(), 2u);
  EXPECT_EQ(r.events.front().kind, "start");
  EXPECT_EQ(r.events.front().bankroll, bankroll);
  long running = bankroll;
  for (const auto& e : r.events) {
    if (e.kind != "bankroll_change") continue;
    running += e.amount;
    EXPECT_EQ(e.bankroll, running);
  }
  EXPECT_EQ(r.events.back().kind, "exit");
  EXPECT_EQ(r.events.back().bankroll, running);
  EXPECT_EQ(r.events.back().status, 0);
  ASSERT_EQ(r.scores_after.size(), 198u);
  EXPECT_EQ(scores_bankroll(r.scores_after), running);
  for (size_t i = 0; i < 198; ++i) {
    if (i >= 182 && i < 186) continue;
    EXPECT_EQ(r.scores_after[i], r.scores_before[i]) << "byte " << i;
  }
}

// A script of tests/scripts played for a port option that must change the look or the pace
// only: the game, the video kind, the script, the time of day, the player's file.
struct ScriptCase {
  const char* name;
  const char* game;
  const char* video;
  const char* script;
  bool keyboard_only;
  const char* time_of_day;
  int16_t level = 1;
  int32_t bankroll = 1000;
  bool pictures = false;  // the script takes pictures of the table
};

inline void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.name;
}

// Plays the case's script without and with `option` (the runs named PREFIX_off_NAME and
// PREFIX_on_NAME), checks both runs, that there were turns, and that both played to the same
// event log byte for byte and the same SCORES; gives the two runs, without first.
inline std::pair<PlayRun, PlayRun> play_without_and_with(const ScriptCase& c,
                                                         const std::string& prefix,
                                                         const std::string& option) {
  const PlayRun without = play_script(prefix + "_off_" + c.name, c.game, c.video, c.script,
                                      c.time_of_day, c.keyboard_only, c.level, c.bankroll);
  const PlayRun with = play_script(prefix + "_on_" + c.name, c.game, c.video, c.script,
                                   c.time_of_day, c.keyboard_only, c.level, c.bankroll, option);
  expect_consistent_run(without, c.bankroll);
  expect_consistent_run(with, c.bankroll);
  EXPECT_FALSE(without.turns().empty()) << without.output;
  EXPECT_EQ(file_bytes(with.dir / "events.jsonl"), file_bytes(without.dir / "events.jsonl"));
  EXPECT_EQ(with.scores_after, without.scores_after);
  return {without, with};
}

// The empty EGA table of a data file as RGB: the run-length picture after the 64-byte palette,
// each colour number shown through that palette.
inline std::vector<uint32_t> empty_ega_table(const std::string& file) {
  const auto bytes = file_bytes(kDataSet / file);
  std::vector<uint8_t> pic;
  for (size_t at = 64; at + 1 < bytes.size() && pic.size() < 32004; at += 2) {
    const int n = static_cast<int8_t>(bytes[at]);
    for (int k = 0; k < n && pic.size() < 32004; ++k) pic.push_back(bytes[at + 1]);
  }
  pic.resize(32004, 0);
  uint32_t palette[16] = {};
  for (int i = 0; i < 16; ++i) {
    const RGBColor c = bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16);
    palette[i] = Video::ega_register_rgb(static_cast<uint8_t>(rgb_to_palette_register(c)));
  }
  std::vector<uint32_t> rgb(320 * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      int colour = 0;
      for (int p = 0; p < 4; ++p) {
        if (pic[4 + y * 160 + p * 40 + x / 8] & (0x80 >> (x % 8))) colour |= 1 << p;
      }
      rgb[y * 320 + x] = palette[colour];
    }
  }
  return rgb;
}

// Whether the 11 x 10 chip place centred at (x, y) shows the empty table.
inline bool chip_place_empty(const Picture& shot, const std::vector<uint32_t>& empty, int x,
                             int y) {
  for (int yy = y - 5; yy <= y + 4; ++yy) {
    for (int xx = x - 5; xx <= x + 5; ++xx) {
      if (shot.at(xx, yy) != empty[yy * 320 + xx]) return false;
    }
  }
  return true;
}

}  // namespace baize::test
