// SPDX-License-Identifier: MIT
#include "hosts/web/web_host.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "hosts/common/cursor_overlay.h"
#include "hosts/common/host_buttons.h"
#include "hosts/common/pad_map.h"
#include "hosts/common/picture_layout.h"
#include "hosts/common/pump_pacing.h"
#include "hosts/common/speaker_synth.h"
#include "hosts/common/touch_gestures.h"
#include "hosts/common/wav_writer.h"
#include "hosts/web/web_imports.h"

namespace baize {

namespace {

// The page's input records: kind, then up to three values.
enum EventKind : int32_t {
  kKeyDown = 1,      // set-1 scan code (grey keys with 0x100)
  kKeyUp = 2,        // the same
  kPointerMove = 3,  // canvas position in device pixels, times 16
  kButtonDown = 4,   // button bit (1 left, 2 right, 4 middle), then the position as above
  kButtonUp = 5,
  kFocusLost = 6,      // every held key and button is let go
  kQuit = 7,           // the page asks the program to leave
  kSaveNow = 8,        // the page is hidden or closed: write the player's file now
  kResized = 9,        // the canvas changed size
  kAudioStarted = 10,  // Web Audio runs (after the first gesture)
  kPointerLeft = 11,   // the pointer left the canvas
  kTouchDown = 12,     // a finger (its pointer id), then its canvas position as above
  kTouchMove = 13,
  kTouchUp = 14,
  kTouchCancel = 15,  // every finger is gone (cancelled, the capture lost)
  kPageKey = 16,      // a page button's key: as kKeyDown (1) or kKeyUp (2), then the scan code
  // Gamepads (the page polls navigator.getGamepads at every animation frame):
  kPadButton = 20,  // standard layout's button index, 1 pressed or 0 let go, the pad's index
  kPadAxis = 21,    // standard layout's axis index, value -32767..32767, the pad's index
  kPadGone = 22,    // a pad was disconnected: what the pads held is let go
};

// The touch rule's distances in CSS pixels (times the page's devicePixelRatio): the motion that
// makes a touch a drag, and how far above the finger a carried chip goes.
constexpr double kTouchSlopCss = 12;
constexpr double kTouchLiftCss = 28;

// A busy program still gives the page this often a chance to handle its events and draw.
constexpr uint64_t kYieldIntervalUs = 8000;
// Sound is rendered in chunks of this many samples (2.9 ms) once machine time has passed them.
constexpr int kAudioRate = 44100;
constexpr int kAudioChunk = 128;
// Sound further behind machine time than this starts again at the present.
constexpr uint64_t kAudioPauseUs = 230000;
// How long after the last change the speaker is still being rendered (the tail of the
// high-pass filter, a tone left on).
constexpr uint64_t kAudioTailUs = 300000;
// How often the host looks whether the player's file (on drive C:, which the page keeps in its
// storage) was written.
constexpr uint64_t kScoresCheckUs = 20000;

Machine* g_running = nullptr;  // the machine of the page's program, while it runs
bool g_arrow_drawn = false;    // whether the last frame shown had the driver's arrow

class WebHost : public RunHost {
 public:
  // Machine time starts with the host.
  WebHost(Machine& m, const HostOptions& o) : m_(m), options_(o), t0_ms_(baize_web_now_ms()) {}
  ~WebHost() override {
    if (g_running == &m_) g_running = nullptr;
  }

  bool start(std::string& error) override {
    if (!baize_web_page()) {
      error = "this build shows its picture only in a web page; under node run it with --headless";
      return false;
    }
    g_running = &m_;
    // Every settled turn is written at once: the page may be closed at any moment.
    m_.set_save_after_hold(true);
    seen_position_sets_ = m_.mouse.position_sets();
    refresh_layout();
    present();
    // The page reads drive C: from the browser's storage while the program starts up (a new
    // profile's storage takes tens of milliseconds to open): nothing on the drive is looked at
    // before it is all in.
    while (!baize_web_drive_ready()) baize_web_wait(1000);
    scores_stamp_ = scores_stamp();
    return true;
  }

  bool finish(std::string& error) override {
    (void)m_.speaker.take_changes();
    check_scores(true);
    present();
    if (!options_.wav.empty() &&
        !write_speaker_wav(options_.wav, m_.speaker.recorded(), now_us(), kAudioRate, error)) {
      return false;
    }
    return true;
  }

