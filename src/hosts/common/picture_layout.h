// SPDX-License-Identifier: MIT
// Where the picture goes in the window: an integer multiple of the 320-wide screen, pixels
// 1.2 times taller than wide for the 4:3 monitor (or square), centred with black bars around.
// Pure geometry, so it can be checked without a window.
#pragma once

namespace baize {

struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct PictureLayout {
  PictureRect dest;  // in output pixels
  // The picture first goes, nearest-neighbour, to an intermediate image of this size (a whole
  // multiple of the frame in each direction); that is then stretched smoothly to `dest`. When
  // it equals `dest`'s size the frame goes straight to `dest` with nearest filtering.
  int inter_w = 0, inter_h = 0;
  bool direct() const { return inter_w == dest.w && inter_h == dest.h; }
};

// The size of the screen in square output units at scale 1: 320 x 240 at 4:3, 320 x 200 else.
constexpr int kScreenUnitsW = 320;
inline int screen_units_h(bool aspect) {
  return aspect ? 240 : 200;
}

// Lays out a frame of frame_w x frame_h pixels (320 x 200 graphics, 640 x 200 text) in an output
// of out_w x out_h pixels.
PictureLayout layout_picture(int out_w, int out_h, int frame_w, int frame_h, bool aspect);
// The same frame filling the output instead (--scale fit): the largest picture of the screen's
// shape (4:3, or square pixels) that fits, centred, with bars on two sides only. The frame goes
// nearest-neighbour to the largest whole multiple of itself not above that picture in each
// direction (at least once), which is then stretched smoothly to it: sharp edges at any size.
PictureLayout layout_fitted_picture(int out_w, int out_h, int frame_w, int frame_h, bool aspect);

// The largest whole scale whose window fits in the usable desktop area (at least 1).
int default_scale(int usable_w, int usable_h, bool aspect);

// An output position to the screen's 320 x 200 pixel under it (clamped to the screen). The
// centre of output pixel (x, y) is at (x + 0.5, y + 0.5).
void output_to_screen(const PictureRect& dest, double ox, double oy, int& px, int& py);
// The output position of the centre of screen pixel (px, py).
void screen_to_output(const PictureRect& dest, int px, int py, double& ox, double& oy);

}  // namespace baize
