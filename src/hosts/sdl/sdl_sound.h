// The desktop host's sound part: the speaker played on the desktop's sound device through
// SpeakerOutput, which it owns. The device is opened after the window's first frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_audio.h"

namespace baize {

class SdlSound {
 public:
  // Opens the sound device at host time `now_us`; where there is none, the run goes on silent
  // and says so on the terminal, after `title`.
  void open(uint64_t now_us, const std::string& title);
  void close() { out_.close(); }
  // The speaker's changes since the last pump (dropped when there is no sound device).
  void feed(const std::vector<SpeakerChange>& changes, uint64_t now_us) {
    out_.feed(changes, now_us);
  }
  // Whether sound is still to play (the device is parked once it has played out).
  bool playing() const { return out_.playing(); }
  bool is_open() const { return out_.is_open(); }
  const SpeakerOutput& output() const { return out_; }

 private:
  SpeakerOutput out_;
};

}  // namespace baize
