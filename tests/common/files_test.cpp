// SPDX-License-Identifier: MIT
// The PNG and WAV writers, read back byte by byte and through libpng.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "hosts/common/picture_file.h"
#include "hosts/common/png_writer.h"
#include "hosts/common/wav_writer.h"
#include "support/picture.h"

namespace baize {
namespace {

// The process ID keeps test processes that run at the same time apart. Within one process the same
// name gives the same path, so each test deletes what it wrote.
std::filesystem::path temp_file(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("baize_files_test_" + std::to_string(::getpid()) + "_" + name);
}

// Binary mode stops newline translation from changing the bytes. A file that cannot be opened
// gives an empty vector.
std::vector<uint8_t> read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lowest byte first: 44 AC 00 00 gives 0xAC44 = 44,100. The top byte is cast before its shift
// because a promoted byte is a signed int, whose sign bit a shift by 24 can reach. The caller
// makes sure that four bytes exist at `at`.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(PngWriter, RoundTripsPixelsAtEveryScale) {
  const std::vector<uint32_t> pixels = {0x000000, 0xFFFFFF, 0xAA5500,
                                        0x0000AA, 0x55FF55, 0x123456};  // 3 x 2
  for (int scale : {1, 2, 3}) {
    const auto path = temp_file("round_trip.png");
    std::string error;
    ASSERT_TRUE(write_png(path.string(), pixels.data(), 3, 2, scale, error)) << error;
    test::Picture back;
    ASSERT_TRUE(test::read_picture(path, back));
    ASSERT_EQ(back.w, 3 * scale);
    ASSERT_EQ(back.h, 2 * scale);
    for (int y = 0; y < back.h; ++y) {
      for (int x = 0; x < back.w; ++x) {
        // Integer division leads each enlarged pixel back to its source: at scale 3, (7, 4) is row
        // 1, column 2, so index 5.
        EXPECT_EQ(back.at(x, y), pixels[(y / scale) * 3 + x / scale])
            << "scale " << scale << " at " << x << "," << y;
      }
    }
    std::filesystem::remove(path);
  }
}

TEST(PngWriter, SamePixelsGiveSameBytes) {
  std::vector<uint32_t> pixels(320 * 200);
  // The multiplication gives neighbouring pixels widely different values; the cast keeps the low
  // 32 bits.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 2654435761u);
  const auto a = temp_file("a.png"), b = temp_file("b.png");
  std::string error;
  ASSERT_TRUE(write_png(a.string(), pixels.data(), 320, 200, 1, error)) << error;
  ASSERT_TRUE(write_png(b.string(), pixels.data(), 320, 200, 1, error)) << error;
  EXPECT_EQ(read_bytes(a), read_bytes(b));
  std::filesystem::remove(a);
  std::filesystem::remove(b);
}

// The compact PNG: a palette with at most 256 colours, RGB with more; the same pixels either
// way (the colour type is the byte after width, height and bit depth in IHDR: file offset 25).
TEST(PngWriter, CompactPngUsesAPaletteUpTo256ColoursAndKeepsThePixels) {
  struct Case {
    int colours;
    int colour_type;
  };
  for (const Case c : {Case{1, 3}, Case{168, 3}, Case{256, 3}, Case{257, 2}}) {
    std::vector<uint32_t> pixels(40 * 30);
    for (size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = static_cast<uint32_t>((i * 7) % c.colours) * 0x010203u + 0x102030u;
    }
    const auto path = temp_file("compact.png");
    std::string error;
    ASSERT_TRUE(write_compact_png(path.string(), pixels.data(), 40, 30, error)) << error;
    const auto bytes = read_bytes(path);
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[25], c.colour_type) << c.colours << " colours";
    test::Picture back;
    ASSERT_TRUE(test::read_picture(path, back));
    ASSERT_EQ(back.w, 40);
    ASSERT_EQ(back.h, 30);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(back.at(x, y), pixels[y * 40 + x] & 0xFFFFFFu) << c.colours << " at " << x;
      }
    }
    std::filesystem::remove(path);
  }
}