  uint64_t now_us() const override {
    const double ms = baize_web_now_ms() - t0_ms_;
    const uint64_t us = ms > 0 ? static_cast<uint64_t>(ms * 1000.0) : 0;
    last_now_ = std::max(last_now_, us);
    return last_now_;
  }

  void pump(PumpReason reason) override {
    const uint64_t now = now_us();
    tick_need_.note_pump(reason, now);
    follow_program_pointer();
    buttons_.settle();
    bool news = take_events();
    if (tick_touch()) news = true;  // a tap's release after the program's look is new to it
    note_context();
    if (pad_tick(now)) news = true;  // a held arrow's repeat, the stick's motion
    feed_audio(now);
    if (save_was_pending_ && !m_.save_pending()) {
      // A save was answered since the last pump: the drive is written now, before any yield.
      check_scores(true);
    } else if (now - last_scores_check_us_ >= kScoresCheckUs) {
      check_scores(false);
    }

    const bool may_sleep = pacer_.may_sleep(m_, news, now);
    if (!(observe() == presented_)) dirty_ = true;
    maybe_present(now);
    update_pointer(now);
    if (m_.save_pending() && !m_.saves_held()) {
      // The save is made right after this pump: nothing may run in between (the page may be
      // closed in its next task).
    } else if (m_.save_pending()) {
      // A save waits for the turn being settled, and the page (hidden, its clock stopped) may
      // be closing: the program runs on without sleeping until the save is made.
      yield(0);
    } else if (may_sleep) {
      wait_for_something(now);
    } else if (now - last_yield_us_ >= kYieldIntervalUs) {
      yield(0);
    }
    pacer_.end_pump(now_us());
    save_was_pending_ = m_.save_pending();
  }

 private:
  using Shown = ShownPicture;
  Shown observe() const { return observe_shown(m_); }

  void yield(double timeout_ms) {
    // Whatever the program wrote on drive C: is in the browser's storage before the page's
    // next task, which may be its last.
    check_scores(false);
    baize_web_wait(timeout_ms);
    last_yield_us_ = now_us();
  }

  // The picture as large as the canvas allows at its shape (a phone's screen is no whole
  // multiple of it): nearest-neighbour to the largest whole multiple within that, then smoothly
  // stretched.
  void refresh_layout() {
    const int out_w = std::max(1, baize_web_canvas_width());
    const int out_h = std::max(1, baize_web_canvas_height());
    const int fw = m_.video.frame_width(), fh = m_.video.frame_height();
    layout_ = layout_fitted_picture(out_w, out_h, fw, fh, !options_.no_aspect);
  }

  void present() {
    refresh_layout();
    const int fw = m_.video.frame_width(), fh = m_.video.frame_height();
    const auto page = converted_.update(m_.video);
    frame_.assign(page.data(), page.data() + page.size());
    g_arrow_drawn =
        !touch_hides_arrow_ && draw_driver_cursor(frame_.data(), fw, m_.video, m_.mouse);
    // The page takes the bytes R, G, B, A: one word a pixel in WebAssembly's little-endian
    // memory, written through plain pointers (a vector's accessors cost a call each in the
    // page's size-first build).
    static_assert(std::endian::native == std::endian::little);
    const size_t n = frame_.size();
    if (rgba_size_ < n) {
      rgba_.reset(new uint32_t[n]);
      rgba_size_ = n;
    }
    const uint32_t* from = frame_.data();
    uint32_t* to = rgba_.get();
    for (size_t i = 0; i < n; ++i) {
      const uint32_t p = from[i];
      to[i] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
    }
    baize_web_present(reinterpret_cast<const uint8_t*>(to), fw, fh, layout_.dest.x, layout_.dest.y,
                      layout_.dest.w, layout_.dest.h, layout_.inter_w, layout_.inter_h);
    presented_ = observe();
    dirty_ = false;
    last_present_us_ = now_us();
  }

  void maybe_present(uint64_t now) {
    if (dirty_ && now - last_present_us_ >= kFrameIntervalUs) present();
  }

