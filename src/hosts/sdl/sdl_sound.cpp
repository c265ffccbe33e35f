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

}  // namespace baize
