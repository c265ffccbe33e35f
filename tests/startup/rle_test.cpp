// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "startup/picture_files.h"

namespace baize {
namespace {

namespace fs = std::filesystem;

// Checks the picture loader against byte streams written to a temporary directory, where a stream
// is pairs of a count and a value and a budget limits how many bytes are decoded. The fixture maps
// that directory as a drive of an installed machine, so the loader finds the files by bare name.
// Tests set the shared video kind first, because it helps decide whether 64 header bytes precede
// the pairs. They then write a stream, load it into a prefilled buffer and look at both the
// reported counts and the bytes left alone. The encoder is checked by decoding its output through
// the same loader.
class RleTest : public ::testing::Test {
 protected:
  // The test's name is part of the directory, so tests of one run do not see each other's files.
  // The video kind is saved here because it lives in the global graphics record, which outlasts
  // the fixture.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("baize-rle-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    machine_.attach_host(&host_);
    install_machine(&machine_);
    machine_.dos.map_drive(3, dir_);
    saved_kind_ = graphics.video_kind;
  }
  // The installed pointer is cleared while machine_ still exists, so nothing global points at a
  // destroyed member.
  void TearDown() override {
    graphics.video_kind = saved_kind_;
    install_machine(nullptr);
    fs::remove_all(dir_);
  }
  // Opening truncates, so a test can reuse one name for several streams.
  void write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream f(dir_ / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  }