  void move_pointer(int32_t x16, int32_t y16) {
    int px = 0, py = 0;
    output_to_screen(layout_.dest, x16 / 16.0, y16 / 16.0, px, py);
    // After the program placed the pointer, the page's pointer (which a page cannot move)
    // drives it from the placed position by its own motion.
    if (have_anchor_ && !real_known_) {
      // The page's pointer was never seen before the program placed the arrow (a page just
      // loaded): where it is now is where the arrow's motion starts from.
      real_x_ = px;
      real_y_ = py;
      real_known_ = true;
    }
    if (have_anchor_) {
      px = std::clamp(anchor_x_ + (px - real_x_), 0, Video::kWidth - 1);
      py = std::clamp(anchor_y_ + (py - real_y_), 0, Video::kHeight - 1);
    } else {
      real_x_ = px;
      real_y_ = py;
      real_known_ = true;
    }
    if (px * 2 != m_.mouse.x() || py != m_.mouse.y()) m_.context.last_input = InputDevice::kMouse;
    m_.mouse.host_move(px * 2, py);
  }

  void follow_program_pointer() {
    const uint64_t sets = m_.mouse.position_sets();
    if (sets == seen_position_sets_) return;
    seen_position_sets_ = sets;
    // The drawn arrow goes where the program put it; the page's pointer moves it on from there.
    have_anchor_ = true;
    anchor_x_ = m_.mouse.x() / 2;
    anchor_y_ = m_.mouse.y();
  }

  void release_all() {
    for (uint16_t k : held_keys_) m_.keyboard.release(k);
    held_keys_.clear();
    buttons_.release_all();
  }

  void buttons(int32_t bit, bool down) {
    m_.context.last_input = InputDevice::kMouse;
    if (down) {
      buttons_.press(static_cast<uint16_t>(bit));
    } else {
      buttons_.release(static_cast<uint16_t>(bit));
    }
  }

  bool take_events() {
    bool news = false;
    int32_t rec[4 * 64];
    for (;;) {
      const int n = baize_web_take_events(rec, 64);
      for (int i = 0; i < n; ++i) {
        news = true;
        handle(rec + 4 * i);
      }
      if (n < 64) break;
    }
    return news;
  }

  void handle(const int32_t* r) {
    if (r[0] != kPointerMove && r[0] != kTouchMove) tick_need_.note_input(now_us());
    note_device(r[0]);
    switch (r[0]) {
      case kTouchDown:
      case kTouchMove:
      case kTouchUp:
      case kTouchCancel:
        touch(r);
        break;
      case kPageKey:
        if (r[1] == kKeyDown) {
          m_.keyboard.press(static_cast<uint16_t>(r[2]));
        } else {
          m_.keyboard.release(static_cast<uint16_t>(r[2]));
        }
        break;
      case kKeyDown: {
        const auto code = static_cast<uint16_t>(r[1]);
        held_keys_.erase(std::remove(held_keys_.begin(), held_keys_.end(), code), held_keys_.end());
        held_keys_.push_back(code);
        m_.keyboard.press(code);
        break;
      }
      case kKeyUp: {
        const auto code = static_cast<uint16_t>(r[1]);
        held_keys_.erase(std::remove(held_keys_.begin(), held_keys_.end(), code), held_keys_.end());
        m_.keyboard.release(code);
        break;
      }
      case kPointerMove:
        move_pointer(r[1], r[2]);
        break;
      case kButtonDown:
      case kButtonUp:
        move_pointer(r[2], r[3]);
        buttons(r[1], r[0] == kButtonDown);
        break;
      case kFocusLost:
        release_all();
        touch_.cancel();
        touch_buttons_ = 0;
        pad_.release_all();
        break;
      case kPadButton:
      case kPadAxis:
      case kPadGone:
        handle_pad(r);
        break;
      case kQuit:
        m_.request_quit();
        break;
      case kSaveNow:
        // The program answers at its next machine call; the write is then synced at once (the
        // page may be closing, and its clock stands still while it is hidden).
        m_.request_save();
        break;
      case kResized:
        if (r[3] > 0) {
          const double dpr = r[3] / 1000.0;
          touch_.set_tuning(
              {kTouchSlopCss * dpr, kTouchLiftCss * dpr, touch_.tuning().long_press_us});
        }
        refresh_layout();
        dirty_ = true;
        last_present_us_ = 0;
        break;
      case kAudioStarted:
        audio_on_ = true;
        synth_ = SpeakerSynth(kAudioRate, now_us());
        // A tone already on when the page's sound starts is heard from then on.
        if (m_.speaker.sounding()) {
          synth_.push({now_us(), true, m_.speaker.divisor()});
          last_sound_us_ = now_us();
        }
        break;
      case kPointerLeft:
        have_anchor_ = false;
        real_known_ = false;  // it comes back wherever it comes back
        break;
      default:
        break;
    }
  }

