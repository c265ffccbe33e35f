// SPDX-License-Identifier: MIT
// The table program's demonstration screen, run headless from a script as a separate process:
// the picture it draws, the clicks it makes, the way it leaves, and the same bytes every time.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/e2e_files.h"

namespace {

using namespace baize::test;

const std::string kBinary = kTableProgram;
const std::string kScript = (kScripts / "demo.txt").string();

// Runs the demonstration in a fresh directory; returns the directory.
fs::path run_demo(const std::string& name, int& status) {
  const fs::path dir =
      fs::temp_directory_path() / ("baize_demo_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string command = "cd '" + dir.string() + "' && '" + kBinary +
                              "' --demo --headless --script '" + kScript +
                              "' --shot end.png --wav demo.wav > out.txt 2>&1";
  const int rc = std::system(command.c_str());
  status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return dir;
}

class DemoScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(kBinary)) return;
    dir_ = run_demo("a", status_);
  }
  static void TearDownTestSuite() {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kBinary)) << kBinary << " is not built";
    const std::vector<uint8_t> out = file_bytes(dir_ / "out.txt");
    ASSERT_EQ(status_, 0) << "the run failed:\n" << std::string(out.begin(), out.end());
  }
  static fs::path dir_;
  static int status_;
};

fs::path DemoScreen::dir_;
int DemoScreen::status_ = -1;

TEST_F(DemoScreen, DrawsTheTable) {
  Picture pic;
  ASSERT_TRUE(read_picture(dir_ / "table.png", pic));
  ASSERT_EQ(pic.w, 320);
  ASSERT_EQ(pic.h, 200);
  EXPECT_EQ(pic.at(305, 100), 0x00AA00u);  // green felt
  EXPECT_EQ(pic.at(150, 100), 0x00AA00u);
  EXPECT_EQ(pic.at(7, 100), 0xAA5500u);   // the brown rail
  EXPECT_EQ(pic.at(120, 30), 0xFFFF55u);  // the yellow title
}

TEST_F(DemoScreen, LeavesOnCtrlQInTextMode) {
  Picture pic;
  ASSERT_TRUE(read_picture(dir_ / "end.png", pic));
  EXPECT_EQ(pic.w, 640);  // the text screen
  EXPECT_EQ(pic.h, 200);
  EXPECT_TRUE(std::all_of(pic.rgb.begin(), pic.rgb.end(), [](uint8_t v) { return v == 0; }));
}

TEST_F(DemoScreen, EachKeyClicksAt61Hz) {
  const std::vector<uint8_t> b = file_bytes(dir_ / "demo.wav");
  ASSERT_GT(b.size(), 44u);
  ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  ASSERT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  std::vector<int> s((b.size() - 44) / 2);
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<int16_t>(b[44 + 2 * i] | b[45 + 2 * i] << 8);
  }
  // Bursts of sound: runs of loud samples less than 20 ms apart.
  std::vector<std::pair<size_t, size_t>> bursts;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) < 1000) continue;
    if (bursts.empty() || i - bursts.back().second > 882) bursts.push_back({i, i});
    bursts.back().second = i;
  }
  ASSERT_EQ(bursts.size(), 2u) << "one click for each of the two keys";
  // The half periods inside the bursts: the spacing of the zero crossings.
  std::vector<size_t> spacing;
  for (const auto& [from, to] : bursts) {
    EXPECT_GE(to - from, 441u) << "a click of at least 10 ms";
    size_t last = 0;
    for (size_t i = from + 1; i <= to; ++i) {
      if ((s[i - 1] < 0) != (s[i] < 0)) {
        if (last) spacing.push_back(i - last);
        last = i;
      }
    }
  }
  ASSERT_GE(spacing.size(), 4u);
  std::nth_element(spacing.begin(), spacing.begin() + spacing.size() / 2, spacing.end());
  const double hz = 44100.0 / (2.0 * spacing[spacing.size() / 2]);
  EXPECT_NEAR(hz, 61.0, 1.0);
}

TEST_F(DemoScreen, TheSameScriptGivesTheSameBytes) {
  int status = -1;
  const fs::path again = run_demo("b", status);
  ASSERT_EQ(status, 0);
  for (const char* f : {"table.png", "end.png", "demo.wav"}) {
    const auto first = file_bytes(dir_ / f);
    EXPECT_FALSE(first.empty()) << f;
    EXPECT_EQ(first, file_bytes(again / f)) << f;
  }
  fs::remove_all(again);
}

}  // namespace