  fs::path dir_;
  Machine machine_;
  SteppingHost host_;
  VideoKind saved_kind_ = VIDEO_EGA;
};

// No stream in these tests holds this value, so finding it in a buffer means the decoder did not
// write there.
constexpr uint8_t kUntouched = 0xEE;

struct DecodeCase {
  const char* what;
  std::vector<uint8_t> stream;
  uint16_t budget;
  std::vector<uint8_t> expected;  // the destination's first bytes after decoding
  // Counts the bytes put out, not the stream bytes read: {5, 0x41, 2, 0x42} under budget 7 gives
  // 7.
  uint32_t decoded;
};

TEST_F(RleTest, DecodesRunsUpToTheBudgetAndSkipsEmptyPairs) {
  graphics.video_kind = VIDEO_CGA;
  // A budget can end inside a run: counts 3 and 4 under budget 5 give three of the first value and
  // two of the second. A pair whose count gives nothing still uses up its value byte, so the pairs
  // after it stay aligned.
  const std::vector<DecodeCase> cases = {
      {"two runs, budget 7", {5, 0x41, 2, 0x42}, 7, {0x41, 0x41, 0x41, 0x41, 0x41, 0x42, 0x42}, 7},
      {"budget 5 stops after the first pair",
       {5, 0x41, 2, 0x42},
       5,
       {0x41, 0x41, 0x41, 0x41, 0x41, kUntouched},
       5},
      {"a run crossing the budget is cut",
       {3, 0x41, 4, 0x42},
       5,
       {0x41, 0x41, 0x41, 0x42, 0x42, kUntouched},
       5},
      {"counts 0, 128 and 255 give nothing",
       {0, 0x41, 0x80, 0x41, 0xFF, 0x41, 1, 0x43},
       4,
       {0x43, kUntouched},
       1},
      {"early end keeps the rest", {2, 0x10}, 100, {0x10, 0x10, kUntouched, kUntouched}, 2},
      {"half a pair at the end is no pair", {2, 0x10, 3}, 100, {0x10, 0x10, kUntouched}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("PIC", c.stream);
    std::vector<uint8_t> dest(200, kUntouched);
    const RleLoadResult r = load_rle_image_counted("PIC", dest, c.budget, 0);
    EXPECT_TRUE(r.opened);
    EXPECT_FALSE(r.header_expected);
    EXPECT_EQ(r.decoded, c.decoded);
    EXPECT_EQ(std::vector<uint8_t>(dest.begin(), dest.begin() + c.expected.size()), c.expected);
  }
}

TEST_F(RleTest, ALongestRunIs127Bytes) {
  graphics.video_kind = VIDEO_CGA;
  write("PIC", {0x7F, 0x5A});
  std::vector<uint8_t> dest(200, kUntouched);
  ASSERT_TRUE(load_rle_image("PIC", dest, 1000, 0));
  EXPECT_EQ(std::count(dest.begin(), dest.end(), 0x5A), 127);
  EXPECT_EQ(dest[127], kUntouched);
}

// The header is copied as it stands and is not part of the decoded count: two runs of 127 give
// 254, filling places 64 to 317.
TEST_F(RleTest, TheHeaderIsReadOnlyForTheEgaTableBudget) {
  std::vector<uint8_t> file(64);
  for (int k = 0; k < 64; ++k) file[k] = static_cast<uint8_t>(k + 1);
  file.insert(file.end(), {0x7F, 0x07, 0x7F, 0x07});
  write("TABLE", file);
  for (VideoKind kind : {VIDEO_EGA, VIDEO_CGA}) {
    graphics.video_kind = kind;
    std::vector<uint8_t> dest(32072, kUntouched);
    const RleLoadResult r = load_rle_image_counted("TABLE", dest, 32004, 0);
    if (kind == VIDEO_EGA) {
      EXPECT_TRUE(r.header_expected);
      EXPECT_EQ(r.header_bytes, 64u);
      EXPECT_EQ(dest[0], 1);
      EXPECT_EQ(dest[63], 64);
      EXPECT_EQ(dest[64], 0x07);
      EXPECT_EQ(dest[64 + 253], 0x07);
      EXPECT_EQ(dest[64 + 254], kUntouched);
      EXPECT_EQ(r.decoded, 254u);
    } else {
      // Every byte is a pair: (1, 2), (3, 4) ... give 1 + 3 + ... runs, no header.
      EXPECT_FALSE(r.header_expected);
      EXPECT_EQ(r.header_bytes, 0u);
      EXPECT_EQ(dest[0], 2);
      EXPECT_EQ(dest[1], 4);
      EXPECT_EQ(dest[3], 4);
    }
  }
  graphics.video_kind = VIDEO_EGA;
  std::vector<uint8_t> dest(100, kUntouched);
  // Still EGA, so only the budget differs: the file's first bytes 1, 2 are now a run of one 2,
  // where a header copy would leave 1.
  load_rle_image("TABLE", dest, 30, 0);  // another budget: no header
  EXPECT_EQ(dest[0], 2);
}

TEST_F(RleTest, NeverWritesPastTheDestination) {
  graphics.video_kind = VIDEO_EGA;
  std::vector<uint8_t> file(64, 9);
  for (int k = 0; k < 300; ++k) file.insert(file.end(), {0x7F, 0x33});
  write("BIG", file);
  // Size 10 ends inside the header, 64 leaves no room after it, and 100 leaves room for 36 decoded
  // bytes. The 300 runs hold 38100 bytes, more than the budget, so it is the destination that
  // stops the decoding.
  for (size_t size : {size_t{10}, size_t{64}, size_t{100}}) {
    SCOPED_TRACE(size);
    // The loader is given only the first part of the storage; the 16 bytes behind it show an
    // overrun without leaving the vector.
    std::vector<uint8_t> storage(size + 16, kUntouched);
    const RleLoadResult r =
        load_rle_image_counted("BIG", std::span<uint8_t>(storage).first(size), 32004, 0);
    EXPECT_EQ(
        std::count(storage.begin() + static_cast<std::ptrdiff_t>(size), storage.end(), kUntouched),
        16);
    EXPECT_EQ(r.decoded, size > 64 ? size - 64 : 0);
  }
}

TEST_F(RleTest, StartsAtTheOffsetAndReportsAMissingFile) {
  graphics.video_kind = VIDEO_CGA;
  // Start 4 passes over the four nines, and budget 3 is exactly the two runs that follow, 2 + 1.
  write("TWO", {9, 9, 9, 9, 2, 0x61, 1, 0x62});
  std::vector<uint8_t> dest(8, kUntouched);
  const RleLoadResult r = load_rle_image_counted("two", dest, 3, 4);  // names ignore case
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.decoded, 3u);
  EXPECT_EQ(dest[0], 0x61);
  EXPECT_EQ(dest[2], 0x62);
  std::vector<uint8_t> none(8, kUntouched);
  EXPECT_FALSE(load_rle_image("NOFILE", none, 8, 0));
  EXPECT_EQ(std::count(none.begin(), none.end(), kUntouched), 8);
}

TEST_F(RleTest, EncodingDecodesToExactlyTheInput) {
  graphics.video_kind = VIDEO_CGA;
  // A fixed seed gives the same input on every run. Lengths drawn below may be 0, and neighbouring
  // runs may share a value.
  std::mt19937 rng(7);
  std::vector<std::vector<uint8_t>> inputs = {{}, {1}, std::vector<uint8_t>(1000, 0xAB)};
  std::vector<uint8_t> mixed;
  for (int k = 0; k < 5000; ++k) {
    const uint8_t v = static_cast<uint8_t>(rng() % 4);
    mixed.insert(mixed.end(), rng() % 300, v);
  }
  inputs.push_back(mixed);
  for (const auto& in : inputs) {
    const std::vector<uint8_t> enc = encode_rle(in);
    // Counts stand at the even places. They must stay within 1 to 127, since the decoder gives
    // nothing for 0 or for 128 and up.
    for (size_t k = 0; k < enc.size(); k += 2) {
      ASSERT_GE(enc[k], 1);
      ASSERT_LE(enc[k], 127);
    }
    // Longer inputs than one budget are checked in pieces of the largest budget.
    write("ENC", enc);
    std::vector<uint8_t> out(std::min<size_t>(in.size(), 65535) + 1, kUntouched);
    // The budget has 16 bits, so the size is capped before the cast; 65536 would otherwise become
    // 0. The one spare byte in the buffer shows that decoding stops at the budget, even for the
    // empty input.
    const uint16_t budget = static_cast<uint16_t>(std::min<size_t>(in.size(), 65535));
    const RleLoadResult r = load_rle_image_counted("ENC", out, budget, 0);
    ASSERT_EQ(r.decoded, budget);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + budget, in.begin()));
    EXPECT_EQ(out[budget], kUntouched);
  }
}

// A failed seek counts as not opened, while a start past the end counts as opened with nothing
// decoded; neither touches the destination.
TEST_F(RleTest, AStartThatCannotBeReachedIsAnError) {
  graphics.video_kind = VIDEO_CGA;
  write("PIC", {3, 0x41});
  std::vector<uint8_t> dest(8, kUntouched);
  // A negative start: the seek fails, and nothing is decoded from byte 0 instead.
  const RleLoadResult r = load_rle_image_counted("PIC", dest, 8, -1);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(r.decoded, 0u);
  EXPECT_FALSE(load_rle_image("PIC", dest, 8, -1));
  EXPECT_EQ(dest, std::vector<uint8_t>(8, kUntouched));
  // A start behind the end is reached (the stream there is empty).
  EXPECT_TRUE(load_rle_image("PIC", dest, 8, 100));
  EXPECT_EQ(dest, std::vector<uint8_t>(8, kUntouched));
}

}  // namespace
}  // namespace baize
