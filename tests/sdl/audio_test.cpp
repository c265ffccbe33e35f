// The speaker on SDL's dummy sound device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_audio.h"

namespace baize {
namespace {

class SpeakerOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  }
  void TearDown() override {
    out.close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SpeakerOutput out;
};

TEST_F(SpeakerOutputTest, AToneHandedOverIsHeard) {
  std::string error;
  const uint64_t now = 1'000'000;
  ASSERT_TRUE(out.open(now, error)) << error;
  // A 1,000 Hz tone that starts now; the sound runs a little behind, so it is still to come.
  out.feed({SpeakerChange{now, true, 1193}}, now);
  std::vector<int16_t> samples(SpeakerOutput::kRate / 5);  // 200 ms
  out.fill(samples.data(), samples.size());
  const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
  EXPECT_GT(*hi, 4000);
  EXPECT_LT(*lo, -4000);
  EXPECT_EQ(out.resyncs(), 0u);
}

TEST_F(SpeakerOutputTest, SilenceUntilTheSpeakerSounds) {
  std::string error;
  ASSERT_TRUE(out.open(500'000, error)) << error;
  out.feed({}, 500'000);
  std::vector<int16_t> samples(2048, 1);
  out.fill(samples.data(), samples.size());
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(SpeakerOutputTest, FallingFarBehindPutsTheSoundBackInStep) {
  std::string error;
  ASSERT_TRUE(out.open(0, error)) << error;
  out.feed({}, 10'000'000);  // the program ran ten seconds on without the sound
  EXPECT_EQ(out.resyncs(), 1u);
  out.feed({}, 10'001'000);
  EXPECT_EQ(out.resyncs(), 1u);
}

}  // namespace
}  // namespace baize
