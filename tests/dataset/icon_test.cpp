// SPDX-License-Identifier: MIT
// The desktop icon the builder draws: every usual size, square, and at the larger ones the
// felt, the wheel's hub and the die's pips where the picture puts them.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Rgb {
  int r, g, b;
};

TEST(Icon, EveryUsualSizeIsDrawnWithTheFeltTheWheelAndTheDie) {
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::string n = std::to_string(size);
    const std::filesystem::path file = std::filesystem::path(BAIZE_BINARY_DIR) / "dataset" /
                                       "icons" / "hicolor" / (n + "x" + n) / "apps" / "baize.png";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << file;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(image.width, static_cast<unsigned>(size));
    EXPECT_EQ(image.height, static_cast<unsigned>(size));
    if (size < 64) continue;
    // A point given in parts of the side.
    auto at = [&](double fx, double fy) {
      const size_t i = 3 * (static_cast<size_t>(fy * size) * size + static_cast<size_t>(fx * size));
      return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    const Rgb felt = at(0.9, 0.2), hub = at(0.45, 0.45), pip = at(0.76, 0.76),
              face = at(0.76 + 0.045, 0.76);
    EXPECT_TRUE(felt.g > 80 && felt.r < 40 && felt.b < 80)
        << felt.r << "," << felt.g << "," << felt.b;
    EXPECT_TRUE(hub.r > 200 && hub.g > 150 && hub.b < 100) << hub.r << "," << hub.g << "," << hub.b;
    EXPECT_TRUE(pip.r < 60 && pip.g < 60 && pip.b < 60) << pip.r << "," << pip.g << "," << pip.b;
    EXPECT_TRUE(face.r > 200 && face.g > 200 && face.b > 180)
        << face.r << "," << face.g << "," << face.b;
  }
}

}  // namespace
