// SPDX-License-Identifier: MIT
// The sound's keys: F7 down and F8 up in steps of 10 % within 0..100 % (a volume key unmutes),
// F9 mutes and unmutes; each marks the sound changed (to be remembered) and says what it did.
#include "hosts/common/sound_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace baize {
namespace {

struct KeysCase {
  const char* what;
  int16_t volume;
  bool muted;
  std::vector<SoundKey> keys;
  int16_t volume_after;
  bool muted_after;
  const char* said;
};

TEST(SoundKeys, ChangeTheVolumeAndTheMuteAndSaySo) {
  using K = SoundKey;
  const KeysCase cases[] = {
      {"down from full", 100, false, {K::kVolumeDown}, 90, false, "volume 90%"},
      {"up at full stays", 100, false, {K::kVolumeUp}, 100, false, "volume 100%"},
      {"down at none stays", 0, false, {K::kVolumeDown}, 0, false, "volume 0%"},
      {"down to none", 20, false, {K::kVolumeDown, K::kVolumeDown}, 0, false, "volume 0%"},
      {"up from a given 35", 35, false, {K::kVolumeUp}, 45, false, "volume 45%"},
      {"down from 5 stops at none", 5, false, {K::kVolumeDown}, 0, false, "volume 0%"},
      {"mute", 60, false, {K::kMuteToggle}, 60, true, "sound muted (F9)"},
      {"unmute", 60, true, {K::kMuteToggle}, 60, false, "volume 60%"},
      {"a volume key unmutes", 60, true, {K::kVolumeUp}, 70, false, "volume 70%"},
  };
  for (const KeysCase& c : cases) {
    PortOptions port;
    port.volume = c.volume;
    port.muted = c.muted;
    std::string said;
    for (SoundKey k : c.keys) said = apply_sound_key(port, k);
    EXPECT_EQ(port.volume, c.volume_after) << c.what;
    EXPECT_EQ(port.muted, c.muted_after) << c.what;
    EXPECT_TRUE(port.sound_changed) << c.what;
    EXPECT_EQ(said, c.said) << c.what;
  }
}

TEST(SoundKeys, TheGainIsTheVolumeAsAFractionAndNoneWhileMuted) {
  PortOptions port;
  EXPECT_DOUBLE_EQ(sound_gain(port), 1.0);  // full volume at the start
  port.volume = 30;
  EXPECT_DOUBLE_EQ(sound_gain(port), 0.3);
  port.muted = true;
  EXPECT_DOUBLE_EQ(sound_gain(port), 0.0);
}

}  // namespace
}  // namespace baize
