// SPDX-License-Identifier: MIT
// The speaker on the desktop's sound device: an SDL audio callback renders the square wave with
// SpeakerSynth a fixed latency behind machine time; the game's thread hands over the speaker's
// changes through a queue the callback reads without ever waiting for the game's thread.
//
// While the speaker stays silent the device is paused and its thread parked on the device's
// lock, so the process has no thread waking at every buffer; the next change wakes it with the
// sound clock put back the usual latency behind the change.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/speaker_synth.h"
#include "machine/speaker.h"

namespace baize {

// How far the sound runs behind machine time, and how far it may wander before it is put back.
// A change is heard when the device's thread renders the buffer holding its time, and that
// buffer then waits behind what the sound server holds and the buffer being handed to it; the
// change must have been handed over by then (checked below).
struct AudioLatency {
  // (BAIZE_SOUND_LAG_MS replaces it, for measuring another latency against a sound server.)
  static constexpr uint64_t kTargetUs = 28000;
  // Rendering reaching closer to the program than this, changes would come after their time.
  static constexpr uint64_t kMinUs = 0;
  static constexpr uint64_t kMaxUs = 150000;  // further than this and sound lags the picture
};

// The synth clock the sound should be moved to, or nothing while it is within bounds:
// synth_us is the time of the next sample to be rendered, now_us the program's time, ahead_us
// how much sound a running device holds rendered and not yet heard. Rendering that has caught
// up with the program is put back so that what the device renders next, heard after what it
// holds, is heard the target latency after its time: the target latency less ahead_us behind
// the program. Rendering far behind (the device stalled, so what it held has played out) is
// put back the target latency behind.
std::optional<uint64_t> audio_resync_time(uint64_t synth_us, uint64_t now_us,
                                          uint64_t ahead_us = 0);

// What the game's thread hands the sound thread, in order: a change of the speaker, the start
// of one pump's changes, or the sound clock set anew.
struct SoundCue {
  enum Kind : uint8_t { kChange, kBatch, kClock };
  uint64_t t_us = 0;
  Kind kind = kChange;
  bool sounding = false;
  uint16_t divisor = 0;
};

// A single-producer single-consumer queue of cues: the game's thread appends whole pumps'
// worth, the sound thread takes them, and neither ever waits for the other.
class SoundCueQueue {
 public:
  static constexpr size_t kCapacity = 4096;
  // Appends all of them, or none when there is no room for all.
  bool push_all(const SoundCue* cues, size_t n);
  bool pop(SoundCue& out);
  size_t size() const;

 private:
  std::array<SoundCue, kCapacity> cues_{};
  std::atomic<size_t> head_{0};  // next to take (the sound thread's)
  std::atomic<size_t> tail_{0};  // next to fill (the game thread's)
};

class SpeakerOutput {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kBufferSamples = 64;  // about 1.5 ms
  static constexpr uint64_t kBufferUs = uint64_t{kBufferSamples} * 1000000 / kRate;
  // What a PulseAudio server (or PipeWire's) is asked to hold. Left to itself SDL asks it for
  // one buffer, so the device may only hand the next one over once the server has run empty:
  // on a busy machine it then runs dry, and the tone breaks off each time. With a few buffers
  // in hand it does not.
  static constexpr int kServerBufferMs = 20;

  // Starts SDL's audio subsystem (SDL_InitSubSystem's result), asking a PulseAudio server for
  // kServerBufferMs of buffering unless the user chose it (PULSE_LATENCY_MSEC).
  static int start_audio();

  // The clock the sound thread reads, in microseconds (a steady clock unless a test gives one).
  using ClockFn = uint64_t (*)();
  explicit SpeakerOutput(ClockFn clock = nullptr);
  ~SpeakerOutput() { close(); }
  SpeakerOutput(const SpeakerOutput&) = delete;
  SpeakerOutput& operator=(const SpeakerOutput&) = delete;

  // Opens the default output device (the audio subsystem must be up); false with SDL's reason.
  bool open(uint64_t now_us, std::string& error);
  void close();
  bool is_open() const { return device_ != 0; }

  // How long everything handed over must have been played out, in silence, before the device
  // is parked.
  static constexpr uint64_t kParkAfterUs = 1000000;

