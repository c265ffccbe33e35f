// SPDX-License-Identifier: MIT
#include "roulette/wheel_spin.h"

#include <array>

#include "presentation/sound.h"
#include "table/random.h"
#include "table/table_fixture.h"

namespace baize::test {
namespace {

// The ball's course, frame by frame, as the wheel shows it: per phase its steps (y 0 for a
// hidden step) and how many passes it makes.
struct Course {
  int passes;
  std::vector<std::pair<int, int>> steps;
};
// The phases give 7 * 11 + 3 * 11 + 10 + 3 = 123 frames, the number of due ticks a full spin must
// show.
const Course kCourse[] = {
    {7,
     {{288, 98},
      {264, 85},
      {232, 78},
      {0, 0},
      {96, 74},
      {48, 84},
      {24, 98},
      {0, 0},
      {0, 0},
      {0, 0},
      {0, 0}}},
    {3,
     {{264, 105},
      {232, 90},
      {200, 84},
      {0, 0},
      {0, 0},
      {112, 84},
      {88, 90},
      {64, 105},
      {0, 0},
      {0, 0},
      {0, 0}}},
    {1,
     {{104, 118}, {88, 107}, {104, 93}, {120, 92}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {1, {{0, 0}, {0, 0}, {0, 0}}},
};

// The ball position of every frame 1..123 (index 0 unused), and the click's tone value.
std::vector<std::pair<int, int>> ball_course() {
  // The extra first entry lets course[f] be read with the frame number itself.
  std::vector<std::pair<int, int>> out{{0, 0}};
  for (const Course& c : kCourse) {
    for (int p = 0; p < c.passes; ++p) out.insert(out.end(), c.steps.begin(), c.steps.end());
  }
  return out;
}
// One tone per frame: ten passes of 11 values, then 10, then 3, again 123. The ten passes match
// the 7 + 3 passes of the ball's first two phases.
std::vector<int> click_tones() {
  std::vector<int> out;
  for (int pass = 0; pass < 10; ++pass) {
    for (int c = 30; c <= 50; c += 2) out.push_back(c);
  }
  for (int c = 30; c <= 48; c += 2) out.push_back(c);
  out.insert(out.end(), {50, 30, 30});
  return out;
}

struct TickLog {
  int ticks = 0;
  int due = 0;
  std::function<void()> on_due;
};
// Global because the timer takes a plain function, which cannot carry a test's own state.
TickLog g_ticks;

void counting_handler() {
  ++g_ticks.ticks;
  // A frame counts as due only while tick_count is 0, so a flag still set on a later tick is not
  // counted twice. The count goes up before on_due runs, so the callback sees 1 on the first due
  // tick.
  if (spin_pacing.frame_due && spin_pacing.tick_count == 0) {
    ++g_ticks.due;
    if (g_ticks.on_due) g_ticks.on_due();
  }
}

class WheelSpinTest : public TableTest {
 protected:
  void TearDown() override {
    // on_due may hold references to locals of the finished test, so it is dropped here.
    g_ticks = TickLog{};
    TableTest::TearDown();
  }

  // Builds small artificial pictures for the chosen adapter and installs the counting handler.
  // Sizes and offsets follow the image layout: a 4-byte header, then rows of plane data on EGA or
  // packed 2-bit pixels on CGA.
  void prepare(int16_t kind) {
    start(GAME_ROULETTE, kind);
    const bool ega = kind == VIDEO_EGA;
    wheel_.assign(ega ? 18000 : 9000, 0);
    frames_.assign(ega ? 15000 : 25000, 0);
    ball_.assign(200, 0);
    spin_.assign(ega ? 32020 : 16010, 0);
    if (ega) {
      set_header(wheel_, 0, 320, 112);
      for (int r = 0; r < 112; ++r) {
        for (int b = 0; b < 40; ++b) {
          // Each row stores its four planes one after another, 40 bytes each. Plane 0 is solid and
          // plane 1 alternates, giving a checkerboard of colours 1 and 3 in which a picture put
          // back one pixel off would show.
          wheel_[4 + (r * 4 + 0) * 40 + b] = 0xFF;
          wheel_[4 + (r * 4 + 1) * 40 + b] = r % 2 ? 0xAA : 0x55;
        }
      }
      for (int k = 1; k <= 2; ++k) {  // frame 1 colour 4, frame 2 colour 5
        // 3892 is 4 header bytes plus 54 rows of 4 * 18 bytes. Slot 0 is left zero here; the cycle
        // test compares with what frames_ holds during the spin.
        const size_t f = size_t{3892} * static_cast<size_t>(k);
        set_header(frames_, f, 144, 54);
        for (int r = 0; r < 54; ++r) {
          for (int b = 0; b < 18; ++b) {
            frames_[f + 4 + (r * 4 + 2) * 18 + b] = 0xFF;
            if (k == 2) frames_[f + 4 + (r * 4 + 0) * 18 + b] = 0xFF;
          }
        }
      }
      set_header(ball_, 0, 11, 10);
      for (int r = 0; r < 10; ++r) {
        // 0xFF and 0xE0 set 8 + 3 = 11 pixels in plane 3 alone, so the ball is a solid block of
        // colour 8.
        ball_[4 + (r * 4 + 3) * 2] = 0xFF;
        ball_[4 + (r * 4 + 3) * 2 + 1] = 0xE0;
      }
    } else {
      // The CGA width is counted in bits, two per pixel: 640 stands for 320 pixels, and 544 below
      // for 272.
      set_header(wheel_, 0, 640, 112);
      for (size_t b = 4; b < 4 + 112 * 80; ++b) wheel_[b] = 0x55;
      for (int k = 0; k < 6; ++k) {
        const size_t f = size_t{4020} * static_cast<size_t>(k);
        set_header(frames_, f, 544, 60);
        // Each CGA frame is two images, one per screen bank: 30 rows for the even scan lines and
        // 29 for the odd ones. The first takes 4 + 30 * 68 = 2044 bytes and both together 4020.
        // The fill bytes differ by frame and by bank, so a swap of either is noticed.
        set_header(frames_, f + 2044, 544, 58);
        for (int l = 0; l < 30; ++l) {
          for (int b = 0; b < 68; ++b) frames_[f + 4 + l * 68 + b] = static_cast<uint8_t>(0x10 + k);
        }
        for (int l = 0; l < 29; ++l) {
          for (int b = 0; b < 68; ++b) {
            frames_[f + 2044 + 4 + l * 68 + b] = static_cast<uint8_t>(0x20 + k);
          }
        }
      }
      set_header(ball_, 0, 22, 10);
      for (int r = 0; r < 10; ++r) {
        ball_[4 + r * 3] = 0xFF;
        ball_[4 + r * 3 + 1] = 0xFF;
        ball_[4 + r * 3 + 2] = 0xFC;
      }
    }
    table.pictures.wheel_picture = wheel_;
    table.pictures.wheel_frames = frames_;
    table.pictures.ball_picture = ball_;
    table.pictures.spin_buffer = spin_;
    // Installed before the spin, so a check afterwards can tell whether the spin gave the vector
    // back.
    m_.timer.set_user_vector(&counting_handler);
    // This also clears on_due, so a test must set its callback after prepare().
    g_ticks = TickLog{};
  }
  // Width and height are stored low byte first: 320 becomes 0x40, 0x01.
  static void set_header(std::vector<uint8_t>& b, size_t at, int width, int height) {
    b[at] = static_cast<uint8_t>(width & 0xFF);
    b[at + 1] = static_cast<uint8_t>(width >> 8);
    b[at + 2] = static_cast<uint8_t>(height & 0xFF);
    b[at + 3] = static_cast<uint8_t>(height >> 8);
  }
  static bool in_number_box(int x, int y) { return x >= 34 && x <= 49 && y >= 19 && y <= 27; }

  // Runs a spin and checks what every spin must leave: its length, the screen as before but
  // for the number box, the tick vector back and the speaker silent.
  void spin_and_check(int16_t box_colour) {
    const Screen before = screen();
    spin_wheel();
    EXPECT_EQ(g_ticks.ticks, 174);
    EXPECT_EQ(g_ticks.due, 123);
    EXPECT_EQ(m_.timer.user_vector(), &counting_handler);
    EXPECT_FALSE(m_.speaker.sounding());
    const Screen after = screen();
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int16_t expected = in_number_box(x, y) ? box_colour : at(before, x, y);
        wrong += at(after, x, y) != expected;
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  std::vector<uint8_t> wheel_, frames_, ball_, spin_;
};

TEST_F(WheelSpinTest, EgaSpinLastsItsFramesAndTicksAndPutsTheTableBack) {
  prepare(VIDEO_EGA);
  spin_and_check(2);
  // 123 due ticks exchange palette entries 2 and 14 an odd number of times.
  EXPECT_EQ(m_.video.palette_register(2), kPaletteShadowInitial[14]);
  EXPECT_EQ(m_.video.palette_register(14), kPaletteShadowInitial[2]);
}

TEST_F(WheelSpinTest, CgaSpinLastsItsFramesAndTicksAndPutsTheTableBack) {
  prepare(VIDEO_CGA);
  spin_and_check(0);
  EXPECT_EQ(graphics.palette_shadow, kPaletteShadowInitial) << "no palette exchange in CGA";
}

TEST_F(WheelSpinTest, EgaFramesComeInTheirCycleAndTheBallFollowsItsCourse) {
  prepare(VIDEO_EGA);
  const auto course = ball_course();
  Screen wheel;
  int checked = 0, order_wrong = 0, stray = 0, missing = 0;
  g_ticks.on_due = [&] {
    // The first due tick gives 0, before any frame is drawn, and the last gives 122. That is why
    // 122 frames are checked although 123 ticks are due.
    const int f = g_ticks.due - 1;  // frames drawn before this due tick
    if (f == 0) {
      wheel = screen();  // the wheel as drawn, before any frame
      return;
    }
    ++checked;
    // The wheel centre's top row shows the frame of the cycle 1, 0, 2.
    static constexpr int kOrder[3] = {1, 0, 2};
    const size_t frame = size_t{3892} * static_cast<size_t>(kOrder[(f - 1) % 3]);
    for (int p = 0; p < 4; ++p) {
      for (int b = 0; b < 18; ++b) {
        // Byte 11 of row 70 is x 88, the left edge of the centre. The highest ball position is y
        // 74, so the ball never covers this row.
        order_wrong += m_.video.plane(p)[70 * 40 + 11 + b] != frames_[frame + 4 + p * 18 + b];
      }
    }
    // Outside the centre, the only change from the bare wheel is the ball of this frame.
    const auto [bx, by] = course[f];
    // Hidden steps have y 0 and fall outside this range.
    const bool shown = by > 65 && by < 140;
    int outside = 0;
    for (int y = 62; y < 174; ++y) {
      for (int x = 0; x < 320; ++x) {
        // The centre changes with every frame, so it is left out: 144 by 54 pixels from (88, 70).
        if (x >= 88 && x <= 231 && y >= 70 && y <= 123) continue;
        if (get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) == at(wheel, x, y)) {
          continue;
        }
        const bool in_ball = shown && x >= bx && x < bx + 11 && y >= by && y < by + 10;
        if (in_ball) {
          ++outside;
        } else {
          ++stray;
        }
      }
    }
    // A ball wholly inside the centre cannot be checked here. At (200, 84) it ends at x 210 and y
    // 93 and is passed over; at (104, 118) it reaches y 127, below the centre, and must be seen.
    const bool box_outside_centre = bx < 88 || bx + 10 > 231 || by + 9 > 123;
    if (shown && box_outside_centre && outside == 0) ++missing;
  };
  spin_wheel();
  EXPECT_EQ(checked, 122);
  EXPECT_EQ(order_wrong, 0);
  EXPECT_EQ(stray, 0) << "no ball at a hidden step, and each ball erased a frame later";
  EXPECT_EQ(missing, 0);
}

TEST_F(WheelSpinTest, CgaFramesComeInTheirCycle) {
  prepare(VIDEO_CGA);
  int wrong = 0, checked = 0;
  g_ticks.on_due = [&] {
    const int f = g_ticks.due - 1;
    if (f == 0) return;
    ++checked;
    static constexpr int kOrder[6] = {4, 2, 3, 1, 5, 0};
    const int k = kOrder[(f - 1) % 6];
    // Scan lines 70 and 71, where the ball never runs, in both banks.
    for (int b = 0; b < 68; ++b) {
      wrong += m_.video.cga()[35 * 80 + 6 + b] != 0x10 + k;
      wrong += m_.video.cga()[0x2000 + 35 * 80 + 6 + b] != 0x20 + k;
    }
    // The ball is laid over the frame; its first position sits at x 284 on this adapter.
    if (f == 1) {
      // The ball covers x 284 to 294 and y 98 to 107. Its first and last pixels must be colour 3,
      // and the pixel just right of it must not.
      wrong += get_pixel(284, 98) != 3;
      wrong += get_pixel(294, 107) != 3;
      wrong += get_pixel(295, 98) == 3;
    }
    // The last bank lines the frames reach: scan lines 128 and 127.
    wrong += m_.video.cga()[64 * 80 + 6] != 0x10 + k;
    wrong += m_.video.cga()[0x2000 + 63 * 80 + 6] != 0x20 + k;
  };
  spin_wheel();
  EXPECT_EQ(checked, 122);
  EXPECT_EQ(wrong, 0);
}

TEST_F(WheelSpinTest, AQuitDuringTheSpinTakesTheHookOutAndSilencesTheSpeaker) {
  prepare(VIDEO_EGA);
  host_.then([](Machine& m) { m.request_quit(); }, 2000);
  EXPECT_THROW(spin_wheel(), QuitRequest);
  // Proves that the quit arrived in the middle of the spin. Since spin_wheel is left by an
  // exception, the vector and the speaker have to be put right on that way out too.
  EXPECT_GT(g_ticks.due, 1);
  EXPECT_LT(g_ticks.due, 123);
  EXPECT_EQ(m_.timer.user_vector(), &counting_handler);
  EXPECT_FALSE(m_.speaker.sounding());
}

TEST_F(WheelSpinTest, TheClickRisesOverEveryPass) {
  prepare(VIDEO_EGA);
  m_.speaker.set_recording(true);
  spin_wheel();
  std::vector<uint16_t> heard;
  for (const SpeakerChange& c : m_.speaker.recorded()) {
    // Equal neighbours are merged here and in the expected list, because a repeated tone cannot be
    // told from a held one. The closing 30, 30 therefore counts once.
    if (c.sounding && (heard.empty() || heard.back() != c.divisor)) heard.push_back(c.divisor);
  }
  std::vector<uint16_t> expected;
  for (int c : click_tones()) {
    // The divisor is the timer clock over the tone value plus one: 30 gives 1193180 / 31 = 38489
    // and 50 gives 23395, so a rising value is a rising pitch.
    const auto d = static_cast<uint16_t>(1193180 / (c + 1));
    if (expected.empty() || expected.back() != d) expected.push_back(d);
  }
  // Must stop the test on failure, since the range below would otherwise begin before the start of
  // heard.
  ASSERT_GE(heard.size(), expected.size());
  // The first change may be the speaker switched on before its first divisor arrives.
  EXPECT_LE(heard.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<uint16_t>(heard.end() - static_cast<long>(expected.size()), heard.end()),
            expected);
  ASSERT_FALSE(m_.speaker.recorded().empty());
  EXPECT_FALSE(m_.speaker.recorded().back().sounding);
}

TEST_F(WheelSpinTest, SpinResultComesFromTheGeneratorAfterTheSpin) {
  prepare(VIDEO_EGA);
  seed_random(4321);
  // The draw rule on a copy of the generator: bits 16..30 of each new state, mod 64, kept when
  // below 38.
  uint32_t state = 4321;
  int expected = 0;
  do {
    state = state * 214013u + 2531011u;
    expected = static_cast<int>((state >> 16) & 0x7FFF) % 64;
  } while (expected >= 38);
  // Seed 4321 gives 5 on the first draw, so the result is 6. This holds only if the spin itself
  // takes nothing from the generator.
  EXPECT_EQ(spin_result(), expected + 1);
  EXPECT_EQ(g_ticks.ticks, 174);
}

TEST(FairWheel, ThrowsAwayDrawsAboveTheWheelAndKeepsTheRest) {
  seed_random(99);
  uint32_t state = 99;
  for (int n = 0; n < 2000; ++n) {
    int v;
    do {
      // With seed 99 the first draw is 41 and is thrown away; the second is 3, giving result 4.
      // Rejected draws still advance the state, so one slip would put all later results out of
      // step.
      state = state * 214013u + 2531011u;
      v = static_cast<int>((state >> 16) & 0x7FFF) % 64;
    } while (v >= 38);
    ASSERT_EQ(draw_wheel_result(), v + 1) << "draw " << n;
  }
}

TEST(FairWheel, EveryResultIsEquallyLikely) {
  seed_random(2024);
  constexpr int kDraws = 38 * 2000;
  std::array<int, 39> seen{};
  for (int n = 0; n < kDraws; ++n) {
    const int r = draw_wheel_result();
    // The range is asserted before r is used as an index into seen, whose entry 0 stays unused.
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 38);
    ++seen[r];
  }
  const double expected = kDraws / 38.0;
  double chi2 = 0;
  // Each result is expected 2000 times. If every count were off by 60, each would add 3600 / 2000
  // = 1.8, or 68.4 in all, just under the limit. The seed is fixed, so the outcome does not vary
  // between runs.
  for (int r = 1; r <= 38; ++r) chi2 += (seen[r] - expected) * (seen[r] - expected) / expected;
  // 37 degrees of freedom: 69.3 is the 0.1 % point.
  EXPECT_LT(chi2, 69.3);
  EXPECT_GT(seen[38], 0) << "number 36 comes up";
}

TEST_F(WheelSpinTest, WinningMarkerSitsOnTheNumberAndASecondDrawRemovesIt) {
  prepare(VIDEO_EGA);
  struct Case {
    int16_t result;
    int x, y;
  };
  // x and y are the ball's top left corner. Each group of three numbers lies 20 pixels right of
  // the one before: 1 is at x 41, 19 six groups on at 161, and 36 eleven groups on at 261.
  const Case cases[] = {{1, 21, 64}, {2, 21, 119},   {3, 41, 129},
                        {5, 41, 61}, {21, 161, 129}, {38, 261, 61}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    const Screen before = screen();
    draw_winning_marker(c.result);
    const Screen shown = screen();
    int inside = 0, outside = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (at(shown, x, y) == at(before, x, y)) continue;
        if (x >= c.x && x < c.x + 11 && y >= c.y && y < c.y + 10) {
          ++inside;
        } else {
          ++outside;
        }
      }
    }
    EXPECT_EQ(inside, 110) << "the whole ball is laid over the table";
    EXPECT_EQ(outside, 0);
    // Drawing works as a toggle, so the second call must use the same result as the first. It also
    // leaves the screen as it was for the next case.
    draw_winning_marker(c.result);
    EXPECT_EQ(differences(screen(), before), 0);
  }
}

}  // namespace
}  // namespace baize::test
