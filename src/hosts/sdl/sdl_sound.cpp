// SPDX-License-Identifier: MIT
#include "hosts/sdl/sdl_sound.h"

#include <SDL.h>

#include <cstdio>

namespace baize {

void SdlSound::open(uint64_t now_us, const std::string& title) {
  std::string why;
  if (SpeakerOutput::start_audio() != 0) {
    why = SDL_GetError();
  } else if (!out_.open(now_us, why)) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (!out_.is_open()) {
    std::fprintf(stderr, "%s: no sound (cannot open an audio device: %s)\n", title.c_str(),
                 why.c_str());
  }
}

void SdlSound::feed(const std::vector<SpeakerChange>& changes, uint64_t now_us) {
  if (!changes.empty()) last_ = changes.back();
  if (muted_) {
    out_.feed({}, now_us);  // the clock kept, nothing to play: the device parks
    return;
  }
  out_.feed(changes, now_us);
}

void SdlSound::set_sound(double gain, bool muted, uint64_t now_us) {
  out_.set_gain(gain);
  if (muted == muted_) return;
  muted_ = muted;
  if (!last_.sounding) return;
  // The tone that sounds stops at the mute and starts again at the unmute.
  out_.feed({SpeakerChange{now_us, !muted, last_.divisor}}, now_us);
}

}  // namespace baize
