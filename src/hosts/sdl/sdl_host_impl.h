// The desktop host's class, shared by its source file, its tests and its benchmarks.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hosts/common/host_buttons.h"
#include "hosts/common/picture_layout.h"
#include "hosts/common/pump_pacing.h"
#include "hosts/common/run_host.h"
#include "hosts/common/session_recorder.h"
#include "hosts/sdl/frame_scaler.h"
#include "hosts/sdl/sdl_audio.h"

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
  SDL_Window* window() const { return window_; }
  uint64_t frames_presented() const { return frames_; }
  // When the first frame was presented.
  std::chrono::steady_clock::time_point first_frame_at() const { return first_frame_at_; }
  // Frames that redrew only the rows that changed.
  uint64_t partial_frames() const { return partial_frames_; }
  uint64_t idle_sleeps() const { return sleeps_; }
  // Sleeps that waited for the next desktop event rather than the next tick.
  uint64_t long_sleeps() const { return long_sleeps_; }
  // Draws the whole picture again at the next frame, as after the window was uncovered.
  void invalidate() {
    full_needed_ = true;
    dirty_ = true;
  }
  // Whether the desktop's pointer shows the driver's arrow (false: the arrow is drawn into
  // the picture). `force_drawn_cursor` keeps the drawn arrow whatever the desktop can do.
  bool system_arrow() const;
  void force_drawn_cursor(bool on) { drawn_cursor_forced_ = on; }
  bool pointer_inside() const { return pointer_inside_; }
  const SpeakerOutput& audio() const { return audio_; }
  bool audio_open() const { return audio_.is_open(); }
  std::string renderer_name() const;
  bool fullscreen() const;
  bool system_cursor_hidden() const { return system_cursor_hidden_; }
  const PictureLayout& layout() const { return layout_; }
  const std::string& last_screenshot() const { return last_shot_; }

 private:
  using Shown = ShownPicture;
  Shown observe() const { return observe_shown(m_); }

  void close_all();
  // Creates the --record file and writes its head.
  bool open_recording(std::string& error);
  void handle(const SDL_Event& ev);
  void handle_key(const SDL_KeyboardEvent& key, bool down);
  void move_pointer(int window_x, int window_y);
  void follow_program_pointer();
  void release_modifiers();
  void update_system_cursor(uint64_t now);
  void update_title(uint64_t now);
  void maybe_present(uint64_t now);
  void wait_for_something(uint64_t now);
  void refresh_layout();
  // Whether a window manager places the window (false only on an X display without one).
  bool window_manager_places_window() const;
  // With no window manager, a window resized past the display's edge is brought back on it.
  void keep_window_on_display();
  bool ensure_textures();
  void output_size(int& w, int& h) const;
  // Whether the driver's arrow is drawn into the frame now.
  bool arrow_drawn() const;
  // Makes the arrow cursor for the current scale and colours; false when it cannot be made.
  bool ensure_arrow_cursor();
  // Puts the frame on the window: drawn by the host on the window's surface (rows
  // first..last only, unless `full`), or through the renderer.
  bool present_on_surface(bool full, int first, int last);
  void present_with_renderer(bool full, int first, int last);
  // Window coordinates to output pixels and back (they differ on high-density displays).
  void window_scale(double& sx, double& sy) const;

  Machine& m_;
  HostOptions options_;
  std::string title_;
  std::chrono::steady_clock::time_point t0_;
  uint64_t clock_us_ = 0;  // machine time, set at the end of each pump

  bool sdl_up_ = false;
  SDL_Window* window_ = nullptr;
  // Without a renderer the host scales the picture itself onto the window's surface.
  SDL_Renderer* renderer_ = nullptr;
  FrameScaler scaler_;
  SDL_Surface* surface_ = nullptr;  // the window surface last drawn on
  int surface_w_ = 0, surface_h_ = 0;
  SDL_Texture* frame_tex_ = nullptr;
  int frame_tex_w_ = 0, frame_tex_h_ = 0;
  SDL_Texture* inter_tex_ = nullptr;
  int inter_w_ = 0, inter_h_ = 0;
  PictureLayout layout_;
  ConvertedPage converted_;
  std::vector<uint32_t> next_frame_;   // the frame to show: the conversion and a drawn arrow
  std::vector<uint32_t> shown_frame_;  // the frame on the screen
  bool full_needed_ = true;            // the window's picture must be drawn whole
  SpeakerOutput audio_;

  Shown presented_;
  Shown prev_pump_;
  uint64_t prev_pump_ticks_ = 0;
  bool dirty_ = true;
  uint64_t last_present_us_ = 0;
  uint64_t last_pump_end_us_ = 0;
  uint64_t frames_ = 0;
  std::chrono::steady_clock::time_point first_frame_at_{};
  uint64_t partial_frames_ = 0;
  uint64_t sleeps_ = 0;
  uint64_t long_sleeps_ = 0;
  TickNeed tick_need_;
  int prev_pump_keys_ = 0;  // keys in the BIOS buffer at the last pump

  HostButtons buttons_{m_.mouse};  // with the quick-click rule
  uint64_t seen_position_sets_ = 0;
  bool pointer_inside_ = false;      // the desktop's pointer is over the window
  std::set<int> swallowed_keys_;     // host keys whose release must not reach the machine
  std::map<int, uint16_t> sent_as_;  // the make code each held key was pressed as
  bool system_cursor_hidden_ = false;
  uint64_t cursor_last_shown_us_ = 0;
  bool cursor_ever_shown_ = false;
  // The driver's arrow as a desktop cursor, and what it was made for.
  SDL_Cursor* arrow_cursor_ = nullptr;
  bool arrow_unavailable_ = false;  // the desktop cannot show it (or cannot warp the pointer)
  bool drawn_cursor_forced_ = false;
  struct ArrowLook {
    int w = 0, h = 0;
    uint32_t outline = 0, fill = 0;
    bool operator==(const ArrowLook&) const = default;
  };
  ArrowLook arrow_look_;
  SDL_Cursor* cursor_set_ = nullptr;  // the cursor last given to SDL_SetCursor

  // Fullscreen made by the host itself (no window manager), and the window's place before.
  bool own_fullscreen_ = false;
  SDL_Rect windowed_{};

  SessionRecorder recorder_;       // --record
  int last_px_ = 0, last_py_ = 0;  // the host's last placement of the mouse, in screen pixels

  std::string last_shot_;
  uint64_t title_reset_us_ = 0;  // when a status shown in the title goes away (0: none)
};

}  // namespace baize