TEST(PngWriter, ReportsAFileThatCannotBeWritten) {
  const uint32_t pixel = 0;
  std::string error;
  EXPECT_FALSE(write_png("/nonexistent-dir/x.png", &pixel, 1, 1, 1, error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
  // Here the path is writable, so the refusal comes from the zero width.
  EXPECT_FALSE(write_png(temp_file("bad.png").string(), &pixel, 0, 1, 1, error));
}

TEST(WavWriter, HeaderDescribes16BitMonoPcm) {
  const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768};
  const auto path = temp_file("header.wav");
  std::string error;
  ASSERT_TRUE(write_wav(path.string(), samples.data(), samples.size(), 22050, error)) << error;
  const auto b = read_bytes(path);
  // The size is asserted first because the reads below index without a check: 44 header bytes and
  // five samples of two bytes.
  ASSERT_EQ(b.size(), 44u + 10u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The RIFF size leaves out its own tag and size field: 54 - 8 = 46.
  EXPECT_EQ(le32(b, 4), b.size() - 8);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le32(b, 16), 16u);     // format chunk size
  EXPECT_EQ(le16(b, 20), 1);       // PCM
  EXPECT_EQ(le16(b, 22), 1);       // mono
  EXPECT_EQ(le32(b, 24), 22050u);  // rate
  EXPECT_EQ(le32(b, 28), 44100u);  // bytes a second
  EXPECT_EQ(le16(b, 32), 2);       // bytes a frame
  EXPECT_EQ(le16(b, 34), 16);      // bits
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(le32(b, 40), 10u);
  for (size_t i = 0; i < samples.size(); ++i) {
    // The cast brings the sign back: -1 is stored as FF FF, read as 65535 and becomes -1 again.
    EXPECT_EQ(static_cast<int16_t>(le16(b, 44 + 2 * i)), samples[i]);
  }
  std::filesystem::remove(path);
}

TEST(WavWriter, SpeakerRecordIsRenderedToItsEnd) {
  // 1.5 s at 44,100 Hz with a 1 kHz tone from 0.5 s to 1 s.
  const std::vector<SpeakerChange> record = {{500000, true, 1193}, {1000000, false, 1193}};
  const auto path = temp_file("speaker.wav");
  std::string error;
  // The end time is in microseconds and lies 0.5 s after the last change, so the closing silence
  // must be written too: 66,150 samples in all.
  ASSERT_TRUE(write_speaker_wav(path.string(), record, 1500000, 44100, error)) << error;
  const auto b = read_bytes(path);
  const size_t samples = 44100 * 3 / 2;
  ASSERT_EQ(b.size(), 44 + 2 * samples);
  EXPECT_EQ(le32(b, 40), 2 * samples);
  auto sample = [&](size_t i) { return static_cast<int16_t>(le16(b, 44 + 2 * i)); };
  int before = 0, during = 0;
  // The tone starts at sample 22,050. This window stops 50 samples before it and the next starts
  // 50 after, so the exact edge is not tested.
  for (size_t i = 0; i < 22000; ++i) before = std::max(before, std::abs(int{sample(i)}));
  for (size_t i = 22100; i < 44000; ++i) during = std::max(during, std::abs(int{sample(i)}));
  EXPECT_EQ(before, 0);
  // A lower bound only: the tone must be clearly present, but its exact level is left open.
  EXPECT_GT(during, 4000);
  std::filesystem::remove(path);
}

TEST(WavWriter, ReportsAFileThatCannotBeWritten) {
  std::string error;
  EXPECT_FALSE(write_speaker_wav("/nonexistent-dir/x.wav", {}, 1000, 44100, error));
  EXPECT_NE(error.find("/nonexistent-dir/x.wav"), std::string::npos) << error;
}

// The displayed picture's rows each start where they should in every mode, the 640-pixel text
// screen's as much as the 320-pixel graphics pictures': a mark at the right end of a row and
// one at the start of the next row down must land there, and nowhere else.
TEST(DisplayedPicture, EveryRowOfEveryModeIsWhereItBelongs) {
  struct Case {
    const char* name;
    int mode;
    int width;
    void (*mark)(Video&);  // white at the right end of rows 0..7 and at the left of row 199
    int right_row;         // a row the right-hand mark covers
  };
  const Case cases[] = {
      {"text", kModeText80, 640,
       [](Video& v) {
         v.text()[79] = 0x0FDB;       // a full block, white on black, top right
         v.text()[24 * 80] = 0x0FDB;  // and bottom left
       },
       7},
      {"EGA", kModeEga320, 320,
       [](Video& v) {
         for (int p = 0; p < 4; ++p) {
           v.plane(p)[1 * 40 + 39] = 0x01;  // row 1, the last pixel: colour 15
           v.plane(p)[199 * 40] = 0x80;     // row 199, the first pixel
         }
         v.touch();
       },
       1},
      {"CGA", kModeCga320, 320,
       [](Video& v) {
         v.cga()[0x2000 + 79] = 0x03;       // row 1 (the odd bank), the last pixel: 3
         v.cga()[0x2000 + 99 * 80] = 0xC0;  // row 199, the first pixel
         v.touch();
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Video v;
    v.set_mode(c.mode);
    c.mark(v);
    const auto path = temp_file(std::string("displayed_") + c.name + ".png");
    std::string error;
    ASSERT_TRUE(write_displayed_picture(path.string(), v, error)) << error;
    test::Picture pic;
    ASSERT_TRUE(test::read_picture(path, pic));
    std::filesystem::remove(path);
    ASSERT_EQ(pic.w, c.width);
    ASSERT_EQ(pic.h, 200);
    EXPECT_EQ(pic.at(c.width - 1, c.right_row), 0xFFFFFFu);
    EXPECT_EQ(pic.at(c.width - 1, c.right_row + 1), 0x000000u);  // the row below
    EXPECT_EQ(pic.at(0, c.right_row + 1), 0x000000u);            // the next row's start
    EXPECT_EQ(pic.at(0, 199), 0xFFFFFFu);
    EXPECT_EQ(pic.at(8, 198), 0x000000u);
    int white = 0;
    for (size_t i = 0; i + 2 < pic.rgb.size(); i += 3) white += pic.rgb[i] == 0xFF;
    const int marks = c.mode == kModeText80 ? 2 * 64 : 2;
    EXPECT_EQ(white, marks);
  }
}

}  // namespace
}  // namespace baize
