// SPDX-License-Identifier: MIT
// Scales a converted frame (0xRRGGBB pixels) to the window's picture on the processor, the way
// the picture layout describes it: nearest-neighbour to a whole multiple of the frame, then a
// linear stretch of what remains. Every output row is a function of at most two source rows,
// so a changed band of source rows can be scaled again alone and the result is the same as
// scaling the whole frame.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/common/picture_layout.h"

namespace baize {

class FrameScaler {
 public:
  // Prepares the scaling of frame_w x frame_h frames into `layout`'s destination.
  void configure(int frame_w, int frame_h, const PictureLayout& layout);
  bool configured_for(int frame_w, int frame_h, const PictureLayout& layout) const;

  int out_w() const { return static_cast<int>(cols_.size()); }
  int out_h() const { return static_cast<int>(rows_.size()); }

  // The output rows [first, last) that show any of the source rows first_src..last_src
  // (inclusive); first == last when none do.
  void output_rows_for(int first_src, int last_src, int& first, int& last) const;

  // Writes output rows [first, last) of the picture. `out` points at output row 0 (the
  // destination's top left), `out_pitch` pixels a row.
  void scale_rows(const uint32_t* frame, uint32_t* out, int out_pitch, int first, int last);

 private:
  // An output coordinate's two source neighbours and the weight of the second (0..256).
  struct Tap {
    int a = 0, b = 0;
    int w = 0;
  };
  static std::vector<Tap> taps(int frame_n, int inter_n, int out_n);
  const uint32_t* scaled_row(const uint32_t* frame, int src_row, int slot);

  int frame_w_ = 0, frame_h_ = 0;
  PictureLayout layout_;
  std::vector<Tap> cols_, rows_;
  bool cols_exact_ = true;  // every output column is one source pixel
  // Source rows already scaled across, and which rows they are.
  std::vector<uint32_t> line_[2];
  int line_row_[2] = {-1, -1};
};

}  // namespace baize
