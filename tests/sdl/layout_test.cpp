// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "hosts/common/picture_layout.h"
#include "hosts/sdl/sdl_audio.h"

namespace baize {
namespace {

struct LayoutCase {
  const char* what;
  int out_w, out_h, frame_w;
  bool aspect;
  // dest is where the picture ends up in the output; inter_w and inter_h are a whole multiple of
  // the frame in each direction. For full HD at 4:3, 1080 / 240 allows scale 4: dest is 1280 x 960
  // at ((1920 - 1280) / 2, (1080 - 960) / 2) = (320, 60), and the intermediate is 1280 x 800.
  PictureRect dest;
  int inter_w, inter_h;
};

// Each case laid out by `layout` (a frame 200 rows high) against its expected figures.
template <size_t N>
void expect_layouts(const LayoutCase (&cases)[N],
                    PictureLayout (*layout)(int, int, int, int, bool)) {
  for (const auto& c : cases) {
    const PictureLayout l = layout(c.out_w, c.out_h, c.frame_w, 200, c.aspect);
    EXPECT_EQ(l.dest.x, c.dest.x) << c.what;
    EXPECT_EQ(l.dest.y, c.dest.y) << c.what;
    EXPECT_EQ(l.dest.w, c.dest.w) << c.what;
    EXPECT_EQ(l.dest.h, c.dest.h) << c.what;
    EXPECT_EQ(l.inter_w, c.inter_w) << c.what;
    EXPECT_EQ(l.inter_h, c.inter_h) << c.what;
  }
}

TEST(PictureLayout, WholeMultiplesCentredWithBars) {
  const LayoutCase cases[] = {
      {"scale 3, 4:3", 960, 720, 320, true, {0, 0, 960, 720}, 960, 600},
      {"scale 5, 4:3 is exact", 1600, 1200, 320, true, {0, 0, 1600, 1200}, 1600, 1200},
      {"full HD, 4:3", 1920, 1080, 320, true, {320, 60, 1280, 960}, 1280, 800},
      {"full HD, square", 1920, 1080, 320, false, {160, 40, 1600, 1000}, 1600, 1000},
      {"resized window", 1000, 700, 320, true, {180, 110, 640, 480}, 640, 400},
      {"text mode", 960, 720, 640, true, {0, 0, 960, 720}, 640, 600},
      {"text mode, scale 4", 1280, 960, 640, true, {0, 0, 1280, 960}, 1280, 800},
      {"smaller than the picture", 200, 300, 320, true, {0, 75, 200, 150}, 320, 200},
  };
  expect_layouts(cases, layout_picture);
}

// --scale fit: the largest picture of the screen's shape, centred; the whole-multiple stage is
// the largest multiple of the frame not above it in each direction (at least the frame).
TEST(PictureLayout, FitFillsTheWindowAtItsShape) {
  const LayoutCase cases[] = {
      {"wide window, 4:3", 1200, 700, 320, true, {133, 0, 933, 700}, 640, 600},
      {"full HD, 4:3", 1920, 1080, 320, true, {240, 0, 1440, 1080}, 1280, 1000},
      {"full HD, square", 1920, 1080, 320, false, {96, 0, 1728, 1080}, 1600, 1000},
      {"tall window, 4:3", 800, 1000, 320, true, {0, 200, 800, 600}, 640, 600},
      {"exact scale 3, 4:3", 960, 720, 320, true, {0, 0, 960, 720}, 960, 600},
      {"text mode, wide window", 1200, 700, 640, true, {133, 0, 933, 700}, 640, 600},
      {"smaller than the picture", 200, 300, 320, true, {0, 75, 200, 150}, 320, 200},
      {"one pixel short of scale 2", 639, 480, 320, true, {0, 0, 639, 479}, 320, 400},
  };
  expect_layouts(cases, layout_fitted_picture);
}

// A scale that only just fits is passed over: 3 on 1024 x 768 would need 960 x 720, yet 2 is
// expected. The result never drops below 1 here, even when the desktop is too small.
TEST(PictureLayout, DefaultScaleFitsTheDesktop) {
  EXPECT_EQ(default_scale(1920, 1050, true), 4);
  EXPECT_EQ(default_scale(1920, 1050, false), 4);
  EXPECT_EQ(default_scale(2560, 1400, true), 5);
  EXPECT_EQ(default_scale(2560, 1400, false), 6);
  EXPECT_EQ(default_scale(1024, 768, true), 2);
  EXPECT_EQ(default_scale(300, 200, true), 1);
}

TEST(PictureLayout, PointerPositionsRoundTrip) {
  const PictureRect dests[] = {{0, 0, 320, 240}, {320, 60, 1280, 960}, {7, 3, 960, 600}};
  for (const auto& d : dests) {
    for (int py = 0; py < 200; py += 7) {
      for (int px = 0; px < 320; px += 3) {
        double ox = 0, oy = 0;
        screen_to_output(d, px, py, ox, oy);
        // Starts outside the picture, so a call that left these untouched would fail.
        int bx = -1, by = -1;
        // The warp lands on a whole output pixel, which then reports its centre.
        output_to_screen(d, static_cast<int>(ox) + 0.5, static_cast<int>(oy) + 0.5, bx, by);
        ASSERT_EQ(bx, px) << d.w << " " << py;
        ASSERT_EQ(by, py) << d.w << " " << px;
      }
    }
  }
}

TEST(PictureLayout, PointerOutsideThePictureIsClampedToItsEdge) {
  const PictureRect d{320, 60, 1280, 960};
  int px = 0, py = 0;
  output_to_screen(d, 10, 10, px, py);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);
  output_to_screen(d, 1900, 1070, px, py);
  EXPECT_EQ(px, 319);
  EXPECT_EQ(py, 199);
  // Inside the picture: (723 - 320) / 4 = 100.75 gives column 100, and 96 / 4.8 gives row 20, as
  // 960 output lines cover 200 rows.
  output_to_screen(d, 320 + 4 * 100 + 3, 60 + 96, px, py);
  EXPECT_EQ(px, 100);
  EXPECT_EQ(py, 20);
}

TEST(AudioLatency, ResyncsOnlyWhenTheSoundWandersTooFar) {
  // The sound is wanted 28 ms behind the program; a running device holds `ahead` of it
  // rendered and not yet heard.
  struct Case {
    uint64_t synth, now, ahead;
    bool resync;
    uint64_t to;
  };
  const Case cases[] = {
      {0, 30000, 0, false, 0},              // start: less latency than wanted, nothing to move to
      {960000, 1000000, 0, false, 0},       // on target
      {900000, 1000000, 20000, false, 0},   // within bounds
      {995000, 1000000, 20000, false, 0},   // close, but a change handed over at once is on time
      {1000500, 1000000, 0, true, 972000},  // ahead of machine time: changes would come late
      {1000500, 1000000, 20000, true, 992000},   // ... put back behind what the device holds
      {1010000, 1000000, 20000, true, 992000},   // far ahead
      {1010000, 1000000, 40000, true, 1000000},  // holding more than the latency: from now
      {800000, 1000000, 20000, true, 972000},    // far behind: what it held has played out
  };
  for (const auto& c : cases) {
    const auto t = audio_resync_time(c.synth, c.now, c.ahead);
    EXPECT_EQ(t.has_value(), c.resync) << c.synth << " at " << c.now;
    if (t) {
      EXPECT_EQ(*t, c.to) << c.synth << " at " << c.now << ", " << c.ahead << " held";
    }
  }
}

}  // namespace
}  // namespace baize
