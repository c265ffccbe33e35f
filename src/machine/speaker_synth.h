// Turns the speaker's record of changes into sound: a band-limited square wave (no aliasing
// whistle at any pitch), where even an on-off pulse shorter than one audio buffer is heard as a
// click. Used by the SDL audio callback and by the WAV writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "machine/speaker.h"

namespace baize {

class SpeakerSynth {
 public:
  explicit SpeakerSynth(int sample_rate = 44100, uint64_t start_us = 0);

  int sample_rate() const { return rate_; }
  // Queues a change; changes must come in time order.
  void push(const SpeakerChange& change);
  // Renders the next n mono samples, advancing the synth's own clock by n / rate seconds and
  // applying every queued change at its own time.
  void render(int16_t* out, size_t n);
  // Machine time of the next sample to render.
  uint64_t time_us() const;
  // Moves the synth's clock (used by a real-time host that has fallen behind or run ahead).
  void set_time_us(uint64_t t);

 private:
  int rate_;
  uint64_t sample_index_ = 0;  // samples rendered since start_us_
  uint64_t start_us_;
  std::deque<SpeakerChange> queue_;
  bool sounding_ = false;
  double phase_ = 0.0;  // 0..1 within the square wave's period
  double freq_ = 0.0;
  double level_ = 0.0;  // smoothed output level, for the DC step of a pulse
  double dc_ = 0.0;
};

}  // namespace baize
