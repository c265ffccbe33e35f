// SPDX-License-Identifier: MIT
// The dice: the roll's animation follows its path, leaves the table as it was, draws only on
// the hidden page in EGA, rattles once per die position; the result squares and their pips;
// fair dice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "craps/dice_roll.h"
#include "craps_fixture.h"
#include "presentation/graphics.h"
#include "table/random.h"

namespace baize::test {
namespace {

// A stepping host that, while watching, checks at every call that the page on show holds what
// it held at the last call (in EGA a page is drawn only while the other one is shown, so each
// page is complete before it is shown), and now and then whether a tumbling die is on the shown
// picture.
class WatchingHost : public SteppingHost {
 public:
  void pump(PumpReason reason) override {
    SteppingHost::pump(reason);
    if (!watching) return;
    ++pumps;
    const Video& v = machine().video;
    if (v.is_ega()) {
      std::vector<uint8_t> pages;
      for (int p = 0; p < 4; ++p) pages.insert(pages.end(), v.plane(p), v.plane(p) + 2 * kPage);
      if (!last_pages.empty() && !same_page(pages, last_pages, v.display_page())) {
        ++drawn_while_shown;
      }
      last_pages = std::move(pages);
    }
    if (pumps % 40 == 0) {
      for (int y = 0; y < 141 && !die_seen; ++y) {
        for (int x = 0; x < 320; ++x) {
          if (v.displayed_colour(x, y) == (v.is_ega() ? kDie : (kDie & 3))) {
            die_seen = true;
            break;
          }
        }
      }
    }
  }
  static constexpr int kDie = 13;
  static constexpr uint32_t kPage = Video::kEgaPageBytes;
  static bool same_page(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int page) {
    for (int p = 0; p < 4; ++p) {
      const size_t at = (2 * p + page) * kPage;
      if (!std::equal(a.begin() + at, a.begin() + at + kPage, b.begin() + at)) return false;
    }
    return true;
  }
  std::vector<uint8_t> last_pages;
  bool watching = false;
  int pumps = 0;
  int drawn_while_shown = 0;
  bool die_seen = false;
};

class DiceTest : public CrapsTest, public ::testing::WithParamInterface<int16_t> {
 protected:
  Host* host() override { return &watcher_; }
  WatchingHost watcher_;
};

TEST_P(DiceTest, RollLeavesTheTableExactlyAsBefore) {
  start(GetParam());
  const Screen before = screen();
  machine_.speaker.set_recording(true);
  watcher_.watching = true;
  const uint64_t ticks_before = Timer::ticks_at(machine_.now_us());
  const int16_t word = roll_dice();
  const uint64_t ticks = Timer::ticks_at(machine_.now_us()) - ticks_before;
  watcher_.watching = false;

  EXPECT_EQ(screen(), before);
  // Every die position waits for the clock to move, and it moves once a timer tick.
  EXPECT_GE(ticks, 103u);
  EXPECT_LE(ticks, 105u);
  EXPECT_EQ(machine_.video.display_page(), 0);
  // Drawing after the roll goes to the page on show.
  const int16_t mark = machine_.video.is_ega() ? 13 : 1;
  set_color(mark);
  draw_rectangle(FILL, 0, 0, 3, 3);
  EXPECT_EQ(machine_.video.displayed_colour(1, 1), mark);
  EXPECT_GE(word >> 8, 1);
  EXPECT_LE(word >> 8, 6);
  EXPECT_GE(word & 0xFF, 1);
  EXPECT_LE(word & 0xFF, 6);

  // The dice were on show during the roll, and in EGA always on the page not being drawn.
  EXPECT_TRUE(watcher_.die_seen);
  EXPECT_GT(watcher_.pumps, 0);
  EXPECT_EQ(watcher_.drawn_while_shown, 0);

  // One rattle of 46 Hz per die position: 104 in both video kinds.
  int rattles = 0;
  bool sounding = false;
  for (const SpeakerChange& c : machine_.speaker.recorded()) {
    if (c.sounding && !sounding) ++rattles;
    sounding = c.sounding;
  }
  EXPECT_EQ(rattles, 104);
  EXPECT_EQ(machine_.speaker.divisor(), 1193180 / 46);
  EXPECT_FALSE(machine_.speaker.sounding());
}

INSTANTIATE_TEST_SUITE_P(VideoKinds, DiceTest, ::testing::Values(VIDEO_EGA, VIDEO_CGA));

// A stepping host that, at each pump after the picture changed, notes where the tumbling dice
// lie on the page being drawn: the leftmost column and the lowest row of the die colour.
class FrameHost : public SteppingHost {
 public:
  struct Seen {
    int page, left, bottom;
    bool operator==(const Seen&) const = default;
  };
  void pump(PumpReason reason) override {
    SteppingHost::pump(reason);
    if (!watching) return;
    const Video& v = machine().video;
    if (v.generation() == generation_) return;
    generation_ = v.generation();
    const int16_t die = v.is_ega() ? 13 : 1;
    Seen s{graphics.active_page, 320, -1};
    for (int16_t y = 0; y < 200; ++y) {
      for (int16_t x = 0; x < 320; ++x) {
        if (get_pixel(x, y) != die) continue;
        s.left = std::min<int>(s.left, x);
        s.bottom = std::max<int>(s.bottom, y);
      }
    }
    if (s.bottom < 0) return;
    if (seen.empty() || !(seen.back() == s)) seen.push_back(s);
  }
  bool watching = false;
  std::vector<Seen> seen;

