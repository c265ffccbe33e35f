// SPDX-License-Identifier: MIT
// The player's control of the sound in the window and the page: F7 turns the volume down, F8
// up (in steps of 10 %, within 0..100 %), F9 mutes and unmutes. The keys are the hosts' own
// (the game has no use for them) and change the machine's port options; the hosts scale the
// speaker's samples by sound_gain and park the sound device while the sound is muted.
#pragma once

#include <cstdint>
#include <string>

#include "machine/machine.h"

namespace baize {

enum class SoundKey { kVolumeDown, kVolumeUp, kMuteToggle };

inline constexpr int16_t kVolumeStep = 10;

// Applies the key to `port` (a volume key also unmutes) and marks the sound changed, so that
// the volume is remembered; returns what the host shows for a moment ("volume 60%", "sound
// muted").
std::string apply_sound_key(PortOptions& port, SoundKey key);

// The factor the speaker's samples are scaled by: the volume as a fraction, 0 while muted.
double sound_gain(const PortOptions& port);

}  // namespace baize
