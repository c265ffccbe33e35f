// SPDX-License-Identifier: MIT
// The CGA wheel spin, frame by frame as the screen shows it at every due tick: the wheel
// centre holds the frame of its cycle, the ball lies over it only at the visible steps of its
// course (phase 1 starting at x 284), and nothing else of the wheel changes.
#include <functional>

#include "roulette/wheel_spin.h"
#include "table/table_fixture.h"

namespace baize::test {
namespace {

// The ball's top-left corner at frames 1..123 (index 0 unused); y 0 for a hidden step.
std::vector<std::pair<int, int>> cga_course() {
  const std::vector<std::pair<int, int>> phase1 = {{284, 98}, {264, 85}, {232, 78}, {0, 0},
                                                   {96, 74},  {48, 84},  {24, 98},  {0, 0},
                                                   {0, 0},    {0, 0},    {0, 0}};
  const std::vector<std::pair<int, int>> phase2 = {{264, 105}, {232, 90}, {200, 84}, {0, 0},
                                                   {0, 0},     {112, 84}, {88, 90},  {64, 105},
                                                   {0, 0},     {0, 0},    {0, 0}};
  const std::vector<std::pair<int, int>> phase3 = {
      {104, 118}, {88, 107}, {104, 93}, {120, 92}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
  std::vector<std::pair<int, int>> out{{0, 0}};
  // On this adapter phase 1 starts every pass at x 284 instead of 288.
  for (int pass = 0; pass < 7; ++pass) out.insert(out.end(), phase1.begin(), phase1.end());
  for (int pass = 0; pass < 3; ++pass) out.insert(out.end(), phase2.begin(), phase2.end());
  out.insert(out.end(), phase3.begin(), phase3.end());
  for (int k = 0; k < 3; ++k) out.push_back({0, 0});
  return out;
}

struct Due {
  int count = 0;
  std::function<void()> on_due;
};
Due g_due;

void watch_ticks() {
  if (spin_pacing.frame_due && spin_pacing.tick_count == 0) {
    ++g_due.count;
    if (g_due.on_due) g_due.on_due();
  }
}

class BallCourseTest : public TableTest {
 protected:
  void TearDown() override {
    g_due = Due{};
    TableTest::TearDown();
  }
  static void header(std::vector<uint8_t>& b, size_t at, int w, int h) {
    b[at] = static_cast<uint8_t>(w & 0xFF);
    b[at + 1] = static_cast<uint8_t>(w >> 8);
    b[at + 2] = static_cast<uint8_t>(h & 0xFF);
    b[at + 3] = static_cast<uint8_t>(h >> 8);
  }
  std::vector<uint8_t> wheel_, frames_, ball_, spin_;
};

TEST_F(BallCourseTest, TheCgaBallIsDrawnOnlyAtVisibleStepsOverTheFrameOfTheCycle) {
  start(GAME_ROULETTE, VIDEO_CGA);
  // A wheel of colour 1, frames whose even scan lines hold bytes 0x10 + k and odd ones
  // 0x20 + k, and a ball of colour 3 filling its 11 x 10 box.
  wheel_.assign(9000, 0);
  header(wheel_, 0, 640, 112);
  for (size_t b = 4; b < 4 + 112 * 80; ++b) wheel_[b] = 0x55;
  frames_.assign(6 * 4020, 0);
  for (int k = 0; k < 6; ++k) {
    const size_t f = 4020u * static_cast<size_t>(k);
    header(frames_, f, 544, 60);
    header(frames_, f + 2044, 544, 58);
    for (int l = 0; l < 30; ++l) {
      for (int b = 0; b < 68; ++b) frames_[f + 4 + l * 68 + b] = static_cast<uint8_t>(0x10 + k);
    }
    for (int l = 0; l < 29; ++l) {
      for (int b = 0; b < 68; ++b) {
        frames_[f + 2044 + 4 + l * 68 + b] = static_cast<uint8_t>(0x20 + k);
      }
    }
  }
  ball_.assign(34, 0);
  header(ball_, 0, 22, 10);
  for (int r = 0; r < 10; ++r) {
    ball_[4 + r * 3] = 0xFF;
    ball_[4 + r * 3 + 1] = 0xFF;
    ball_[4 + r * 3 + 2] = 0xFC;
  }
  spin_.assign(16010, 0);
  table.pictures.wheel_picture = wheel_;
  table.pictures.wheel_frames = frames_;
  table.pictures.ball_picture = ball_;
  table.pictures.spin_buffer = spin_;
  m_.timer.set_user_vector(&watch_ticks);

  const auto course = cga_course();
  ASSERT_EQ(course.size(), 124u);
  static constexpr int kFrameOf[6] = {4, 2, 3, 1, 5, 0};  // by position in the cycle
  Screen wheel;
  int checked = 0;
  std::vector<std::string> wrong;
  g_due.on_due = [&] {
    const int f = g_due.count - 1;  // frames drawn before this due tick
    if (f == 0) {
      wheel = screen();
      return;
    }
    ++checked;
    const int k = kFrameOf[(f - 1) % 6];
    const auto [bx, by] = course[static_cast<size_t>(f)];
    int bad = 0;
    for (int y = 62; y < 174; ++y) {
      for (int x = 0; x < 320; ++x) {
        int expected = at(wheel, x, y);
        if (x >= 24 && x <= 295 && y >= 70 && y <= 128) {
          const int byte = (y - 70) % 2 == 0 ? 0x10 + k : 0x20 + k;
          expected = (byte >> (6 - 2 * (x % 4))) & 3;
        }
        if (by != 0 && x >= bx && x <= bx + 10 && y >= by && y <= by + 9) expected = 3;
        bad += get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) != expected;
      }
    }
    // Above and below the wheel the table stays as it was.
    for (int y = 0; y < 200; ++y) {
      if (y == 62) y = 174;
      for (int x = 0; x < 320; ++x) {
        bad += get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) != at(wheel, x, y);
      }
    }
    if (bad != 0 && wrong.size() < 5) {
      wrong.push_back("frame " + std::to_string(f) + ": " + std::to_string(bad) +
                      " pixels differ (ball " +
                      (by ? std::to_string(bx) + "," + std::to_string(by) : "hidden") + ")");
    }
  };
  spin_wheel();
  EXPECT_EQ(g_due.count, 123);
  EXPECT_EQ(checked, 122);
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

}  // namespace
}  // namespace baize::test
