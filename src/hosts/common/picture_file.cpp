// SPDX-License-Identifier: MIT
#include "hosts/common/picture_file.h"

#include <cstdint>
#include <vector>

#include "hosts/common/png_writer.h"

namespace baize {

// Renders the displayed picture into a temporary buffer with no padding between rows, then has
// write_png store it at scale 1 and report any failure.
bool write_displayed_picture(const std::string& path, const Video& video, std::string& error) {
  const int w = video.frame_width(), h = video.frame_height();
  std::vector<uint32_t> rgb(static_cast<size_t>(w) * h);
  video.render(rgb.data(), w);
  return write_png(path, rgb.data(), w, h, 1, error);
}

}  // namespace baize
