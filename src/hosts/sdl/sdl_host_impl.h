// SPDX-License-Identifier: MIT
// The desktop host's class, shared by its source file, its tests and its benchmarks. It ties
// together its parts (window, presenter, input, sound) and paces the program's pumps.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "hosts/common/picture_layout.h"
#include "hosts/common/pump_pacing.h"
#include "hosts/common/run_host.h"
#include "hosts/common/session_recorder.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_input.h"
#include "hosts/sdl/sdl_presenter.h"
#include "hosts/sdl/sdl_sound.h"
#include "hosts/sdl/sdl_window.h"
#include "hosts/sdl/wall_clock.h"

namespace baize {

class SdlHost : public RunHost {
 public:
  SdlHost(Machine& machine, const HostOptions& options, const char* title);
  ~SdlHost() override;

  bool start(std::string& error) override;
  bool finish(std::string& error) override;
  void pump(PumpReason reason) override;
  // Machine time: the host's clock at the end of the last pump. The program sees time only
  // through its calls into the machine, so a recording can give it the same times.
  uint64_t now_us() const override;
  // The host's own clock, for its pacing (presenting, sleeping).
  uint64_t wall_us() const;

  // Converts and shows the displayed picture now, whatever the rate limit says.
  void present();
  // Writes the displayed picture (without the mouse cursor) as the next numbered PNG where
  // screenshots go (--shot-dir, the pictures directory or the disk's screenshots folder);
  // returns the file's path, or "" with a message that says what to do.
  std::string save_screenshot(std::string& error);
  void toggle_fullscreen();
  // Fullscreen on the desktop's own resolution, or back to the window's own place and size.
  // Where no window manager places windows, the host covers the display with the window itself.
  void set_fullscreen(bool on);

  // For tests, benchmarks and the status line.
  SDL_Window* window() const { return window_.get(); }
  uint64_t frames_presented() const { return presenter_.frames(); }
  // When the first frame was presented.
  std::chrono::steady_clock::time_point first_frame_at() const {
    return presenter_.first_frame_at();
  }
  // Frames that redrew only the rows that changed.
  uint64_t partial_frames() const { return presenter_.partial_frames(); }
  uint64_t idle_sleeps() const { return sleeps_; }
  // Sleeps that waited for the next desktop event rather than the next tick.
  uint64_t long_sleeps() const { return long_sleeps_; }
  // Draws the whole picture again at the next frame, as after the window was uncovered.
  void invalidate() { presenter_.invalidate(); }
  // Whether the desktop's pointer shows the driver's arrow (false: the arrow is drawn into
  // the picture). `force_drawn_cursor` keeps the drawn arrow whatever the desktop can do.
  bool system_arrow() const { return input_.system_arrow(); }
  void force_drawn_cursor(bool on) { input_.force_drawn_cursor(on); }
  bool pointer_inside() const { return input_.pointer_inside(); }
  const SpeakerOutput& audio() const { return sound_.output(); }
  bool audio_open() const { return sound_.is_open(); }
  std::string renderer_name() const { return presenter_.renderer_name(); }
  bool fullscreen() const { return window_.fullscreen(); }
  bool system_cursor_hidden() const { return input_.system_cursor_hidden(); }
  const PictureLayout& layout() const { return presenter_.layout(); }
  int pads_open() const { return input_.pads_open(); }
  const std::string& last_screenshot() const { return last_shot_; }

 private:
  void close_all();
  // Creates the --record file and writes its head.
  bool open_recording(std::string& error);
  void handle(const SDL_Event& ev);
  // A gamepad plugged in or out, a button or an axis.
  void handle_pad(const SDL_Event& ev);
  // Carries out a host key: fullscreen, or a screenshot with its status in the title.
  void host_key(HostKey key);
  // What follows a pump's events or a sleep: a frame if one is due, the desktop's pointer and
  // the title.
  void show(uint64_t now);
  void wait_for_something(uint64_t now);

  Machine& m_;
  HostOptions options_;
  WallClock clock_;
  uint64_t clock_us_ = 0;  // machine time, set at the end of each pump

  // The host's parts, each owning its state: declared in the order they are made, and closed
  // in the reverse order (close_all).
  SdlWindow window_;
  SdlPresenter presenter_{m_, clock_, !options_.no_aspect, options_.scale_fit};
  SdlInput input_{m_, presenter_};
  SdlSound sound_;

  PumpPacer pacer_;
  TickNeed tick_need_;
  uint64_t sleeps_ = 0;
  uint64_t long_sleeps_ = 0;

  SessionRecorder recorder_;  // --record
  std::string last_shot_;
};

}  // namespace baize