  // --- Touch: the page's fingers through the hosts' touch rule (hosts/common/touch_gestures.h).
  TouchProgramView touch_view() const { return {m_.context.chip_carried, m_.mouse.state_reads()}; }

  void touch(const int32_t* r) {
    const uint64_t now = now_us();
    const double x = r[2] / 16.0, y = r[3] / 16.0;
    switch (r[0]) {
      case kTouchDown:
        touch_.down(r[1], x, y, now, touch_view());
        break;
      case kTouchMove:
        touch_.move(r[1], x, y, now, touch_view());
        break;
      case kTouchUp:
        touch_.up(r[1], x, y, now, touch_view());
        break;
      default:
        touch_.cancel();
        break;
    }
    apply_touch();
  }

  // Whether the pointer or the buttons changed.
  bool tick_touch() {
    if (!touch_.active()) return false;
    touch_.tick(now_us(), touch_view());
    return apply_touch();
  }

  // The rule's pointer and buttons to the driver: a finger's position is where it is (the
  // keyboard's placement of the pointer counts no more).
  bool apply_touch() {
    bool changed = false;
    if (touch_.pointer_sets() != touch_sets_) {
      changed = true;
      touch_sets_ = touch_.pointer_sets();
      int px = 0, py = 0;
      output_to_screen(layout_.dest, touch_.x(), touch_.y(), px, py);
      have_anchor_ = false;
      real_known_ = false;
      m_.mouse.host_move(px * 2, py);
    }
    if (buttons_.follow(touch_buttons_, touch_.buttons())) changed = true;
    return changed;
  }

  // The device of each input record (machine().context.last_input); while the input is touch
  // the driver's arrow is not drawn (a finger shows where it is), until the mouse moves again.
  void note_device(int32_t kind) {
    const bool touch = kind >= kTouchDown && kind <= kTouchCancel;
    const bool mouse = kind == kPointerMove || kind == kButtonDown || kind == kButtonUp;
    if (touch) {
      m_.context.last_input = InputDevice::kTouch;
    } else if (mouse) {
      m_.context.last_input = InputDevice::kMouse;
    } else if (kind == kKeyDown) {
      m_.context.last_input = InputDevice::kKeyboard;
    }
    const bool hide = touch ? true : mouse ? false : touch_hides_arrow_;
    if (hide != touch_hides_arrow_) {
      touch_hides_arrow_ = hide;
      dirty_ = true;
    }
  }

  // The page shows the buttons and the text field of what the program shows.
  // A player's first visit (port.help_hint, set by the menu) also asks the page for its help
  // hint once the table is up, on the page's own line beside the picture.
  void note_context() {
    const int screen = static_cast<int>(m_.context.screen);
    if (screen == noted_screen_) return;
    noted_screen_ = screen;
    const bool hint = m_.port.help_hint && m_.context.screen == PlayScreen::kTable;
    if (hint) m_.port.help_hint = false;
    baize_web_context(screen, hint ? 1 : 0);
  }

  // --- Gamepads (hosts/common/pad_map.h) ---------------------------------------------------
  void handle_pad(const int32_t* r) {
    const uint64_t now = now_us();
    switch (r[0]) {
      case kPadButton: {
        PadButton b{};
        if (!pad_button_for_standard_index(r[1], b)) return;
        m_.context.last_input = InputDevice::kGamepad;
        pad_.button(b, r[2] != 0, now, m_.context);
        break;
      }
      case kPadAxis: {
        PadAxis a{};
        if (!pad_axis_for_standard_index(r[1], a)) return;
        const bool moving = pad_.pointer_moving();
        pad_.axis(a, r[2], now, m_.context);
        if (moving != pad_.pointer_moving()) m_.context.last_input = InputDevice::kGamepad;
        break;
      }
      default:  // kPadGone
        pad_.release_all();
        return;
    }
    pad_tick(now);
  }

