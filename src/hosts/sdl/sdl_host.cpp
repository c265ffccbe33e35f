// SPDX-License-Identifier: MIT
#include "hosts/sdl/sdl_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "hosts/common/picture_file.h"
#include "hosts/common/screenshot_place.h"
#include "hosts/common/sound_keys.h"
#include "hosts/common/wav_writer.h"
#include "hosts/sdl/sdl_host_impl.h"

namespace baize {

namespace {

// How long a status (a saved screenshot) stays in the window title.
constexpr uint64_t kTitleStatusUs = 3000000;

}  // namespace

SdlHost::SdlHost(Machine& machine, const HostOptions& options, const char* title)
    : m_(machine), options_(options), window_(title ? title : "Baize") {}

SdlHost::~SdlHost() {
  close_all();
}

uint64_t SdlHost::now_us() const {
  return clock_us_;
}

uint64_t SdlHost::wall_us() const {
  return clock_.us();
}

bool SdlHost::start(std::string& error) {
  clock_.restart();
  if (!options_.record.empty() && !open_recording(error)) return false;
  if (!window_.open(options_, error)) {
    close_all();
    return false;
  }
  presenter_.attach(window_.get());
  if (options_.fullscreen) {
    set_fullscreen(true);
    window_.show();
  }
  window_.finish_opening(!options_.no_aspect);
  if (!presenter_.choose_renderer(error)) {
    close_all();
    return false;
  }
  input_.start(window_.get(), window_.driver() != "wayland");
  present();
  // The sound device opens after the first frame: finding one can take longer than the
  // window did, and nothing plays before the program runs.
  if (!options_.mute) sound_.open(wall_us(), window_.title());
  // Machine time starts with the program, as in a headless run: the time the window and the
  // sound device took to open is not the program's, and a recorded session's times are the
  // same in its replay.
  clock_.restart();
  clock_us_ = 0;
  presenter_.restart_clock();
  return true;
}

bool SdlHost::open_recording(std::string& error) {
  return recorder_.open(options_.record, m_.dos.time_of_day(),
                        {"A session recorded in the window by: " + options_.command_line,
                         "Play it again with the same program and arguments, --headless --script " +
                             options_.record + " in place of --record, from the same SCORES."},
                        error);
}

void SdlHost::close_all() {
  sound_.close();
  input_.close();
  presenter_.close();
  window_.close();
}

bool SdlHost::finish(std::string& error) {
  // Whatever the program left in the speaker's queue is not played any more.
  (void)m_.speaker.take_changes();
  // The sound lasted until the window closed, after the program's last call.
  const uint64_t end_us = std::max(now_us(), wall_us());
  close_all();
  if (!recorder_.finish(m_, error)) return false;
  if (!options_.shot.empty() && !write_displayed_picture(options_.shot, m_.video, error)) {
    return false;
  }
  if (!options_.wav.empty() && !write_speaker_wav(options_.wav, m_.speaker.recorded(), end_us,
                                                  SpeakerOutput::kRate, error)) {
    return false;
  }
  return true;
}

void SdlHost::present() {
  if (!window_.get()) return;
  presenter_.present(input_.arrow_drawn());
}

std::string SdlHost::save_screenshot(std::string& error) {
  // The player's disk is the drive the program started on (C: is the current directory unless
  // it is mapped).
  const std::filesystem::path disk =
      m_.dos.drive_dir(options_.start_drive.value_or(3)).value_or(std::filesystem::path("."));
  const ScreenshotPlace place = screenshot_place(
      options_.shot_dir, [](const char* name) { return std::getenv(name); }, disk);
  const auto file = claim_screenshot_file(place, error);
  if (!file) return "";
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(*file, ec).lexically_normal();
  const std::string name = ec ? file->string() : full.string();
  if (!write_displayed_picture(name, m_.video, error)) {
    std::filesystem::remove(*file, ec);  // the claimed name goes back
    return "";
  }
  last_shot_ = name;
  return name;
}

void SdlHost::toggle_fullscreen() {
  if (!window_.get()) return;
  set_fullscreen(!fullscreen());
}

void SdlHost::set_fullscreen(bool on) {
  window_.set_fullscreen(on);
  presenter_.refresh_layout();
  presenter_.invalidate();
}

void SdlHost::host_key(HostKey key) {
  if (key == HostKey::kToggleFullscreen) {
    toggle_fullscreen();
    return;
  }
  if (key == HostKey::kVolumeDown || key == HostKey::kVolumeUp || key == HostKey::kMuteToggle) {
    const SoundKey sound_key = key == HostKey::kVolumeDown ? SoundKey::kVolumeDown
                               : key == HostKey::kVolumeUp ? SoundKey::kVolumeUp
                                                           : SoundKey::kMuteToggle;
    const std::string said = apply_sound_key(m_.port, sound_key);
    sound_.set_sound(sound_gain(m_.port), m_.port.muted, wall_us());
    window_.show_status(" - " + said, wall_us() + kTitleStatusUs);
    return;
  }
  std::string why;
  const std::string path = save_screenshot(why);
  const std::string& title = window_.title();
  std::string status;
  if (path.empty()) {
    std::fprintf(stderr, "%s: screenshot not saved: %s\n", title.c_str(), why.c_str());
    status = " - screenshot not saved (see the terminal)";
  } else {
    std::fprintf(stderr, "%s: screenshot saved as %s\n", title.c_str(), path.c_str());
    // A replay writes the same picture, at the same call, under the same name.
    recorder_.shot(std::filesystem::path(path).filename().string());
    status = " - " + screenshot_saved_text(path, [](const char* n) { return std::getenv(n); });
  }
  window_.show_status(status, wall_us() + kTitleStatusUs);
}

void SdlHost::handle(const SDL_Event& ev) {
  // A key, a button or a window event may be acted on in the program's next pass. Motion is
  // not counted: the program reads the position and acts on it in the same pass, and a moving
  // mouse brings events enough.
  if (ev.type != SDL_MOUSEMOTION) tick_need_.note_input(wall_us());
  switch (ev.type) {
    case SDL_QUIT:
      m_.request_quit();
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          m_.request_quit();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          input_.release_modifiers();
          input_.pad_release();
          break;
        case SDL_WINDOWEVENT_ENTER:
          input_.set_pointer_inside(true);
          break;
        case SDL_WINDOWEVENT_LEAVE:
          input_.set_pointer_inside(false);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          window_.keep_on_display();
          presenter_.refresh_layout();
          presenter_.invalidate();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          presenter_.invalidate();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const HostKey key = input_.key(ev.key, ev.type == SDL_KEYDOWN, recorder_);
      if (key != HostKey::kNone) host_key(key);
      break;
    }
    case SDL_MOUSEMOTION:
      if (SdlInput::from_touch(ev.motion.which)) break;  // a finger's: the touch rule has it
      m_.context.last_input = InputDevice::kMouse;
      input_.move_pointer(ev.motion.x, ev.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (SdlInput::from_touch(ev.button.which)) break;
      m_.context.last_input = InputDevice::kMouse;
      input_.button(ev.button, ev.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      input_.finger(ev.tfinger, wall_us());
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      handle_pad(ev);
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The textures went with the device; they are made again at the next frame.
      presenter_.device_reset();
      presenter_.invalidate();
      break;
    case SDL_RENDER_TARGETS_RESET:
      presenter_.invalidate();
      break;
    default:
      break;
  }
}

void SdlHost::handle_pad(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED:
      input_.pad_added(ev.cdevice.which);  // a device index
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      input_.pad_removed(ev.cdevice.which);  // an instance
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      input_.pad_button(ev.cbutton, ev.type == SDL_CONTROLLERBUTTONDOWN, wall_us(), recorder_);
      break;
    case SDL_CONTROLLERAXISMOTION:
      input_.pad_axis(ev.caxis, wall_us(), recorder_);
      break;
    default:
      break;
  }
}

void SdlHost::show(uint64_t now) {
  presenter_.maybe_present(now, input_.arrow_drawn());
  input_.update_system_cursor(now);
  window_.show_help_hint(m_, now);
  window_.update_title(now);
}

void SdlHost::wait_for_something(uint64_t now) {
  // Sound still to play keeps the ticks coming (the device is parked from a pump once it has
  // played out).
  const bool ticks_matter = tick_need_.ticks_matter(m_, now, sound_.playing());
  const uint64_t due = Timer::ticks_at(now);
  if (ticks_matter && due > m_.timer.ticks()) return;  // a tick is due: deliver it first
  // Without them nothing can happen before the next desktop event. The ticks that pass are
  // counted at the next machine call (the program's next read of the clock sees them all).
  uint64_t wake = ticks_matter ? Timer::tick_time_us(due + 1) : now + kLongSleepUs;
  if (presenter_.dirty()) wake = std::min(wake, presenter_.last_present_us() + kFrameIntervalUs);
  if (window_.title_reset_us() != 0) wake = std::min(wake, window_.title_reset_us());
  if (input_.system_cursor_hidden() && !m_.mouse.cursor_shown()) {
    wake = std::min(wake, input_.cursor_last_shown_us() + kCursorLingerUs);
  }
  if (input_.touch_deadline_us() != 0) wake = std::min(wake, input_.touch_deadline_us());
  if (const uint64_t pad = input_.pad_due_us(); pad != 0) wake = std::min(wake, pad);
  if (wake <= now) return;
  ++sleeps_;
  if (!ticks_matter) ++long_sleeps_;
  // SDL counts the timeout in whole milliseconds and may return a little early: wait on until
  // the wake time is reached or something arrives.
  for (uint64_t t = now; t < wake; t = wall_us()) {
    const int ms = static_cast<int>((wake - t + 999) / 1000);
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, ms)) {
      handle(ev);
      while (SDL_PollEvent(&ev)) handle(ev);
      break;
    }
  }
  const uint64_t after = wall_us();
  presenter_.note_shown(observe_shown(m_));
  show(after);
}

