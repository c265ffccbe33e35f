// SPDX-License-Identifier: MIT
// The speaker on SDL's dummy sound device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_sound.h"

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

// A click just after the device was parked: the device still holds the silence it rendered
// before (what the server is asked to hold, 20 ms, less the 5 ms played since), and the click
// is rendered after that, so the clock is put that much nearer the program: the click starts
// 28 - 15 = 13 ms into what is rendered, and is heard 28 ms after its time as always.
TEST_F(SpeakerOutputTest, AClickJustAfterParkingIsRenderedBehindWhatTheDeviceHolds) {
  setenv("PULSE_LATENCY_MSEC", "20", 1);
  std::string error;
  ASSERT_TRUE(out.open(28'000, error)) << error;  // the sound clock starts at 0
  unsetenv("PULSE_LATENCY_MSEC");
  SDL_LockAudioDevice(out.device_id());
  std::vector<int16_t> samples(SpeakerOutput::kRate * 6 / 5);  // 1.2 s of silence played
  out.fill(samples.data(), samples.size());
  out.feed({}, 1'240'000);
  ASSERT_TRUE(out.parked());
  const uint64_t t = 1'245'000;
  out.feed({SpeakerChange{t, true, 1193}, SpeakerChange{t + 1000, false, 1193}}, t);
  std::vector<int16_t> click(SpeakerOutput::kRate / 10);
  out.fill(click.data(), click.size());
  SDL_UnlockAudioDevice(out.device_id());
  const auto first =
      std::find_if(click.begin(), click.end(), [](int16_t s) { return std::abs(s) > 1000; }) -
      click.begin();
  EXPECT_NEAR(first, 13 * 441 / 10, 2);
}

// The loud stretches of a rendering: (first sample, length in samples) of each, split by 5 ms of
// quiet.
std::vector<std::pair<long, long>> loud_stretches(const std::vector<int16_t>& s) {
  std::vector<std::pair<long, long>> out;
  long last = -1000000;
  for (long i = 0; i < static_cast<long>(s.size()); ++i) {
    if (std::abs(s[static_cast<size_t>(i)]) <= 1000) continue;
    if (i - last > SpeakerOutput::kRate / 200) out.push_back({i, 0});
    out.back().second = i - out.back().first + 1;
    last = i;
  }
  return out;
}

// A click after a silence is rendered no more than 28 ms behind the program, so that it
// reaches the sink within 30 ms of the change (the server's buffer has played out meanwhile).
TEST_F(SpeakerOutputTest, AClickAfterASilenceIsRenderedSoonAfterTheChange) {
  std::string error;
  ASSERT_TRUE(out.open(0, error)) << error;
  SDL_LockAudioDevice(out.device_id());
  std::vector<int16_t> silence(SpeakerOutput::kRate * 6 / 5);
  out.fill(silence.data(), silence.size());
  out.feed({}, 1'300'000);
  ASSERT_TRUE(out.parked());
  const uint64_t t = 1'400'000;
  out.feed({SpeakerChange{t, true, 1193}, SpeakerChange{t + 5000, false, 1193}}, t);
  std::vector<int16_t> click(SpeakerOutput::kRate / 10);  // from 100 ms after the silence
  out.fill(click.data(), click.size());
  SDL_UnlockAudioDevice(out.device_id());
  const auto stretches = loud_stretches(click);
  ASSERT_EQ(stretches.size(), 1u);
  // The rendering starts at the machine time it was put back to, the click's own time at most.
  // (Its first loud sample comes a sample or two into the band-limited edge.)
  EXPECT_LE(stretches[0].first, 28 * SpeakerOutput::kRate / 1000 + 2);
}

// A beep of 10 ms between two pumps, handed over only after the sound of its time has been
// rendered (the program was held up for 90 ms after the beep began): it is played late, but
// whole.
TEST_F(SpeakerOutputTest, ABeepHandedOverLateIsHeardWhole) {
  std::string error;
  ASSERT_TRUE(out.open(0, error)) << error;
  SDL_LockAudioDevice(out.device_id());
  const uint64_t t = 50'000;
  out.feed({SpeakerChange{t, true, 1193}}, t);  // wakes nothing: the device was never parked
  out.feed({SpeakerChange{t + 2000, false, 1193}}, t + 2000);
  // The sound is rendered on to machine time 200 ms, past the beep's time.
  std::vector<int16_t> ahead(SpeakerOutput::kRate / 5);
  out.fill(ahead.data(), ahead.size());
  const uint64_t on = 120'000;
  out.feed({SpeakerChange{on, true, 1193}, SpeakerChange{on + 10'000, false, 1193}}, on + 90'000);
  std::vector<int16_t> after(SpeakerOutput::kRate / 10);
  out.fill(after.data(), after.size());
  SDL_UnlockAudioDevice(out.device_id());
  const auto stretches = loud_stretches(after);
  ASSERT_EQ(stretches.size(), 1u) << "the beep was not heard";
  // 441 samples of a 1,000 Hz square wave: loud from its first edge to its last.
  EXPECT_NEAR(stretches[0].second, 441, 25);
  EXPECT_EQ(out.figures().late_pumps, 1u);
}

// More changes at once than the queue to the sound thread holds (a flood while the device
// stalled): none is lost; the last one, the speaker switched off, is played.
TEST_F(SpeakerOutputTest, AFloodOfChangesIsAllPlayed) {
  std::string error;
  ASSERT_TRUE(out.open(0, error)) << error;
  SDL_LockAudioDevice(out.device_id());
  std::vector<SpeakerChange> flood;
  const uint64_t t0 = 100'000;
  const size_t n = SoundCueQueue::kCapacity * 2 + 7;
  for (size_t i = 0; i < n; ++i) {
    // A tone whose pitch moves every 10 microseconds, off at the end.
    flood.push_back(SpeakerChange{t0 + i * 10, true, static_cast<uint16_t>(1193 + i % 50)});
  }
  const uint64_t off = t0 + n * 10;
  flood.push_back(SpeakerChange{off, false, 1193});
  out.feed(flood, off);
  std::vector<int16_t> samples(SpeakerOutput::kRate / 10);
  int loud = 0;
  for (int pump = 0; pump < 10; ++pump) {
    out.fill(samples.data(), samples.size());
    loud += static_cast<int>(std::count_if(samples.begin(), samples.end(),
                                           [](int16_t s) { return std::abs(s) > 1000; }));
    out.feed({}, off + 1000 * static_cast<uint64_t>(pump));
  }
  // The flood sounded (82 ms of tone), and then the switch-off was played: silence.
  EXPECT_GT(loud, SpeakerOutput::kRate / 20);
  out.fill(samples.data(), samples.size());
  SDL_UnlockAudioDevice(out.device_id());
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; }));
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

// A sound server is asked for buffers of its own (20 ms), unless the user chose otherwise.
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
    EXPECT_STREQ(v, chosen ? chosen : "20");
  }
  unsetenv("PULSE_LATENCY_MSEC");
}

}  // namespace
}  // namespace baize