  // The pads' keys and pointer motion due by `now`; true when there were any.
  bool pad_tick(uint64_t now) {
    pad_.advance(now, m_.context);
    bool news = false;
    for (const PadKey& k : pad_.take_keys()) {
      press_pad_key(m_.keyboard, k);
      m_.context.last_input = InputDevice::kGamepad;
      news = true;
    }
    int32_t columns = 0, rows = 0;
    pad_.take_motion(columns, rows);
    if ((columns != 0 || rows != 0) && m_.mouse.installed()) {
      m_.mouse.host_move(std::clamp(m_.mouse.x() + columns, 0, 2 * Video::kWidth - 1),
                         std::clamp(m_.mouse.y() + rows, 0, Video::kHeight - 1));
      // The page's pointer, which a page cannot move, moves the arrow on from here.
      have_anchor_ = true;
      anchor_x_ = m_.mouse.x() / 2;
      anchor_y_ = m_.mouse.y();
      real_known_ = false;
      m_.context.last_input = InputDevice::kGamepad;
      news = true;
    }
    return news;
  }

  void feed_audio(uint64_t now) {
    const std::vector<SpeakerChange> changes = m_.speaker.take_changes();
    if (!audio_on_) return;
    if (!changes.empty()) last_sound_us_ = now;
    for (const SpeakerChange& c : changes) synth_.push(c);
    if (!m_.speaker.sounding() && now - last_sound_us_ > kAudioTailUs) {
      synth_.set_time_us(now);  // nothing to hear: the synth waits at the present
      return;
    }
    const uint64_t chunk_us = uint64_t{kAudioChunk} * 1000000 / kAudioRate;
    // After a long pause (the page was busy elsewhere) the sound starts again at the present.
    if (synth_.time_us() + kAudioPauseUs < now) synth_.set_time_us(now - chunk_us);
    while (synth_.time_us() + chunk_us <= now) {
      const double start = static_cast<double>(synth_.time_us());
      synth_.render(chunk_.data(), chunk_.size());
      const bool silent =
          std::all_of(chunk_.begin(), chunk_.end(), [](int16_t v) { return v == 0; });
      if (!silent) baize_web_audio(chunk_.data(), kAudioChunk, start, static_cast<double>(now));
    }
  }

  // The modification stamp of the player's files (SCORES, HISTORY): a write replaces SCORES,
  // so its node changes as well as its time; HISTORY grows.
  std::string scores_stamp() const {
    std::string stamp;
    for (const char* name : {"C:SCORES", "C:HISTORY"}) {
      const auto path = m_.dos.resolve(name);
      struct stat st {};
      if (!path || stat(path->c_str(), &st) != 0) {
        stamp += "-;";
        continue;
      }
      stamp += std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
               std::to_string(st.st_mtime) + ";";
    }
    return stamp;
  }

  void check_scores(bool now) {
    last_scores_check_us_ = now_us();
    const std::string stamp = scores_stamp();
    if (stamp != scores_stamp_ || now) {
      scores_stamp_ = stamp;
      baize_web_sync_storage();
    }
  }

  void update_pointer(uint64_t now) {
    const bool shown = m_.mouse.cursor_shown() && !m_.video.is_text();
    if (shown) {
      cursor_last_shown_us_ = now;
      cursor_ever_shown_ = true;
    }
    const bool hide = shown || (cursor_ever_shown_ && m_.mouse.installed() && !m_.video.is_text() &&
                                now - cursor_last_shown_us_ < kCursorLingerUs);
    if (hide != pointer_hidden_) {
      baize_web_pointer_hidden(hide ? 1 : 0);
      pointer_hidden_ = hide;
    }
  }

  void wait_for_something(uint64_t now) {
    const bool sound_playing =
        audio_on_ && (m_.speaker.sounding() || now - last_sound_us_ <= kAudioTailUs);
    const bool ticks_matter = tick_need_.ticks_matter(m_, now, sound_playing);
    const uint64_t due = Timer::ticks_at(now);
    if (ticks_matter && due > m_.timer.ticks()) return;  // a tick is due: deliver it first
    // Without them nothing can happen before the next page event; the ticks that pass are
    // delivered at the program's next machine call.
    uint64_t wake = ticks_matter ? Timer::tick_time_us(due + 1) : now + kLongSleepUs;
    if (dirty_) wake = std::min(wake, last_present_us_ + kFrameIntervalUs);
    if (pointer_hidden_ && !observe().cursor) {
      wake = std::min(wake, cursor_last_shown_us_ + kCursorLingerUs);
    }
    if (const uint64_t pad = pad_.next_due_us(); pad != 0) wake = std::min(wake, pad);
    if (audio_on_ && (m_.speaker.sounding() || now - last_sound_us_ <= kAudioTailUs)) {
      wake = std::min(wake, synth_.time_us() + uint64_t{kAudioChunk} * 1000000 / kAudioRate);
    }
    // A long press comes due without an event.
    if (touch_.deadline_us() != 0) wake = std::min(wake, std::max(touch_.deadline_us(), now));
    if (wake > now) {
      // Whole milliseconds, rounded up: a timer that fires before the wake time would only
      // wake the program to sleep again.
      yield(static_cast<double>((wake - now + 999) / 1000));
      const bool news = take_events();
      (void)news;
      tick_touch();
    } else {
      yield(0);
    }
    const uint64_t after = now_us();
    feed_audio(after);
    if (!(observe() == presented_)) dirty_ = true;
    maybe_present(after);
    update_pointer(after);
  }

