// SPDX-License-Identifier: MIT
// The nine data files have the sizes, offsets and picture shapes the table program reads.
#include <cstdlib>

#include "dataset_fixture.h"

namespace baize::test {
namespace {

// Decodes a run-length stream from `at` until `want` bytes came out; returns the bytes and
// where the stream stopped.
std::pair<std::vector<uint8_t>, size_t> decode(const std::vector<uint8_t>& file, size_t at,
                                               size_t want) {
  // A stream that runs out early gives fewer than `want` bytes and no error, so the size of the
  // result is the sign of a short file. An odd last byte has no partner and is left unread.
  std::vector<uint8_t> out;
  while (out.size() < want && at + 1 < file.size()) {
    // The count is signed: 0x7F repeats the value 127 times, while 0 and 0x80 to 0xFF add nothing
    // and the pair is passed over.
    const int count = static_cast<int8_t>(file[at]);
    const uint8_t value = file[at + 1];
    // Step past the pair before copying, so that the returned position lies behind it even when
    // `want` cuts the run short.
    at += 2;
    for (int k = 0; k < count && out.size() < want; ++k) out.push_back(value);
  }
  return {out, at};
}

TEST_F(DataSetTest, TablePicturesDecodeToFullScreens) {
  struct Picture {
    const char* name;
    bool ega;
  };
  for (const Picture& p : {Picture{"ROULETTE.EGC", true}, Picture{"CRAP.EGC", true},
                           Picture{"ROULETTE.CGC", false}, Picture{"CRAP.CGC", false}}) {
    SCOPED_TRACE(p.name);
    const std::vector<uint8_t> file = read_data_file(p.name);
    // An EGA file opens with 16 colour entries of 4 bytes, which are not run-length coded; the
    // stream starts behind them.
    const size_t start = p.ega ? 64 : 0;
    // Four header bytes and the pixels: 320 x 200 at 4 bits is 32,000 bytes, at 2 bits 16,000.
    const auto [picture, end] = decode(file, start, p.ega ? 32004 : 16004);
    ASSERT_EQ(picture.size(), p.ega ? 32004u : 16004u);
    EXPECT_EQ(end, file.size()) << "nothing follows the picture";
    // The width field counts bits in a row of one plane, so 320 CGA pixels of two bits each give
    // 640.
    EXPECT_EQ(le16(picture, 0), p.ega ? 320 : 640);
    EXPECT_EQ(le16(picture, 2), 200);
    if (p.ega) {
      for (int e = 0; e < 16; ++e) EXPECT_EQ(file[4 * e + 3], 0) << "entry " << e;
    }
  }
}

TEST_F(DataSetTest, WheelPictureAndFramesHaveTheirShapes) {
  const std::vector<uint8_t> wheel = read_data_file("WHEEL1");
  // 640 bits are 80 bytes a row: 4 + 80 * 112 = 8964. The EGA wheel has four planes of 40 bytes a
  // row: 4 + 160 * 112 = 17924.
  const auto [cga, cga_end] = decode(wheel, 0, 8964);
  ASSERT_EQ(cga.size(), 8964u);
  EXPECT_LE(cga_end, 4890u) << "the CGA wheel must end before the EGA one starts";
  EXPECT_EQ(le16(cga, 0), 640);
  EXPECT_EQ(le16(cga, 2), 112);
  const auto [ega, ega_end] = decode(wheel, 4890, 17924);
  ASSERT_EQ(ega.size(), 17924u);
  EXPECT_EQ(ega_end, wheel.size());
  EXPECT_EQ(le16(ega, 0), 320);
  EXPECT_EQ(le16(ega, 2), 112);

  const std::vector<uint8_t> frames = read_data_file("TORVADAT.EGA");
  // These two frames are stored without run-length coding, each 4 + 72 * 54 = 3892 bytes.
  ASSERT_EQ(frames.size(), 7784u);
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(le16(frames, 3892 * k), 144);
    EXPECT_EQ(le16(frames, 3892 * k + 2), 54);
  }
  const std::vector<uint8_t> cga_file = read_data_file("TORVADAT.CGC");
  // Each of the six frames is two pictures of 68-byte rows: the even lines take 4 + 30 * 68 = 2044
  // bytes, the odd ones 4 + 29 * 68 = 1976, together 4020.
  const auto [cga_frames, cga_frames_end] = decode(cga_file, 0, 24120);
  ASSERT_EQ(cga_frames.size(), 24120u);
  EXPECT_EQ(cga_frames_end, cga_file.size());
  for (size_t f = 0; f < 6; ++f) {
    // Halving drops the lowest bit, so a height field of 60 or 61 passes here, and 58 or 59 for
    // the odd lines.
    EXPECT_EQ(le16(cga_frames, 4020 * f + 2) / 2, 30) << "even lines of frame " << f;
    EXPECT_EQ(le16(cga_frames, 4020 * f + 2044 + 2) / 2, 29) << "odd lines of frame " << f;
  }
}

TEST_F(DataSetTest, TextpartHoldsEachPictureAtItsOffset) {
  const std::vector<uint8_t> t = read_data_file("TEXTPART");
  ASSERT_EQ(t.size(), 6423u);
  struct Chunk {
    size_t at;
    uint16_t width_field, height;
  };
  // Width 22 is 11 CGA pixels and width 20 is 10. The last picture takes 132 bytes, so it ends at
  // 6291 + 132 = 6423, the file's size.
  const Chunk chunks[] = {{564, 11, 10},  {1715, 22, 10}, {2153, 22, 10}, {2187, 11, 10},
                          {6023, 20, 16}, {6091, 20, 16}, {6159, 10, 16}, {6291, 10, 16}};
  for (const Chunk& c : chunks) {
    EXPECT_EQ(le16(t, c.at), c.width_field) << c.at;
    EXPECT_EQ(le16(t, c.at + 2), c.height) << c.at;
  }
  // Two tables of 67 glyphs lie back to back: 20 bytes each in CGA (4 + 8 * 2) and 36 in EGA (4 +
  // 8 * 4). 2271 + 67 * 20 = 3611, and 3611 + 67 * 36 = 6023, where the first pointer mask starts.
  for (int g = 0; g < 67; ++g) {
    EXPECT_EQ(le16(t, 2271 + 20 * g), 16);
    EXPECT_EQ(le16(t, 2271 + 20 * g + 2), 8);
    EXPECT_EQ(le16(t, 3611 + 36 * g), 8);
    EXPECT_EQ(le16(t, 3611 + 36 * g + 2), 8);
  }
  // The pointer columns kept by the mask show nothing of the picture.
  for (bool ega : {true, false}) {
    const std::span<const uint8_t> mask(t.data() + (ega ? 6159 : 6023), ega ? 132 : 68);
    const std::span<const uint8_t> pic(t.data() + (ega ? 6291 : 6091), ega ? 132 : 68);
    int arrow = 0;
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 10; ++c) {
        const int m = picture_pixel(mask, ega, c, r);
        // A mask pixel has all its bits set or none; a value between would keep part of the colour
        // under it.
        EXPECT_TRUE(m == 0 || m == (ega ? 15 : 3));
        if (m != 0) {
          EXPECT_EQ(picture_pixel(pic, ega, c, r), 0);
        }
        arrow += m == 0;
      }
    }
    EXPECT_GT(arrow, 40);
  }
}

