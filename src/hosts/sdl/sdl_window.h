// SPDX-License-Identifier: MIT
// The desktop host's window part: SDL's video start, the window, its fullscreen state (its own
// where no window manager places windows) and a status shown for a while in its title.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "hosts/common/run_host.h"
#include "machine/machine.h"

namespace baize {

inline constexpr const char* kHelpHint = " - F1: how to play";
inline constexpr uint64_t kHelpHintUs = 20'000'000;

class SdlWindow {
 public:
  explicit SdlWindow(std::string title) : title_(std::move(title)) {}

  // Starts SDL's video and makes the window at the options' scale (hidden when it is to start
  // fullscreen: the host makes it fullscreen, then shows it). On failure says why in `error`;
  // the host then closes what was opened.
  bool open(const HostOptions& options, std::string& error);
  // After the fullscreen choice: no text composition, and the smallest size the window takes.
  void finish_opening(bool aspect);
  void show() { SDL_ShowWindow(window_); }
  void close();

  SDL_Window* get() const { return window_; }
  const std::string& title() const { return title_; }
  // SDL's video driver ("" before open).
  std::string driver() const;

  bool fullscreen() const;
  // Fullscreen on the desktop's own resolution, or back to the window's own place and size.
  // Where no window manager places windows, the window covers the display itself.
  void set_fullscreen(bool on);
  // With no window manager, a window resized past the display's edge is brought back on it.
  void keep_on_display();

  // Shows `status` after the title until host time `until_us`.
  void show_status(const std::string& status, uint64_t until_us);
  // A player's first visit (machine's port.help_hint, set by the menu): once the table is up,
  // the title says how to get the help for kHelpHintUs, and the request is cleared. The
  // picture stays the game's.
  void show_help_hint(Machine& m, uint64_t now);
  // Puts the title back once its status has had its time.
  void update_title(uint64_t now);
  // When a status shown in the title goes away (0: none shown).
  uint64_t title_reset_us() const { return title_reset_us_; }

 private:
  // Whether a window manager places the window (false only on an X display without one).
  bool window_manager_places_window() const;

  std::string title_;
  bool sdl_up_ = false;
  SDL_Window* window_ = nullptr;
  // Fullscreen made by the host itself (no window manager), and the window's place before.
  bool own_fullscreen_ = false;
  SDL_Rect windowed_{};
  uint64_t title_reset_us_ = 0;
};

}  // namespace baize
