// SPDX-License-Identifier: MIT
// The speaker synthesiser: pitch, timing within a sample, clicks, silence and band-limiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "hosts/common/sound_keys.h"
#include "hosts/common/speaker_synth.h"

namespace baize {
namespace {

constexpr int kRate = 44100;

std::vector<int16_t> render(const std::vector<SpeakerChange>& changes, size_t samples,
                            int rate = kRate) {
  SpeakerSynth synth(rate, 0);
  for (const SpeakerChange& c : changes) synth.push(c);
  std::vector<int16_t> out(samples);
  synth.render(out.data(), out.size());
  return out;
}

// Frequency from the rising zero crossings between samples [from, to), interpolated.
double measured_hz(const std::vector<int16_t>& s, size_t from, size_t to, int rate = kRate) {
  std::vector<double> rises;
  for (size_t i = from + 1; i < to; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      const double frac = -static_cast<double>(s[i - 1]) / (s[i] - s[i - 1]);
      rises.push_back(static_cast<double>(i - 1) + frac);
    }
  }
  if (rises.size() < 2) return 0.0;
  return (rises.size() - 1) * static_cast<double>(rate) / (rises.back() - rises.front());
}

int peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int p = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(int{s[i]}));
  return p;
}

struct ToneCase {
  uint16_t divisor;
  double hz;
};

class SteadyTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(SteadyTone, ZeroCrossingsGiveTheChannelFrequency) {
  const ToneCase tc = GetParam();
  const auto s = render({{0, true, tc.divisor}}, kRate * 2);
  // Skip the first half second, where the offset filter settles.
  EXPECT_NEAR(measured_hz(s, kRate / 2, s.size()), tc.hz, tc.hz * 0.001);
  EXPECT_GT(peak(s), 4000);
  EXPECT_LT(peak(s), 20000);  // moderate: far from clipping
}

INSTANTIATE_TEST_SUITE_P(Divisors, SteadyTone,
                         ::testing::Values(ToneCase{19560, 1193182.0 / 19560},  // the beep
                                           ToneCase{2711, 1193182.0 / 2711},    // 440 Hz
                                           ToneCase{1193, 1193182.0 / 1193},    // 1 kHz
                                           ToneCase{0, 1193182.0 / 65536}));    // 0 is 65,536

// The player's volume scales the square wave's peak (8,000 at full volume) in proportion;
// muted, nothing is heard whatever the volume.
TEST(SpeakerSynth, TheVolumeScalesTheSamples) {
  struct VolumeCase {
    int16_t volume;
    bool muted;
    int peak;
  };
  const VolumeCase cases[] = {
      {100, false, 8000}, {50, false, 4000}, {10, false, 800}, {0, false, 0}, {100, true, 0},
  };
  for (const VolumeCase& c : cases) {
    PortOptions port;
    port.volume = c.volume;
    port.muted = c.muted;
    SpeakerSynth synth(kRate, 0);
    synth.set_gain(sound_gain(port));
    synth.push(SpeakerChange{0, true, 2712});  // 440 Hz
    std::vector<int16_t> out(kRate / 2);
    synth.render(out.data(), out.size());
    // The high-pass lets the flat tops droop a little: within 2 % of the peak.
    const int measured = peak(out, kRate / 4, kRate / 2);
    EXPECT_NEAR(measured, c.peak, c.peak / 50 + 1) << "volume " << c.volume;
  }
}

TEST(SpeakerSynth, SilenceIsExactlyZero) {
  const auto none = render({}, kRate);
  EXPECT_EQ(peak(none), 0);
  // After a tone stops, the output settles back to exactly 0.
  const auto after = render({{0, true, 1193}, {100000, false, 1193}}, kRate * 3);
  EXPECT_GT(peak(after, 0, kRate / 10), 4000);
  EXPECT_EQ(peak(after, kRate * 2, after.size()), 0);
}

