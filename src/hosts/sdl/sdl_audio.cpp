#include "hosts/sdl/sdl_audio.h"

namespace baize {

std::optional<uint64_t> audio_resync_time(uint64_t synth_us, uint64_t now_us) {
  const uint64_t target = now_us > AudioLatency::kTargetUs ? now_us - AudioLatency::kTargetUs : 0;
  const bool too_close = synth_us + AudioLatency::kMinUs > now_us && target > 0;
  const bool too_far = synth_us + AudioLatency::kMaxUs < now_us;
  if (too_close || too_far) return target;
  return std::nullopt;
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
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SpeakerOutput::close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback to return
    device_ = 0;
  }
}

void SpeakerOutput::feed(const std::vector<SpeakerChange>& changes, uint64_t now_us) {
  if (device_ == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto t = audio_resync_time(synth_.time_us(), now_us)) {
    synth_.set_time_us(*t);
    ++resyncs_;
  }
  for (const SpeakerChange& c : changes) synth_.push(c);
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