  Machine& m_;
  HostOptions options_;
  double t0_ms_;
  mutable uint64_t last_now_ = 0;

  PictureLayout layout_;
  ConvertedPage converted_;
  std::vector<uint32_t> frame_;       // with the cursor
  std::unique_ptr<uint32_t[]> rgba_;  // the frame as the page's RGBA bytes
  size_t rgba_size_ = 0;

  TickNeed tick_need_;
  Shown presented_;
  PumpPacer pacer_;
  bool dirty_ = true;
  uint64_t last_present_us_ = 0;
  uint64_t last_yield_us_ = 0;

  PadInput pad_;
  std::vector<uint16_t> held_keys_;
  HostButtons buttons_{m_.mouse};  // with the quick-click rule
  uint64_t seen_position_sets_ = 0;
  bool have_anchor_ = false;
  int anchor_x_ = 0, anchor_y_ = 0;  // where the program put the pointer
  int real_x_ = 0, real_y_ = 0;      // the page's pointer then, in screen pixels
  bool real_known_ = false;          // whether the page's pointer was seen yet
  bool pointer_hidden_ = false;
  bool cursor_ever_shown_ = false;
  uint64_t cursor_last_shown_us_ = 0;

  TouchGestures touch_;
  uint64_t touch_sets_ = 0;
  uint16_t touch_buttons_ = 0;  // the buttons the touch rule holds now
  bool touch_hides_arrow_ = false;
  int noted_screen_ = -1;

  bool audio_on_ = false;
  SpeakerSynth synth_{kAudioRate, 0};
  std::vector<int16_t> chunk_ = std::vector<int16_t>(kAudioChunk);
  uint64_t last_sound_us_ = 0;

  bool save_was_pending_ = false;
  std::string scores_stamp_;
  uint64_t last_scores_check_us_ = 0;
};

}  // namespace

std::unique_ptr<RunHost> make_web_host(Machine& machine, const HostOptions& options, const char*) {
  return std::make_unique<WebHost>(machine, options);
}

}  // namespace baize

// The picture the program shows, without the cursor, as RGBA (for the page's own checks).
extern "C" const uint8_t* baize_web_frame(int* w, int* h) {
  static std::vector<uint8_t> out;
  if (!baize::g_running) return nullptr;
  const baize::Video& v = baize::g_running->video;
  *w = v.frame_width();
  *h = v.frame_height();
  std::vector<uint32_t> rgb(static_cast<size_t>(*w) * *h);
  v.render(rgb.data(), *w);
  out.resize(rgb.size() * 4);
  for (size_t i = 0; i < rgb.size(); ++i) {
    out[4 * i] = static_cast<uint8_t>(rgb[i] >> 16);
    out[4 * i + 1] = static_cast<uint8_t>(rgb[i] >> 8);
    out[4 * i + 2] = static_cast<uint8_t>(rgb[i]);
    out[4 * i + 3] = 255;
  }
  return out.data();
}

// The buttons the program's mouse holds now (1 left, 2 right, 4 middle; for the page's checks).
extern "C" int baize_web_buttons() {
  return baize::g_running ? baize::g_running->mouse.buttons() : -1;
}

// Where the program's mouse is now, in screen pixels, as x + 65536 * y (for the page's checks).
extern "C" int baize_web_pointer() {
  if (!baize::g_running) return -1;
  return baize::g_running->mouse.x() / 2 + 65536 * baize::g_running->mouse.y();
}

// Whether the last frame shown had the driver's arrow drawn over it (for the page's checks).
extern "C" int baize_web_arrow_drawn() {
  return baize::g_arrow_drawn ? 1 : 0;
}
