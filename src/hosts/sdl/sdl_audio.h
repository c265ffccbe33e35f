// The speaker on the desktop's sound device: an SDL audio callback renders the square wave with
// SpeakerSynth a fixed latency behind machine time; the game's thread hands over the speaker's
// changes under a lock.
//
// While the speaker stays silent the device is paused and its thread parked on the device's
// lock, so the process has no thread waking at every buffer; the next change wakes it with the
// sound clock put back the usual latency behind the change.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/speaker_synth.h"
#include "machine/speaker.h"

namespace baize {

// How far the sound runs behind machine time, and how far it may wander before it is put back.
// The device renders ahead of what plays by what the sound server holds and the buffer being
// handed to it, so the target must stay clear of that (checked below).
struct AudioLatency {
  static constexpr uint64_t kTargetUs = 52000;
  static constexpr uint64_t kMinUs = 8000;    // closer than this and changes would come late
  static constexpr uint64_t kMaxUs = 150000;  // further than this and sound lags the picture
};

// The synth clock the sound should be moved to, or nothing while it is within bounds.
std::optional<uint64_t> audio_resync_time(uint64_t synth_us, uint64_t now_us);

class SpeakerOutput {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kBufferSamples = 512;  // about 11.6 ms
  static constexpr uint64_t kBufferUs = uint64_t{kBufferSamples} * 1000000 / kRate;
  // What a PulseAudio server (or PipeWire's) is asked to hold. Left to itself SDL asks it for
  // one buffer, so the device may only hand the next one over once the server has run empty:
  // on a busy machine it then runs dry several times a minute, and the tone breaks off for
  // 3 ms each time. With a few buffers in hand it does not.
  static constexpr int kServerBufferMs = 25;

  // Starts SDL's audio subsystem (SDL_InitSubSystem's result), asking a PulseAudio server for
  // kServerBufferMs of buffering unless the user chose it (PULSE_LATENCY_MSEC).
  static int start_audio();

  SpeakerOutput() = default;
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
  // Whether the device is parked (paused, its thread held) for the silence.
  bool parked() const { return parked_; }
  // Whether anything handed over is still to be played (the device must keep running).
  bool playing() const { return is_open() && !parked_; }
  SDL_AudioDeviceID device_id() const { return device_; }
  // What the device's callback does: the next n samples of the speaker.
  void fill(int16_t* out, size_t n);

 private:
  static void callback(void* self, Uint8* stream, int len);
  void park();
  void unpark();

  SDL_AudioDeviceID device_ = 0;
  std::mutex mutex_;
  SpeakerSynth synth_{kRate, 0};
  uint64_t resyncs_ = 0;
  bool parked_ = false;
  bool sounding_ = false;        // what the last change handed over does
  uint64_t last_change_us_ = 0;  // machine time of the last change handed over
};

// The device was measured running up to 1 ms further ahead than the server's buffer and its
// own; 5 ms more keeps a change from ever coming too late.
static_assert(AudioLatency::kTargetUs >= SpeakerOutput::kServerBufferMs * uint64_t{1000} +
                                             SpeakerOutput::kBufferUs + AudioLatency::kMinUs + 5000,
              "the sound would be rendered closer to the program than the device needs");

}  // namespace baize