TEST_F(DataSetTest, DicePicturesLieAtTheirOffsetsWithTheirMasks) {
  const int width[10] = {18, 24, 21, 29, 22, 30, 15, 26, 16, 26};
  const int height[10] = {11, 21, 15, 23, 19, 25, 16, 21, 16, 22};
  // Each offset is the sum of the sizes before it. The first die, 18 x 11, takes 4 + 3 * 4 * 11 =
  // 136 bytes in EGA and 4 + 5 * 11 = 59 in CGA, where 36 bits round up to 5 bytes.
  const int ega_at[10] = {0, 136, 392, 576, 948, 1180, 1584, 1716, 2056, 2188};
  const int cga_at[10] = {0, 59, 189, 283, 471, 589, 793, 861, 1012, 1080};
  const std::vector<uint8_t> file = read_data_file("DICEPART");
  ASSERT_EQ(file.size(), 2088u + 5088u + 388u);
  const std::vector<uint8_t> ega(file.begin() + 2088, file.begin() + 7176);
  // The CGA dice: the first 2,088 bytes and the tail kept behind the EGA part.
  std::vector<uint8_t> cga(file.begin(), file.begin() + 2088);
  // The two pieces must be joined before reading: the CGA mask of die 6 runs from 1238 + 793 =
  // 2031 to 2098, across the cut at 2088.
  cga.insert(cga.end(), file.begin() + 7176, file.end());
  ASSERT_EQ(cga.size(), 2476u);
  for (bool is_ega : {true, false}) {
    const std::vector<uint8_t>& set = is_ega ? ega : cga;
    // The length of the ten pictures together; the ten masks follow in the same order, so a mask
    // lies this far behind its picture.
    const int set_size = is_ega ? 2544 : 1238;
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(std::to_string(i) + (is_ega ? " EGA" : " CGA"));
      const size_t at = static_cast<size_t>(is_ega ? ega_at[i] : cga_at[i]);
      const std::span<const uint8_t> pic(set.data() + at, set.size() - at);
      const std::span<const uint8_t> mask(set.data() + at + set_size, set.size() - at - set_size);
      for (const auto& img : {pic, mask}) {
        EXPECT_EQ(le16(img, 0), is_ega ? width[i] : 2 * width[i]);
        EXPECT_EQ(le16(img, 2), height[i]);
      }
      int die = 0;
      for (int r = 0; r < height[i]; ++r) {
        for (int c = 0; c < width[i]; ++c) {
          const int m = picture_pixel(mask, is_ega, c, r);
          ASSERT_TRUE(m == 0 || m == (is_ega ? 15 : 3));
          if (m != 0) {
            EXPECT_EQ(picture_pixel(pic, is_ega, c, r), 0);
          }
          die += m == 0;
        }
      }
      // The die fills a good part of its box.
      EXPECT_GT(die * 3, width[i] * height[i]);
    }
  }
}

