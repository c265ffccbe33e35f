// SPDX-License-Identifier: MIT
#include "hosts/sdl/x11_window.h"

#include <SDL_syswm.h>

namespace baize {

#if defined(BAIZE_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

bool x11_info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
         info.info.x11.display;
}

}  // namespace

std::optional<bool> x11_window_manager_runs(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!x11_info(window, info)) return std::nullopt;
  Display* d = info.info.x11.display;
  XWindowAttributes root{};
  if (!XGetWindowAttributes(d, DefaultRootWindow(d), &root)) return std::nullopt;
  // Only one client at a time can redirect the placement of the root window's children: the
  // window manager.
  return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

#else

std::optional<bool> x11_window_manager_runs(SDL_Window*) {
  return std::nullopt;
}

#endif

}  // namespace baize
