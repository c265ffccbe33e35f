// SPDX-License-Identifier: MIT
// What the X server itself says about a window. SDL takes a fullscreen request as carried out
// when it has asked the window manager for it; with no window manager nobody carries it out,
// and SDL's idea of the window's size is then not the window's.
#pragma once

#include <SDL.h>

#include <optional>

namespace baize {

// Whether a window manager places the windows of the display `window` is on (it redirects
// their placement requests). Nothing when the window is not an X11 window: there the desktop
// always places windows.
std::optional<bool> x11_window_manager_runs(SDL_Window* window);

}  // namespace baize