  // Hands the changes to the sound thread and keeps its clock near the wanted latency; parks
  // the device after a silence and wakes it for the next change.
  void feed(const std::vector<SpeakerChange>& changes, uint64_t now_us);
  uint64_t resyncs() const { return resyncs_; }
  // How much sound the device holds rendered ahead of what is heard while it runs: what the
  // sound server is asked to hold (PULSE_LATENCY_MSEC as the device was opened).
  uint64_t device_ahead_us() const { return ahead_us_; }
  // Whether the device is parked (paused, its thread held) for the silence.
  bool parked() const { return parked_; }
  // Whether anything handed over is still to be played (the device must keep running).
  bool playing() const { return is_open() && !parked_; }
  SDL_AudioDeviceID device_id() const { return device_; }
  // What the device's callback does: the next n samples of the speaker.
  void fill(int16_t* out, size_t n);
  // The player's volume (0..1), applied by the sound thread from its next buffer.
  void set_gain(double gain) { gain_.store(gain, std::memory_order_relaxed); }

  // What the sound thread saw, for the figures.
  struct Figures {
    uint64_t late_pumps = 0;       // pumps whose changes came after their time had been rendered
    uint64_t late_max_us = 0;      // the latest of them
    int64_t headroom_min_us = 0;   // the least the rendering stayed behind the program's time
    uint64_t buffers = 0;          // buffers rendered since the figures were last reset
    uint64_t handover_max_us = 0;  // the longest from a change to the pump handing it over
  };
  Figures figures() const;
  void reset_figures();
  // The figures as one line, with the sound thread's clock at machine time 0 (a steady clock:
  // CLOCK_MONOTONIC on Linux), so that a recording timed on that clock can be placed against
  // the program's own times. Written on closing to the file BAIZE_SOUND_FIGURES names, if set.
  std::string figures_line() const;

 private:
  static void callback(void* self, Uint8* stream, int len);
  void park();
  void unpark();
  void hand_over(std::vector<SoundCue>&& cues);
  uint64_t clock_now() const;

  ClockFn clock_;
  SDL_AudioDeviceID device_ = 0;
  bool parked_ = false;
  uint64_t resyncs_ = 0;

  // The game thread's own.
  bool sounding_ = false;          // what the last change handed over does
  uint64_t last_change_us_ = 0;    // machine time of the last change handed over
  uint64_t parked_at_us_ = 0;      // machine time the device was last parked
  std::vector<SoundCue> waiting_;  // cues the queue had no room for yet
  uint64_t handover_max_us_ = 0;
  int64_t feed_offset_min_us_ = INT64_MAX;  // the least clock_offset_us_ a pump gave

  // Between the two threads.
  SoundCueQueue queue_;
  std::atomic<uint64_t> rendered_us_{0};     // synth clock after the last buffer rendered
  std::atomic<int64_t> clock_offset_us_{0};  // the sound thread's clock minus machine time
  std::atomic<uint64_t> late_pumps_{0};
  std::atomic<uint64_t> late_max_us_{0};
  std::atomic<int64_t> headroom_min_us_{INT64_MAX};
  std::atomic<uint64_t> buffers_{0};
  std::atomic<uint64_t> clocks_applied_{0};               // clock cues the sound thread has taken
  std::atomic<double> gain_{1.0};                         // the player's volume
  uint64_t ahead_us_ = kServerBufferMs * uint64_t{1000};  // the game thread's
  uint64_t clocks_sent_ = 0;  // and those handed over (the game thread's)

  // The sound thread's own (the game thread's only while the device is closed or held).
  SpeakerSynth synth_{kRate, 0};
  bool batch_start_ = false;  // the next change is the first of a pump's
  uint64_t shift_us_ = 0;     // how much later the current pump's changes are played
};

// The device renders a buffer as soon as the last one has been handed to the sound server, so a
// change waits at most that buffer, the one being handed over, and what the server holds (its
// buffer and the part in its sink, the two together about what it is asked for); the program
// hands its changes over within a few milliseconds of their time.
static_assert(AudioLatency::kTargetUs >=
                  SpeakerOutput::kServerBufferMs * uint64_t{1000} + 2 * SpeakerOutput::kBufferUs,
              "the sound would be rendered closer to the program than the device needs");

}  // namespace baize
