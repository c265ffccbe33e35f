// SPDX-License-Identifier: MIT
// The desktop host's presenter: the displayed page converted, the driver's arrow drawn into it
// when the desktop's pointer does not show it, and the frame put on the window (scaled by the
// host on the window's surface, or through an SDL renderer), redrawing only the rows that
// changed, at most kFrameIntervalUs apart.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/picture_layout.h"
#include "hosts/common/pump_pacing.h"
#include "hosts/sdl/frame_scaler.h"
#include "hosts/sdl/wall_clock.h"
#include "machine/machine.h"

namespace baize {

class SdlPresenter {
 public:
  // `fit`: the picture fills the window at its shape (layout_fitted_picture), else it is the
  // largest whole multiple that fits.
  SdlPresenter(const Machine& m, const WallClock& clock, bool aspect, bool fit = false)
      : m_(m), clock_(clock), aspect_(aspect), fit_(fit) {}

  // The window frames go to (its layout can be worked out from here on).
  void attach(SDL_Window* window) { window_ = window; }
  // Chooses how frames reach the window: a renderer where the machine has a graphics device
  // that does not draw on the processor (or the user chose one), otherwise the host's own
  // scaling. False, with why in `error`, when neither can draw in it.
  bool choose_renderer(std::string& error);
  void close();

  // Converts and shows the displayed picture now, whatever the rate limit says; with
  // `draw_arrow`, the driver's arrow is drawn into it.
  void present(bool draw_arrow);
  // Presents when the picture changed and the last frame is at least kFrameIntervalUs old
  // (nothing while the window is minimised or hidden).
  void maybe_present(uint64_t now, bool draw_arrow);
  // Notes that the picture the program shows differs from the one presented.
  void note_shown(const ShownPicture& s) {
    if (!(s == presented_)) dirty_ = true;
  }
  // Draws the whole picture again at the next frame, as after the window was uncovered.
  void invalidate() {
    full_needed_ = true;
    dirty_ = true;
  }
  // The renderer's device was lost: its textures are made again at the next frame.
  void device_reset();
  // The program's clock starts: the frame before it counts as presented at time 0.
  void restart_clock() { last_present_us_ = 0; }

  // Whether a changed picture waits to be presented, and when the last frame was.
  bool dirty() const { return dirty_; }
  uint64_t last_present_us() const { return last_present_us_; }

  void refresh_layout();
  const PictureLayout& layout() const { return layout_; }
  // Window coordinates to output pixels and back (they differ on high-density displays).
  void window_scale(double& sx, double& sy) const;

  std::string renderer_name() const;
  uint64_t frames() const { return frames_; }
  std::chrono::steady_clock::time_point first_frame_at() const { return first_frame_at_; }
  uint64_t partial_frames() const { return partial_frames_; }

 private:
  bool ensure_textures();
  void output_size(int& w, int& h) const;
  // Puts the frame on the window: drawn by the host on the window's surface (rows
  // first..last only, unless `full`), or through the renderer.
  bool present_on_surface(bool full, int first, int last);
  void present_with_renderer(bool full, int first, int last);

  const Machine& m_;
  const WallClock& clock_;
  bool aspect_;
  bool fit_;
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

  ShownPicture presented_;
  bool dirty_ = true;
  uint64_t last_present_us_ = 0;
  uint64_t frames_ = 0;
  std::chrono::steady_clock::time_point first_frame_at_{};
  uint64_t partial_frames_ = 0;
};

}  // namespace baize