void SdlHost::pump(PumpReason reason) {
  if (!window_.get()) return;
  const uint64_t now = wall_us();
  tick_need_.note_pump(reason, now);
  recorder_.begin_call(m_);
  input_.begin_pump();
  bool news = false;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    handle(ev);
    news = true;
  }
  if (input_.touch_tick(now)) news = true;           // a tap's release after the program's look
  if (input_.pad_tick(now, recorder_)) news = true;  // a held arrow's repeat, the stick's motion
  const std::vector<SpeakerChange> changes = m_.speaker.take_changes();
  sound_.set_sound(sound_gain(m_.port), m_.port.muted, now);  // the player's volume and mute
  sound_.feed(changes, now);  // dropped when there is no sound device (and while muted)

  // Anything new since the last pump (see PumpPacer) gives the program a full pass to look
  // before the host sleeps.
  const bool may_sleep = pacer_.may_sleep(m_, news, now);
  presenter_.note_shown(observe_shown(m_));
  show(now);
  if (may_sleep) wait_for_something(now);
  pacer_.end_pump(wall_us());
  // The machine time the program sees until its next call, and what this call handed over.
  clock_us_ = std::max(clock_us_, pacer_.last_end_us());
  recorder_.end_call(m_, input_.last_x(), input_.last_y(), clock_us_);
}

std::unique_ptr<RunHost> make_sdl_host(Machine& machine, const HostOptions& options,
                                       const char* title) {
  return std::make_unique<SdlHost>(machine, options, title);
}

}  // namespace baize
