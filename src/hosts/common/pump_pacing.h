// SPDX-License-Identifier: MIT
// What a windowed host looks at to decide when to present and how long it may sleep: the
// state the shown picture depends on, and whether timer ticks can change what the program does
// next. The desktop and the web host share both, so they present and sleep by the same rules.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "machine/machine.h"
#include "machine/timer.h"
#include "machine/video.h"

namespace baize {

// Frames are presented at most this often.
inline constexpr uint64_t kFrameIntervalUs = 1000000 / 70;
// A pump that follows the previous one this closely, with nothing new, means the program is
// only waiting: the host then sleeps until the next event or timer tick.
inline constexpr uint64_t kSpinGapUs = 5000;
// While ticks do not matter (TickNeed below) nothing can happen before the next input event:
// the host sleeps until one comes, or for this long at most.
inline constexpr uint64_t kLongSleepUs = 2000000;
// After the program hides the driver's arrow, the system pointer stays hidden this long (the
// program hides and shows it around every drawing).
inline constexpr uint64_t kCursorLingerUs = 400000;

// What the picture on the screen depends on, besides video memory: the video memory's
// generation, the mode and the driver's arrow where it is shown.
struct ShownPicture {
  uint64_t generation = 0;
  int mode = -1;
  bool cursor = false;
  int cursor_x = 0, cursor_y = 0;
  bool operator==(const ShownPicture&) const = default;
};

inline ShownPicture observe_shown(const Machine& m) {
  ShownPicture s;
  s.generation = m.video.generation();
  s.mode = m.video.mode();
  s.cursor = m.mouse.cursor_shown() && !m.video.is_text();
  if (s.cursor) {
    s.cursor_x = m.mouse.x() / 2;
    s.cursor_y = m.mouse.y();
  }
  return s;
}

// What a pump compares with the one before to tell a program that is only waiting from one
// with something new to look at: the shown picture, the ticks delivered (a tick may change what
// the program waits for: its clock, a value its tick hook sets) and the keys in the buffer (a
// key the program took may be acted on in its next pass).
struct PumpState {
  ShownPicture shown;
  uint64_t ticks = 0;
  int keys = 0;
  bool operator==(const PumpState&) const = default;
};

inline PumpState observe_pump(const Machine& m) {
  PumpState p;
  p.shown = observe_shown(m);
  p.ticks = m.timer.ticks();
  p.keys = m.keyboard.count();
  return p;
}

// The rule both windowed hosts pump by: a pump with no new input, nothing changed since the
// previous pump and following its end within kSpinGapUs means the program only waits, and the
// host may sleep. Anything new gives the program a full pass to look before the host sleeps.
class PumpPacer {
 public:
  // At each pump, after the host took its input events (`news`: at least one came in): whether
  // the host may sleep now. Remembers what it saw for the next pump.
  bool may_sleep(const Machine& m, bool news, uint64_t now) {
    const PumpState seen = observe_pump(m);
    const bool changed = !(seen == prev_);
    prev_ = seen;
    return !news && !changed && last_end_us_ != 0 && now - last_end_us_ < kSpinGapUs;
  }
  // The pump ended at host time `end`.
  void end_pump(uint64_t end) { last_end_us_ = end; }
  uint64_t last_end_us() const { return last_end_us_; }

 private:
  PumpState prev_;
  uint64_t last_end_us_ = 0;  // 0: no pump ended yet
};

// The displayed page as 0xRRGGBB pixels, without the driver's arrow. It is converted again only
// when video memory, the palette or the mode changed: a frame for a moved arrow reuses it.
// A plain array: every pixel is written by the conversion, so it is never cleared first (a
// vector's element-by-element clearing costs a call a pixel in the web page's size-first build).
class ConvertedPage {
 public:
  std::span<const uint32_t> update(const Video& v) {
    const int fw = v.frame_width(), fh = v.frame_height();
    const size_t n = static_cast<size_t>(fw) * fh;
    if (generation_ != v.generation() || width_ != fw) {
      if (capacity_ < n) {
        pixels_.reset(new uint32_t[n]);
        capacity_ = n;
      }
      v.render(pixels_.get(), fw);
      generation_ = v.generation();
      width_ = fw;
    }
    return {pixels_.get(), n};
  }

 private:
  std::unique_ptr<uint32_t[]> pixels_;
  size_t capacity_ = 0;
  uint64_t generation_ = 0;  // video memory starts at generation 1
  int width_ = 0;
};

// Whether a host with nothing to do must wake at the next tick, or may sleep until the next
// input event. Ticks matter while a tick hook is installed, while the program reads the clock
// or waits on its tick hook (for a while after its last such call), while a key waits in the
// buffer or a key, button or window event came in a while ago (the program may act on it in
// its next pass), and while sound plays. Otherwise nothing can happen before the next event:
// the ticks that pass are delivered at the program's next machine call, so it reads the same
// clock as if the host had woken at each.
class TickNeed {
 public:
  static constexpr uint64_t kWindowUs = 250000;

  void note_pump(PumpReason reason, uint64_t now) {
    if (reason == PumpReason::kTimeRead || reason == PumpReason::kIdle) {
      last_time_wait_us_ = now;
      time_waited_ = true;
    }
  }
  // A key, a button or a window event; pointer motion alone is not counted: the program reads
  // the position and acts on it in the same pass.
  void note_input(uint64_t now) {
    last_input_us_ = now;
    had_input_ = true;
  }

  bool ticks_matter(const Machine& m, uint64_t now, bool sound_playing) const {
    return m.timer.user_vector() != &Timer::default_handler ||
           (time_waited_ && now - last_time_wait_us_ < kWindowUs) ||
           (had_input_ && now - last_input_us_ < kWindowUs) || m.keyboard.count() > 0 ||
           m.speaker.sounding() || sound_playing;
  }

 private:
  uint64_t last_time_wait_us_ = 0;  // the last pump for a clock read or a tick-hook wait
  bool time_waited_ = false;
  uint64_t last_input_us_ = 0;
  bool had_input_ = false;
};

}  // namespace baize
