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

TEST_F(SpeakerOutputTest, AClickAfterALongSilenceIsOnTimeAndWhole) {
  std::string error;
  ASSERT_TRUE(out.open(AudioLatency::kTargetUs, error)) << error;  // the sound clock starts at 0
  // Holding the device keeps its own thread out: this test plays the sound itself.
  SDL_LockAudioDevice(out.device_id());
  std::vector<int16_t> samples(SpeakerOutput::kRate * 6 / 5);  // 1.2 s of silence played
  out.fill(samples.data(), samples.size());
  out.feed({}, 1'240'000);
  EXPECT_TRUE(out.parked());
  // 100 ms later a click: on for a millisecond. Sound stays the usual latency behind it.
  const uint64_t t = 1'340'000;
  out.feed({SpeakerChange{t, true, 1193}, SpeakerChange{t + 1000, false, 1193}}, t);
  EXPECT_FALSE(out.parked());
  std::vector<int16_t> click(SpeakerOutput::kRate / 10);
  out.fill(click.data(), click.size());
  SDL_UnlockAudioDevice(out.device_id());
  const auto loud = [](int16_t s) { return std::abs(s) > 1000; };
  const auto first = std::find_if(click.begin(), click.end(), loud) - click.begin();
  const long at_latency =
      static_cast<long>(AudioLatency::kTargetUs * SpeakerOutput::kRate / 1000000);
  EXPECT_NEAR(first, at_latency, 2);
  // Whole: at least the shortest pulse the synthesiser renders, at full strength.
  const auto loud_samples = std::count_if(click.begin(), click.end(), loud);
  EXPECT_GE(loud_samples,
            static_cast<long>(SpeakerSynth::kMinPulseUs * SpeakerOutput::kRate / 1000000) - 2);
  EXPECT_GT(*std::max_element(click.begin(), click.end()), 4000);
}

TEST_F(SpeakerOutputTest, StaysAwakeWhileTheSpeakerSounds) {
  std::string error;
  ASSERT_TRUE(out.open(0, error)) << error;
  SDL_LockAudioDevice(out.device_id());
  out.feed({SpeakerChange{0, true, 1193}}, 0);
  std::vector<int16_t> samples(SpeakerOutput::kRate * 2);  // two seconds of the tone
  out.fill(samples.data(), samples.size());
  out.feed({}, 2'000'000);
  EXPECT_FALSE(out.parked());
  SDL_UnlockAudioDevice(out.device_id());
}

// A sound server is asked for a few buffers of its own (25 ms), unless the user chose otherwise.
TEST(SpeakerOutputStart, AsksASoundServerForBuffersInHand) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const char* chosen : {static_cast<const char*>(nullptr), "80"}) {
    if (chosen) {
      setenv("PULSE_LATENCY_MSEC", chosen, 1);
    } else {
      unsetenv("PULSE_LATENCY_MSEC");
    }
    ASSERT_EQ(SpeakerOutput::start_audio(), 0) << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const char* v = std::getenv("PULSE_LATENCY_MSEC");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, chosen ? chosen : "25");
  }
  unsetenv("PULSE_LATENCY_MSEC");
}

}  // namespace
}  // namespace baize