namespace baize {
namespace {

// Muted (F9), the speaker's changes are not handed to the device: once what it had has played
// out it parks, and no change wakes it while muted; unmuted, the tone that sounds is heard.
TEST_F(SpeakerOutputTest, MutedTheDeviceParksAndStaysParked) {
  SdlSound sound;
  sound.open(0, "test");
  ASSERT_TRUE(sound.is_open());
  SpeakerOutput& device = sound.output();
  SDL_LockAudioDevice(device.device_id());                     // this test plays the sound itself
  sound.feed({SpeakerChange{0, true, 1193}}, 0);               // a tone that goes on
  sound.set_sound(1.0, true, 100'000);                         // muted 100 ms in
  std::vector<int16_t> samples(SpeakerOutput::kRate * 6 / 5);  // 1.2 s played
  device.fill(samples.data(), samples.size());
  // The tone was heard up to the mute, and not after it.
  const size_t at_mute = SpeakerOutput::kRate / 10 + SpeakerOutput::kRate / 20;
  EXPECT_GT(*std::max_element(samples.begin(), samples.begin() + SpeakerOutput::kRate / 20), 4000);
  EXPECT_LT(
      *std::max_element(samples.begin() + static_cast<std::ptrdiff_t>(at_mute), samples.end()),
      100);
  sound.feed({}, 1'240'000);
  EXPECT_TRUE(device.parked());
  // The game plays on: its tones do not wake the device.
  sound.feed({SpeakerChange{1'300'000, true, 1193}, SpeakerChange{1'301'000, false, 1193}},
             1'300'000);
  sound.feed({SpeakerChange{1'400'000, true, 2000}}, 1'400'000);
  EXPECT_TRUE(device.parked());
  EXPECT_FALSE(sound.playing());
  // Unmuted, the tone that sounds (the last change) is handed over and the device wakes.
  sound.set_sound(1.0, false, 1'500'000);
  EXPECT_FALSE(device.parked());
  EXPECT_TRUE(sound.playing());
  SDL_UnlockAudioDevice(device.device_id());
  sound.close();
}

}  // namespace
}  // namespace baize
