// SPDX-License-Identifier: MIT
#include "hosts/common/sound_keys.h"

#include <algorithm>

namespace baize {

// Applies a sound key to the port options and turns those options into the gain for the samples.
// Every key sets sound_changed, even volume up at 100.
std::string apply_sound_key(PortOptions& port, SoundKey key) {
  switch (key) {
    case SoundKey::kVolumeDown:
    case SoundKey::kVolumeUp: {
      const int step = key == SoundKey::kVolumeUp ? kVolumeStep : -kVolumeStep;
      // Clamped before narrowing: 95 plus a step gives 100.
      port.volume = static_cast<int16_t>(std::clamp(port.volume + step, 0, 100));
      port.muted = false;
      break;
    }
    case SoundKey::kMuteToggle:
      port.muted = !port.muted;
      break;
  }
  port.sound_changed = true;
  if (port.muted) return "sound muted (F9)";
  return "volume " + std::to_string(port.volume) + "%";
}

double sound_gain(const PortOptions& port) {
  if (port.muted) return 0.0;
  return std::clamp(static_cast<int>(port.volume), 0, 100) / 100.0;
}

}  // namespace baize