TEST(SpeakerSynth, ShortPulsesAreStillClicks) {
  // A 1 ms pulse, and a tone switched on and off at the same moment.
  for (uint64_t length : {uint64_t{1000}, uint64_t{0}}) {
    const auto s = render({{10000, true, 19560}, {10000 + length, false, 19560}}, kRate / 10);
    EXPECT_GT(peak(s), 4000) << "pulse of " << length << " us";
    // The click is short: nothing much is left 20 ms later.
    EXPECT_LT(peak(s, kRate * 35 / 1000, s.size()), 1000) << "pulse of " << length << " us";
  }
}

TEST(SpeakerSynth, PitchChangesAtItsOwnTime) {
  // 1 kHz for half a second, then 500 Hz without stopping.
  const auto s = render({{0, true, 1193}, {500000, true, 2386}}, kRate);
  EXPECT_NEAR(measured_hz(s, kRate / 10, kRate / 2 - 10), 1193182.0 / 1193, 1.0);
  EXPECT_NEAR(measured_hz(s, kRate / 2 + 100, s.size()), 1193182.0 / 2386, 1.0);
}

TEST(SpeakerSynth, ChangesLandBetweenSamples) {
  // Starting 10 us later (less than half a sample) shifts the wave, not whole samples.
  const auto a = render({{10000, true, 1193}}, 2000);
  const auto b = render({{10010, true, 1193}}, 2000);
  EXPECT_NE(a, b);
  auto first_nonzero = [](const std::vector<int16_t>& s) {
    return std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; }) - s.begin();
  };
  EXPECT_EQ(first_nonzero(a), first_nonzero(b));
  // 10,000 us is sample 441; the rise begins there (one sample of kernel delay at most).
  EXPECT_GE(first_nonzero(a), 441);
  EXPECT_LE(first_nonzero(a), 443);
}

TEST(SpeakerSynth, RenderingInPiecesGivesTheSameSamples) {
  const std::vector<SpeakerChange> changes = {{1000, true, 1193},
                                              {23456, true, 4000},
                                              {50000, false, 4000},
                                              {70001, true, 19560},
                                              {71000, false, 19560}};
  const auto whole = render(changes, 8000);
  SpeakerSynth synth(kRate, 0);
  for (const SpeakerChange& c : changes) synth.push(c);
  std::vector<int16_t> pieces;
  for (size_t n : {1, 7, 512, 3000, 13, 4467}) {
    std::vector<int16_t> part(n);
    synth.render(part.data(), n);
    pieces.insert(pieces.end(), part.begin(), part.end());
  }
  EXPECT_EQ(pieces, whole);
  EXPECT_EQ(synth.time_us(), uint64_t{8000} * 1000000 / kRate);
}

// Power of the rendered signal at one frequency (a single DFT bin with a Hann window).
double power_at(const std::vector<int16_t>& s, double hz, int rate = kRate) {
  std::complex<double> acc = 0;
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1));
    acc += w * s[i] * std::polar(1.0, -2 * std::numbers::pi * hz * i / rate);
  }
  return std::norm(acc);
}

TEST(SpeakerSynth, HighTonesHaveLittleAliasing) {
  // 1,193,182 / 398 = 2,998 Hz. Odd harmonics above 22,050 Hz fold back to frequencies that are
  // not harmonics; a naive square wave puts strong tones there.
  const double f = 1193182.0 / 398;
  auto s = render({{0, true, 398}}, kRate);
  s.erase(s.begin(), s.begin() + kRate / 2);
  const double fundamental = power_at(s, f);
  double worst_alias = 0;
  for (int h = 9; h <= 29; h += 2) {
    double a = std::fmod(h * f, kRate);
    if (a > kRate / 2.0) a = kRate - a;
    worst_alias = std::max(worst_alias, power_at(s, a));
  }
  const double db = 10 * std::log10(worst_alias / fundamental);
  EXPECT_LT(db, -28.0) << "strongest alias " << db << " dB below the fundamental";
}

TEST(SpeakerSynth, InaudiblePitchesAreSilent) {
  const auto s = render({{0, true, 20}}, kRate / 10);  // about 60 kHz
  EXPECT_EQ(peak(s), 0);
}

}  // namespace
}  // namespace baize