TEST_F(DataSetTest, WheelFramesFitTheWheelAndTheBallRunsOnItsTrack) {
  const std::vector<uint8_t> wheel = read_data_file("WHEEL1");
  const std::vector<std::pair<int, int>> ball = {
      {288, 98}, {264, 85}, {232, 78}, {96, 74},  {48, 84},   {24, 98},  {264, 105}, {232, 90},
      {200, 84}, {112, 84}, {88, 90},  {64, 105}, {104, 118}, {88, 107}, {104, 93},  {120, 92}};
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    SCOPED_TRACE(kind == VIDEO_EGA ? "EGA" : "CGA");
    const bool ega = kind == VIDEO_EGA;
    set_kind(kind);
    const auto [picture, end] = decode(wheel, ega ? 4890 : 0, ega ? 17924 : 8964);
    put_image(0, 62, picture, PUT_PSET);
    // The border of every frame matches the wheel round it, so the turning centre fits.
    std::vector<std::vector<uint8_t>> frames;
    if (ega) {
      const std::vector<uint8_t> f = read_data_file("TORVADAT.EGA");
      frames = {std::vector<uint8_t>(f.begin(), f.begin() + 3892),
                std::vector<uint8_t>(f.begin() + 3892, f.end())};
    } else {
      const auto [cf, cend] = decode(read_data_file("TORVADAT.CGC"), 0, 24120);
      for (size_t k = 0; k < 6; ++k) {
        // Rebuild the frame as one picture from its even and odd lines.
        std::vector<uint8_t> img = {static_cast<uint8_t>(544 & 0xFF), 544 >> 8, 59, 0};
        for (int line = 0; line < 59; ++line) {
          const size_t at =
              4020 * k + (line % 2 == 0 ? 4 : 2048) + static_cast<size_t>(line / 2) * 68;
          img.insert(img.end(), cf.begin() + static_cast<std::ptrdiff_t>(at),
                     cf.begin() + static_cast<std::ptrdiff_t>(at + 68));
        }
        frames.push_back(img);
      }
    }
    const int fx = ega ? 88 : 24, fy = 70, fw = ega ? 144 : 272, fh = ega ? 54 : 59;
    for (size_t k = 0; k < frames.size(); ++k) {
      for (int r = 0; r < fh; ++r) {
        for (int c = 0; c < fw; ++c) {
          // Compare the outer ring alone, since the inside of a frame may differ from the wheel as
          // the centre turns.
          if (r != 0 && r != fh - 1 && c != 0 && c != fw - 1) continue;
          ASSERT_EQ(picture_pixel(frames[k], ega, c, r), px(fx + c, fy + r))
              << "frame " << k << " at " << c << "," << r;
        }
      }
    }
    // The frames differ: the centre turns.
    EXPECT_NE(frames[0], frames[1]);
    // The pockets of the EGA wheel alternate colours 2 and 14, so that exchanging the two
    // colours turns them.
    if (ega) {
      std::vector<int> runs;  // the pockets met along a row through the front of the ring
      int previous = -1;
      for (int x = 130; x <= 190; ++x) {
        const int c = px(x, 118);
        // `previous` stays as it was, so a pocket split by its number counts once: 2, 15, 2 is one
        // run.
        if (c == 15) continue;  // a pocket's number, inside the pocket
        const bool pocket = c == 2 || c == 14 || c == 0;
        if (pocket && c != previous) runs.push_back(c);
        // Any other colour ends the run. Two pockets of one colour with a divider between them are
        // then both recorded, and the comparison below fails.
        previous = pocket ? c : -1;
      }
      EXPECT_GE(runs.size(), 4u);
      for (size_t k = 1; k < runs.size(); ++k) EXPECT_NE(runs[k], runs[k - 1]) << k;
    }
    // Each visible ball lies on the wheel's rolling surfaces (the track, the bowl, the
    // pockets), the first lap on the track itself: the wheel under the middle of the ball
    // picture's lit pixels.
    const std::vector<uint8_t> ball_image = ball_picture(kind);
    // The limits start crossed over, so the first lit pixel sets them all, and a picture with none
    // leaves bx1 above bx2.
    int bx1 = 10, bx2 = 0, by1 = 9, by2 = 0;
    for (int r = 0; r < 10; ++r) {
      for (int c = 0; c < 11; ++c) {
        if (picture_pixel(ball_image, ega, c, r) == 0) continue;
        bx1 = std::min(bx1, c), bx2 = std::max(bx2, c), by1 = std::min(by1, r),
        by2 = std::max(by2, r);
      }
    }
    ASSERT_LE(bx1, bx2) << "the ball picture is empty";
    const int track = ega ? 4 : 0;
    for (size_t k = 0; k < ball.size(); ++k) {
      // x and y are copies, so the change for CGA leaves the list as it is. At 288 the 11-pixel
      // picture would reach 298, past the frame's last column 295; at 284 it ends at 294.
      auto [x, y] = ball[k];
      if (!ega && k == 0) x = 284;
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      // The ball is never drawn here, so this reads the wheel's own colour.
      const int c = px(x + (bx1 + bx2) / 2, y + (by1 + by2) / 2);
      if (k < 6) {
        EXPECT_EQ(c, track);
      } else {
        const std::vector<int> rolling =
            ega ? std::vector<int>{7, 9, 2, 14, 0, 4} : std::vector<int>{1, 3, 2, 0};
        EXPECT_NE(std::find(rolling.begin(), rolling.end(), c), rolling.end()) << c;
      }
      if (!ega) {
        // CGA never erases the ball: the next frame covers it.
        EXPECT_GE(x, 24);
        // The frame covers x 24 to 24 + 272 - 1 = 295 and y 70 to 70 + 59 - 1 = 128.
        EXPECT_LE(x + 10, 295);
        EXPECT_GE(y, 70);
        EXPECT_LE(y + 9, 128);
      }
    }
  }
}

}  // namespace
}  // namespace baize::test

namespace baize::test {
namespace {

TEST_F(DataSetTest, TheBuilderWritesTheSameBytesEveryTime) {
  const std::filesystem::path again =
      std::filesystem::temp_directory_path() /
      ("baize-dataset-again-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Clear what an earlier run may have left, or an old file could stand in for one the builder
  // failed to write.
  std::filesystem::remove_all(again);
  const std::string builder = std::string(BAIZE_BINARY_DIR) + "/bin/baize-dataset";
  // The quotes keep a path with spaces as one argument.
  ASSERT_EQ(std::system(("\"" + builder + "\" \"" + again.string() + "\"").c_str()), 0);
  for (const char* name : {"ROULETTE.EGC", "ROULETTE.CGC", "CRAP.EGC", "CRAP.CGC", "WHEEL1",
                           "TORVADAT.EGA", "TORVADAT.CGC", "TEXTPART", "DICEPART", "CHIPMARK"}) {
    // A file that cannot be opened reads as empty, so it shows up as a difference from the data
    // set's bytes under its name.
    std::ifstream f(again / name, std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(f), {});
    EXPECT_EQ(bytes, read_data_file(name)) << name;
  }
  std::filesystem::remove_all(again);
}

}  // namespace
}  // namespace baize::test