 private:
  uint64_t generation_ = 0;
};

class DicePathTest : public CrapsTest, public ::testing::WithParamInterface<int16_t> {
 protected:
  Host* host() override { return &frames_; }
  FrameHost frames_;
};

// Where the dice tumble, frame by frame. Each frame has the second die 10 pixels left of the
// first and its foot 7 rows lower, so the pair's left edge and lowest row are the second
// die's, whatever the pictures. EGA: the throw, 35 frames from left edge 275 and lowest row 40,
// 8 pixels left and 2 rows down a frame, drawn on page 1 and then on page 0 4 pixels further
// left and 1 row lower; the roll back, 17 frames from 7 and 114, 8 pixels right and 2 rows down
// a frame, on the pages alike. CGA: the one page, twice the frames at half the step and drop.
// A die with its left edge off the screen is not drawn, and its frame is not looked at.
TEST_P(DicePathTest, TheDiceTumbleAlongTheirPath) {
  start(GetParam());
  const bool ega = graphics.video_kind == VIDEO_EGA;
  struct Leg {
    int frames, left, bottom, direction;
  };
  const Leg legs[] = {{35, 275, 40, -1}, {17, 7, 114, 1}};
  const int factor = ega ? 1 : 2, step = ega ? 8 : 4, drop = ega ? 2 : 1;
  std::vector<FrameHost::Seen> expected;
  for (const Leg& leg : legs) {
    for (int k = 0; k < leg.frames * factor; ++k) {
      expected.push_back({1, leg.left + leg.direction * step * k, leg.bottom + drop * k});
      if (ega)
        expected.push_back({0, leg.left - 4 + leg.direction * step * k, leg.bottom + 1 + drop * k});
    }
  }
  frames_.watching = true;
  roll_dice();
  frames_.watching = false;

  ASSERT_EQ(frames_.seen.size(), expected.size());
  for (size_t n = 0; n < expected.size(); ++n) {
    const FrameHost::Seen& want = expected[n];
    if (!ega) frames_.seen[n].page = 1;  // CGA draws on its one page
    if (want.left < 0) continue;
    EXPECT_EQ(frames_.seen[n], want)
        << "frame " << n << ": page " << frames_.seen[n].page << " left " << frames_.seen[n].left
        << " bottom " << frames_.seen[n].bottom;
  }
}

INSTANTIATE_TEST_SUITE_P(VideoKinds, DicePathTest, ::testing::Values(VIDEO_EGA, VIDEO_CGA));

// The top-left corners of the pips of a value in the left square; the right square's lie 27
// pixels further right.
std::vector<std::pair<int16_t, int16_t>> pips_of(int16_t value) {
  std::vector<std::pair<int16_t, int16_t>> p;
  if (value % 2 == 1) p.push_back({142, 149});
  auto add = [&p](int16_t x, int16_t y) { p.emplace_back(x, y); };
  if (value > 1) add(134, 142), add(150, 156);
  if (value > 3) add(134, 156), add(150, 142);
  if (value == 6) add(134, 149), add(150, 149);
  return p;
}

class DrawDiceTest : public CrapsTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(DrawDiceTest, SquaresShowTheirPips) {
  start(GetParam());
  const bool ega = graphics.video_kind == VIDEO_EGA;
  const int16_t white = ega ? 15 : 3;
  const int16_t pip = ega ? 4 : 2;
  const std::vector<uint8_t> picture = solid_picture(5, 5, pip);
  std::copy(picture.begin(), picture.end(), table.pictures.pip_picture.begin());
  for (int16_t left = 1; left <= 6; ++left) {
    for (int16_t right = 1; right <= 6; ++right) {
      draw_dice(left, right);
      for (int square = 0; square < 2; ++square) {
        const int16_t value = square == 0 ? left : right;
        const int16_t shift = static_cast<int16_t>(27 * square);
        std::array<std::array<int16_t, 23>, 21> expected;
        for (auto& row : expected) row.fill(white);
        for (auto [px, py] : pips_of(value)) {
          for (int dy = 0; dy < 5; ++dy) {
            for (int dx = 0; dx < 5; ++dx) expected[py - 141 + dy][px - 133 + dx] = pip;
          }
        }
        for (int16_t y = 141; y <= 161; ++y) {
          for (int16_t x = 0; x < 23; ++x) {
            ASSERT_EQ(get_pixel(static_cast<int16_t>(133 + shift + x), y), expected[y - 141][x])
                << "left " << left << " right " << right << " at " << 133 + shift + x << "," << y;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(VideoKinds, DrawDiceTest, ::testing::Values(VIDEO_EGA, VIDEO_CGA));

TEST_F(CrapsTest, DrawDiceOneAndSixPutsOneAndSixPips) {
  const std::vector<uint8_t> picture = solid_picture(5, 5, 4);
  std::copy(picture.begin(), picture.end(), table.pictures.pip_picture.begin());
  draw_dice(1, 6);
  auto pip_at = [](int16_t x, int16_t y) {
    return get_pixel(x, y) == 4 && get_pixel(x + 4, y + 4) == 4;
  };
  EXPECT_TRUE(pip_at(142, 149));
  for (auto [x, y] : std::vector<std::pair<int16_t, int16_t>>{
           {161, 142}, {177, 156}, {161, 156}, {177, 142}, {161, 149}, {177, 149}}) {
    EXPECT_TRUE(pip_at(x, y)) << x << "," << y;
  }
  EXPECT_FALSE(pip_at(169, 149));
  EXPECT_FALSE(pip_at(134, 142));
}

// Chi-square of observed counts against equal expectations.
double chi_square(const std::vector<int>& counts) {
  double total = 0;
  for (int c : counts) total += c;
  const double expected = total / static_cast<double>(counts.size());
  double chi = 0;
  for (int c : counts) chi += (c - expected) * (c - expected) / expected;
  return chi;
}

TEST(FairDice, FacesAreUniform) {
  seed_random(4711);
  std::vector<int> faces(6, 0);
  std::vector<int> pairs(36, 0);
  for (int n = 0; n < 60000; ++n) {
    const int16_t first = fair_die();
    const int16_t second = fair_die();
    ASSERT_GE(first, 1);
    ASSERT_LE(first, 6);
    ASSERT_GE(second, 1);
    ASSERT_LE(second, 6);
    ++faces[first - 1];
    ++faces[second - 1];
    ++pairs[(first - 1) * 6 + (second - 1)];
  }
  // 5 and 35 degrees of freedom at p = 0.001.
  EXPECT_LT(chi_square(faces), 20.52);
  EXPECT_LT(chi_square(pairs), 66.62);
  // The weighting 1, 2, 3, 3, 2, 1 would be far off.
  EXPECT_GT(faces[0], 18000);
  EXPECT_GT(faces[5], 18000);
}

// Whole rolls: the roll word's dice, first die in the high byte, are uniform together.
class RollDiceTest : public CrapsTest {
 protected:
  Host* host() override { return &quick_; }
  SteppingHost quick_{20000};
};

TEST_F(RollDiceTest, RollWordsAreUniformOverTheThirtySixPairs) {
  seed_random(2024);
  std::vector<int> pairs(36, 0);
  std::vector<int> totals(13, 0);
  for (int n = 0; n < 2400; ++n) {
    const uint16_t word = static_cast<uint16_t>(roll_dice());
    const int first = word >> 8, second = word & 0xFF;
    ASSERT_GE(first, 1);
    ASSERT_LE(first, 6);
    ASSERT_GE(second, 1);
    ASSERT_LE(second, 6);
    ++pairs[(first - 1) * 6 + (second - 1)];
    ++totals[first + second];
  }
  EXPECT_LT(chi_square(pairs), 66.62);
  // A seven comes about 6 times in 36 (400 of 2400), not 28 in 144 (467).
  EXPECT_GT(totals[7], 345);
  EXPECT_LT(totals[7], 455);
}

}  // namespace
}  // namespace baize::test
