#include "hosts/sdl/sdl_audio.h"

#include <algorithm>
#include <cstdlib>

namespace baize {

std::optional<uint64_t> audio_resync_time(uint64_t synth_us, uint64_t now_us) {
  const uint64_t target = now_us > AudioLatency::kTargetUs ? now_us - AudioLatency::kTargetUs : 0;
  const bool too_close = synth_us + AudioLatency::kMinUs > now_us && target > 0;
  const bool too_far = synth_us + AudioLatency::kMaxUs < now_us;
  if (too_close || too_far) return target;
  return std::nullopt;
}

int SpeakerOutput::start_audio() {
  // Read by the PulseAudio client library when the device's stream is made; set before any
  // audio thread runs.
  setenv("PULSE_LATENCY_MSEC", std::to_string(kServerBufferMs).c_str(), 0);
  return SDL_InitSubSystem(SDL_INIT_AUDIO);
}

bool SpeakerOutput::open(uint64_t now_us, std::string& error) {
  close();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    synth_ = SpeakerSynth(kRate,
                          now_us > AudioLatency::kTargetUs ? now_us - AudioLatency::kTargetUs : 0);
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &SpeakerOutput::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device wants, so the callback always
  // renders 16-bit mono at 44.1 kHz.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    return false;
  }
  parked_ = false;
  sounding_ = false;
  last_change_us_ = now_us;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SpeakerOutput::close() {
  if (device_ != 0) {
    unpark();
    SDL_CloseAudioDevice(device_);  // waits for a running callback to return
    device_ = 0;
  }
}

void SpeakerOutput::park() {
  if (parked_ || device_ == 0) return;
  SDL_PauseAudioDevice(device_, 1);
  // A paused device's thread still wakes at every buffer to hand silence over; holding the
  // device's lock keeps it asleep until the lock is let go.
  SDL_LockAudioDevice(device_);
  parked_ = true;
}

void SpeakerOutput::unpark() {
  if (!parked_) return;
  SDL_PauseAudioDevice(device_, 0);
  SDL_UnlockAudioDevice(device_);
  parked_ = false;
}

void SpeakerOutput::feed(const std::vector<SpeakerChange>& changes, uint64_t now_us) {
  if (device_ == 0) return;
  if (parked_) {
    if (changes.empty()) return;
    {
      // The device is held, so the sound thread is not in the synth. The clock stood still
      // while parked: put it the usual latency behind, and never after the first change, so
      // that a click after a long silence is heard on time and whole.
      std::lock_guard<std::mutex> lock(mutex_);
      const uint64_t target =
          now_us > AudioLatency::kTargetUs ? now_us - AudioLatency::kTargetUs : 0;
      synth_.set_time_us(std::min(target, changes.front().t_us));
      for (const SpeakerChange& c : changes) synth_.push(c);
    }
    sounding_ = changes.back().sounding;
    last_change_us_ = changes.back().t_us;
    unpark();
    return;
  }
  bool quiet = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto t = audio_resync_time(synth_.time_us(), now_us)) {
      synth_.set_time_us(*t);
      ++resyncs_;
    }
    for (const SpeakerChange& c : changes) synth_.push(c);
    if (!changes.empty()) {
      sounding_ = changes.back().sounding;
      last_change_us_ = changes.back().t_us;
    }
    quiet = !sounding_ && synth_.time_us() >= last_change_us_ + kParkAfterUs;
  }
  if (quiet) park();
}

void SpeakerOutput::fill(int16_t* out, size_t n) {
  std::lock_guard<std::mutex> lock(mutex_);
  synth_.render(out, n);
}

void SpeakerOutput::callback(void* self, Uint8* stream, int len) {
  static_cast<SpeakerOutput*>(self)->fill(reinterpret_cast<int16_t*>(stream),
                                          static_cast<size_t>(len) / 2);
}

}  // namespace baize
