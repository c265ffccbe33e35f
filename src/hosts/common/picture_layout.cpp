// SPDX-License-Identifier: MIT
#include "hosts/common/picture_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace baize {

// Fits the emulated screen into an output area and converts positions between the two. Both layout
// functions work in square units, 320 wide and 240 or 200 high, and yield a centred rectangle plus
// the size of the intermediate image. The two position functions then map through that rectangle,
// so they need the one the picture was drawn with.
PictureLayout layout_picture(int out_w, int out_h, int frame_w, int frame_h, bool aspect) {
  PictureLayout l;
  out_w = std::max(out_w, 1);
  out_h = std::max(out_h, 1);
  const int units_h = screen_units_h(aspect);
  // The tighter direction decides: 1000 x 800 at 4:3 gives min(3, 3) = 3, so 960 x 720 at (20,
  // 40).
  const int k = std::min(out_w / kScreenUnitsW, out_h / units_h);
  if (k >= 1) {
    l.dest.w = kScreenUnitsW * k;
    l.dest.h = units_h * k;
  } else {
    // A window smaller than the picture: fit it, keeping the shape.
    if (static_cast<long>(out_w) * units_h <= static_cast<long>(out_h) * kScreenUnitsW) {
      l.dest.w = out_w;
      l.dest.h = std::max(1, out_w * units_h / kScreenUnitsW);
    } else {
      l.dest.h = out_h;
      l.dest.w = std::max(1, out_h * kScreenUnitsW / units_h);
    }
  }
  l.dest.x = (out_w - l.dest.w) / 2;
  l.dest.y = (out_h - l.dest.h) / 2;
  // Division rounds down, so a 960-wide picture holds a 320-wide frame three times but a 640-wide
  // one once, leaving 640 to be stretched.
  l.inter_w = frame_w * std::max(1, l.dest.w / frame_w);
  l.inter_h = frame_h * std::max(1, l.dest.h / frame_h);
  return l;
}

PictureLayout layout_fitted_picture(int out_w, int out_h, int frame_w, int frame_h, bool aspect) {
  PictureLayout l;
  out_w = std::max(out_w, 1);
  out_h = std::max(out_h, 1);
  frame_w = std::max(frame_w, 1);
  frame_h = std::max(frame_h, 1);
  const int64_t units_h = screen_units_h(aspect);
  // Cross-multiplying compares the shapes without rounding: for 1000 x 800 at 4:3, 240000 <=
  // 256000, so the width limits and the height becomes 750.
  if (int64_t{out_w} * units_h <= int64_t{out_h} * kScreenUnitsW) {
    l.dest.w = out_w;
    l.dest.h = std::max(1, static_cast<int>(out_w * units_h / kScreenUnitsW));
  } else {
    l.dest.h = out_h;
    l.dest.w = std::max(1, static_cast<int>(out_h * kScreenUnitsW / units_h));
  }
  l.dest.x = (out_w - l.dest.w) / 2;
  l.dest.y = (out_h - l.dest.h) / 2;
  l.inter_w = frame_w * std::max(1, l.dest.w / frame_w);
  l.inter_h = frame_h * std::max(1, l.dest.h / frame_h);
  return l;
}

int default_scale(int usable_w, int usable_h, bool aspect) {
  // Leave room for the window's title bar and frame.
  constexpr int kFrameAllowance = 64;
  const int k =
      std::min(usable_w / kScreenUnitsW, (usable_h - kFrameAllowance) / screen_units_h(aspect));
  return std::max(1, k);
}

void output_to_screen(const PictureRect& dest, double ox, double oy, int& px, int& py) {
  const double fx = (ox - dest.x) * 320.0 / std::max(dest.w, 1);
  const double fy = (oy - dest.y) * 200.0 / std::max(dest.h, 1);
  // Positions on the black bars land on the nearest edge pixel.
  px = std::clamp(static_cast<int>(std::floor(fx)), 0, 319);
  py = std::clamp(static_cast<int>(std::floor(fy)), 0, 199);
}

void screen_to_output(const PictureRect& dest, int px, int py, double& ox, double& oy) {
  // The half aims at the pixel's centre, so output_to_screen gives the same pixel back.
  ox = dest.x + (px + 0.5) * dest.w / 320.0;
  oy = dest.y + (py + 0.5) * dest.h / 200.0;
}

}  // namespace baize
