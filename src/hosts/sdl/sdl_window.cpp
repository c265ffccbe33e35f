// SPDX-License-Identifier: MIT
#include "hosts/sdl/sdl_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hosts/common/picture_layout.h"
#include "hosts/sdl/x11_window.h"

namespace baize {

bool SdlWindow::open(const HostOptions& options, std::string& error) {
  // The program's runner turns SIGINT, SIGTERM, SIGHUP and SIGQUIT into quit requests itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL's software renderer hands its picture straight to the display rather than through
  // OpenGL (which would cost an OpenGL start for nothing).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A click that brings the window to the front is also a click on the table.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError() +
            "; run with --headless or set DISPLAY";
    SDL_Quit();
    return false;
  }
  sdl_up_ = true;
  // With no display SDL falls back to drivers that show nothing; a window nobody can see is
  // only wanted when asked for by name (tests, benchmarks).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && std::strstr(asked, driver))) {
    error = "cannot open a window: no display found; run with --headless or set DISPLAY";
    return false;
  }

  const bool aspect = !options.no_aspect;
  int scale = options.scale;
  if (scale <= 0) {
    SDL_Rect usable{};
    scale =
        SDL_GetDisplayUsableBounds(0, &usable) == 0 ? default_scale(usable.w, usable.h, aspect) : 2;
  }
  // A window that starts fullscreen is made fullscreen before it is shown: how depends on
  // whether a window manager places it, which only the window can tell.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenUnitsW * scale, screen_units_h(aspect) * scale, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError() +
            "; run with --headless or set DISPLAY";
    return false;
  }
  return true;
}

void SdlWindow::finish_opening(bool aspect) {
  // Keys are read by position; no text composition is wanted.
  SDL_StopTextInput();
  SDL_SetWindowMinimumSize(window_, kScreenUnitsW / 2, screen_units_h(aspect) / 2);
}

void SdlWindow::close() {
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdl_up_) SDL_Quit();
  sdl_up_ = false;
}

std::string SdlWindow::driver() const {
  const char* d = sdl_up_ ? SDL_GetCurrentVideoDriver() : nullptr;
  return d ? d : "";
}

bool SdlWindow::fullscreen() const {
  return window_ && (own_fullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
}

bool SdlWindow::window_manager_places_window() const {
  return x11_window_manager_runs(window_).value_or(true);
}

void SdlWindow::set_fullscreen(bool on) {
  if (own_fullscreen_ && !on) {
    // Back from the host's own fullscreen (below) to the window's own place and size.
    own_fullscreen_ = false;
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else if (window_manager_places_window()) {
    if (!own_fullscreen_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (!on) {
    SDL_SetWindowFullscreen(window_, 0);
  } else if (!own_fullscreen_) {
    // Nobody carries out SDL's fullscreen request (SDL would leave the window where it was
    // while drawing for the whole display), so the window covers the display itself.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window_, 0);
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
      own_fullscreen_ = true;
    }
  }
}

void SdlWindow::keep_on_display() {
  if (fullscreen() || window_manager_places_window()) return;
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  if (x >= display.x && y >= display.y && x + w <= display.x + display.w &&
      y + h <= display.y + display.h) {
    return;
  }
  // With no window manager to keep it on the screen, a window that no longer fits where it is
  // is made to fit and centred on the display.
  const int nw = std::min(w, display.w), nh = std::min(h, display.h);
  if (nw != w || nh != h) SDL_SetWindowSize(window_, nw, nh);
  SDL_SetWindowPosition(window_, display.x + (display.w - nw) / 2,
                        display.y + (display.h - nh) / 2);
}

void SdlWindow::show_status(const std::string& status, uint64_t until_us) {
  SDL_SetWindowTitle(window_, (title_ + status).c_str());
  title_reset_us_ = until_us;
}

void SdlWindow::show_help_hint(Machine& m, uint64_t now) {
  if (!m.port.help_hint || m.context.screen != PlayScreen::kTable || !window_) return;
  m.port.help_hint = false;
  show_status(kHelpHint, now + kHelpHintUs);
}

void SdlWindow::update_title(uint64_t now) {
  if (title_reset_us_ != 0 && now >= title_reset_us_) {
    SDL_SetWindowTitle(window_, title_.c_str());
    title_reset_us_ = 0;
  }
}

}  // namespace baize
