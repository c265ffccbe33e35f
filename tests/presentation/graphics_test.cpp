// SPDX-License-Identifier: MIT
#include "presentation/graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/bios_font.h"
#include "machine/machine.h"
#include "startup/startup.h"

namespace baize {
namespace {

// Each test draws through the graphics calls on an emulated machine and then checks the result by
// reading it back: drawn pixels through get_pixel, the shown page, palette registers and text
// cells through the machine's video object. The picture tests use a second, separately written
// encoder and decoder of the picture format, so get_image and put_image are not checked against
// themselves. A test sets its mode first, because picture layout, colour range and text cells
// follow from it, and then usually scatters or clears the screen to get a known background.
class GraphicsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the machine starts fresh. The graphics state
  // is not a fixture member, so it is reset here to keep one test's colours, pages and palette out
  // of the next.
  void SetUp() override {
    machine_.attach_host(&host_);
    install_machine(&machine_);
    reset_game_state();
  }
  // The machine is a member and dies with the fixture, so it is uninstalled first; otherwise the
  // installed pointer would outlive it.
  void TearDown() override { install_machine(nullptr); }

  // Any mode but 4 selects the EGA kind, the text mode included: use_mode(3) leaves VIDEO_EGA.
  void use_mode(int16_t mode) {
    set_video_mode(mode);
    graphics.video_kind = mode == 4 ? VIDEO_CGA : VIDEO_EGA;
  }

  // Fills page 0 (the one shown and drawn on after a mode is set) with pseudo-random colours
  // straight into video memory.
  void scatter(uint32_t seed) {
    // A linear congruential generator on wrapping 32-bit arithmetic. The byte is taken from bits
    // 16 to 23 because the low bits of such a generator repeat after short periods. The same seed
    // gives the same screen, so a failure can be repeated; seed 1 starts with 1103527590, whose
    // byte is 0xC6.
    uint32_t s = seed;
    auto next = [&s] {
      s = s * 1103515245u + 12345u;
      return static_cast<uint8_t>(s >> 16);
    };
    Video& v = machine_.video;
    if (v.is_ega()) {
      // A plane holds one bit per pixel, 320 * 200 / 8 = 8000 bytes. All four are filled, so the
      // pixels take colours from the whole range 0 to 15.
      for (int p = 0; p < 4; ++p) {
        for (uint32_t i = 0; i < 8000; ++i) v.plane(p)[i] = next();
      }
    } else {
      for (uint32_t i = 0; i < Video::kCgaBytes; ++i) v.cga()[i] = next();
    }
    // The bytes went in through raw pointers rather than a drawing call, so the video object is
    // told of the change explicitly.
    v.touch();
  }

  // Reads the active page row by row, so pixel (x, y) is element y * 320 + x; callers index the
  // result that way. Off-screen pixels would read -1, but the loops stay inside 320 x 200.
  std::vector<int> screen() {
    std::vector<int> out;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x)
        out.push_back(get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)));
    }
    return out;
  }

  SteppingHost host_;
  Machine machine_;
};

// Reads pixel (x, y) of an ImageBuffer by the picture format alone.
int buffer_pixel(const std::vector<uint8_t>& b, bool ega, int x, int y) {
  // The width field is little-endian and counts pixels in EGA but bits in CGA, two per pixel. An
  // 11-pixel picture therefore has 11 in one and 22 in the other.
  const int field = b[0] | (b[1] << 8);
  if (ega) {
    // An EGA row is four slices, one per plane, each rounded up to whole bytes. For 11 pixels a
    // slice is (11 + 7) / 8 = 2 bytes, so plane 2 of pixel (9, 1) is in byte 4 + (1 * 4 + 2) * 2 +
    // 1 = 17, at bit 6. Plane p supplies bit p of the colour.
    const int slice = (field + 7) / 8;
    int c = 0;
    for (int p = 0; p < 4; ++p) {
      const uint8_t byte = b[4 + (y * 4 + p) * slice + x / 8];
      c |= ((byte >> (7 - x % 8)) & 1) << p;
    }
    return c;
  }
  // The field already counts bits here, so the same rounding gives bytes per row: 22 bits take 3
  // bytes. The leftmost pixel of a byte is in its top two bits; pixel 5 is in byte 1 and is
  // shifted down by 4.
  const int row = (field + 7) / 8;
  return (b[4 + y * row + x / 4] >> (6 - 2 * (x % 4))) & 3;
}

// Builds a picture of w x h pixels whose colours come from f(x, y), by the picture format.
template <typename F>
std::vector<uint8_t> make_picture(bool ega, int w, int h, F f) {
  const int field = ega ? w : 2 * w;
  const int row = (field + 7) / 8;
  // The buffer must start at zero because the loops below only set bits. A 13 x 6 picture takes 4
  // + 6 * 4 * 2 = 52 bytes in EGA and 4 + 6 * 4 = 28 in CGA; the padding bits at the end of a row
  // stay clear.
  std::vector<uint8_t> b(4 + static_cast<size_t>(h) * (ega ? 4 : 1) * row, 0);
  b[0] = static_cast<uint8_t>(field);
  b[1] = static_cast<uint8_t>(field >> 8);
  b[2] = static_cast<uint8_t>(h);
  b[3] = static_cast<uint8_t>(h >> 8);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Only the low four bits of the colour reach an EGA picture, and the low two a CGA one.
      const int c = f(x, y);
      if (ega) {
        for (int p = 0; p < 4; ++p) {
          if (c & (1 << p))
            b[4 + (y * 4 + p) * row + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      } else {
        b[4 + y * row + x / 4] |= static_cast<uint8_t>((c & 3) << (6 - 2 * (x % 4)));
      }
    }
  }
  return b;
}

// One graphics mode to run the shared tests in. max is the highest colour number and also serves
// as the mask of a pixel's bits, which works because 15 and 3 are both all ones in binary.
struct ModeCase {
  int16_t mode;
  bool ega;
  int max;
};
class GraphicsModeTest : public GraphicsTest, public ::testing::WithParamInterface<ModeCase> {};

// The last argument names the runs. GoogleTest needs these suffixes to be unique within the suite
// and made of plain identifier characters.
INSTANTIATE_TEST_SUITE_P(BothModes, GraphicsModeTest,
                         ::testing::Values(ModeCase{0x0D, true, 15}, ModeCase{4, false, 3}),
                         [](const auto& info) { return info.param.ega ? "Ega" : "Cga"; });

TEST_P(GraphicsModeTest, CaptureHoldsTheScreenInThePictureFormat) {
  const ModeCase mc = GetParam();
  use_mode(mc.mode);
  scatter(7);
  struct Rect {
    int16_t x1, y1, x2, y2;
  };
  // The third rectangle is the second with its corners swapped, so both must capture the same
  // pixels. The others cover the whole screen, exactly one EGA byte, the bottom right corner, a
  // single pixel, and a rectangle that neither starts nor ends on a byte boundary.
  for (const Rect r :
       {Rect{0, 0, 319, 199}, Rect{3, 5, 13, 7}, Rect{13, 7, 3, 5}, Rect{8, 0, 15, 0},
        Rect{311, 190, 319, 199}, Rect{1, 1, 1, 1}, Rect{5, 9, 21, 30}}) {
    // Corners may come in either order and both belong to the picture, hence the minimum and the +
    // 1: 3 to 13 is 11 pixels wide.
    const int l = std::min(r.x1, r.x2), t = std::min(r.y1, r.y2);
    const int w = std::abs(r.x2 - r.x1) + 1, h = std::abs(r.y2 - r.y1) + 1;
    const int32_t size = image_size(r.x1, r.y1, r.x2, r.y2);
    // Filled with a nonzero pattern so that a byte the capture leaves unwritten is not taken for a
    // stored 0.
    std::vector<uint8_t> buf(static_cast<size_t>(size), 0xEE);
    get_image(r.x1, r.y1, r.x2, r.y2, buf);
    SCOPED_TRACE(testing::Message() << r.x1 << "," << r.y1 << "-" << r.x2 << "," << r.y2);
    EXPECT_EQ(image_width_field(buf), mc.ega ? w : 2 * w);
    EXPECT_EQ(image_height(buf), h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(buffer_pixel(buf, mc.ega, x, y),
                  get_pixel(static_cast<int16_t>(l + x), static_cast<int16_t>(t + y)))
            << "pixel " << x << "," << y;
      }
    }
  }
}

// Setting a mode sets the video kind with it: mode 0x0D is EGA, mode 0x04 CGA; the text mode
// 0x03 keeps the kind chosen. A video kind's graphics mode is 0x0D for EGA, 0x04 for CGA.
TEST_F(GraphicsTest, SettingAModeSetsTheVideoKind) {
  struct Step {
    int16_t mode;
    VideoKind kind_after;
  };
  // The order matters: a text mode step expects the kind left by the graphics mode step before it.
  const Step steps[] = {{0x0D, VIDEO_EGA}, {0x03, VIDEO_EGA}, {0x04, VIDEO_CGA},
                        {0x03, VIDEO_CGA}, {0x0D, VIDEO_EGA}, {0x04, VIDEO_CGA}};
  graphics.video_kind = VIDEO_CGA;
  for (const Step& s : steps) {
    const VideoKind other = s.kind_after == VIDEO_EGA ? VIDEO_CGA : VIDEO_EGA;
    // Starting from the opposite kind means that only set_video_mode can produce the expected one.
    // The text mode is left out, since there the kind already chosen is the expected result.
    if (s.mode != 0x03) graphics.video_kind = other;  // whatever was chosen before
    set_video_mode(s.mode);
    EXPECT_EQ(graphics.video_kind, s.kind_after) << "mode " << s.mode;
  }
  EXPECT_EQ(graphics_mode(VIDEO_EGA), 0x0D);
  EXPECT_EQ(graphics_mode(VIDEO_CGA), 0x04);
}

TEST_F(GraphicsTest, PictureSizesAndRowLayoutsFollowTheMode) {
  // The whole screen, and an 11-pixel-wide picture: EGA rows of four 2-byte slices, CGA rows of
  // 3 bytes with the width field counting two bits a pixel.
  use_mode(0x0D);
  // 320 pixels make 40 bytes per slice and 160 per row, so 200 rows take 32000 bytes plus the
  // 4-byte header.
  EXPECT_EQ(image_size(0, 0, 319, 199), 32004);
  EXPECT_EQ(image_size(0, 0, 10, 2), 4 + 3 * 4 * 2);
  std::vector<uint8_t> full(32004, 0xEE);
  scatter(1);
  // The corners are given in reverse; the header must still hold a positive width and height.
  get_image(319, 199, 0, 0, full);
  EXPECT_EQ(image_width_field(full), 320);
  EXPECT_EQ(image_height(full), 200);
  std::vector<uint8_t> small(static_cast<size_t>(image_size(0, 0, 10, 2)));
  get_image(0, 0, 10, 2, small);
  EXPECT_EQ(image_width_field(small), 11);

  use_mode(4);
  // 640 bits make 80 bytes per row, so the screen takes 16000 bytes plus the header, half the EGA
  // size.
  EXPECT_EQ(image_size(0, 0, 319, 199), 16004);
  EXPECT_EQ(image_size(0, 0, 10, 2), 4 + 3 * 3);
  std::vector<uint8_t> cga_full(16004, 0xEE);
  scatter(2);
  get_image(0, 0, 319, 199, cga_full);
  EXPECT_EQ(image_width_field(cga_full), 640);
  EXPECT_EQ(image_height(cga_full), 200);
  std::vector<uint8_t> cga_small(static_cast<size_t>(image_size(0, 0, 10, 2)));
  get_image(0, 0, 10, 2, cga_small);
  EXPECT_EQ(image_width_field(cga_small), 22);
  EXPECT_EQ(image_height(cga_small), 3);
}

TEST_P(GraphicsModeTest, CaptureStoresNothingOffScreenOrIntoTooSmallBuffer) {
  use_mode(GetParam().mode);
  scatter(3);
  struct Case {
    int16_t x1, y1, x2, y2;
    int shortfall;  // bytes fewer than the picture needs
  };
  // The first four rectangles leave the screen by one edge each and have a big enough buffer; the
  // last two lie on the screen but lack one byte. Either fault alone must stop the capture.
  for (const Case c : {Case{0, 0, 320, 10, 0}, Case{-1, 0, 10, 10, 0}, Case{0, 0, 10, 200, 0},
                       Case{5, -3, 10, 10, 0}, Case{0, 0, 319, 199, 1}, Case{2, 2, 12, 9, 1}}) {
    // The buffer is sized for the part that is on the screen. For 0 to 320 across and 0 to 10 down
    // that is 320 x 11 pixels, 1764 bytes in EGA, so a capture that clipped the rectangle instead
    // of refusing it would have room to write and would be caught.
    const int16_t cx2 = std::min<int16_t>(c.x2, 319), cy2 = std::min<int16_t>(c.y2, 199);
    const int32_t need =
        image_size(std::max<int16_t>(c.x1, 0), std::max<int16_t>(c.y1, 0), cx2, cy2);
    std::vector<uint8_t> buf(static_cast<size_t>(need - c.shortfall), 0xA5);
    const std::vector<uint8_t> before = buf;
    get_image(c.x1, c.y1, c.x2, c.y2, buf);
    EXPECT_EQ(buf, before) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

TEST_P(GraphicsModeTest, PutCombinesEachPixelByTheAction) {
  const ModeCase mc = GetParam();
  use_mode(mc.mode);
  const int w = 13, h = 6;
  // In EGA the multiplier 7 is coprime to 16, so the 13 pixels of a row all have different colours
  // and a pixel drawn one column off shows up. Pixel (2, 1) is (14 + 3 + 1) % 16 = 2.
  const auto pic =
      make_picture(mc.ega, w, h, [&](int x, int y) { return (x * 7 + y * 3 + 1) % (mc.max + 1); });
  for (const PutAction action : {PUT_OR, PUT_AND, PUT_PRESET, PUT_PSET, PUT_XOR}) {
    // The same seed restores the same background, so no action sees what the one before it drew.
    scatter(11);
    const auto before = screen();
    // 37 is 4 * 8 + 5 and also 9 * 4 + 1, so the picture starts inside a byte in both modes and
    // its bits have to be shifted across byte boundaries.
    const int16_t px = 37, py = 51;  // an unaligned position
    put_image(px, py, pic, action);
    const auto after = screen();
    // The whole screen is compared, not just the picture's area, so that bits spilling out of the
    // partly covered edge bytes are found.
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int s = before[y * 320 + x];
        int want = s;
        if (x >= px && x < px + w && y >= py && y < py + h) {
          const int p = buffer_pixel(pic, mc.ega, x - px, y - py);
          switch (action) {
            case PUT_OR:
              want = s | p;
              break;
            case PUT_AND:
              want = s & p;
              break;
            case PUT_PRESET:
              // The complement is limited to the pixel's own bits: 5 becomes 10 in EGA, and 1
              // becomes 2 in CGA.
              want = ~p & mc.max;
              break;
            case PUT_PSET:
              want = p;
              break;
            case PUT_XOR:
              want = s ^ p;
              break;
          }
        }
        ASSERT_EQ(after[y * 320 + x], want) << "action " << action << " at " << x << "," << y;
      }
    }
  }
}

TEST_P(GraphicsModeTest, CaptureThenPutElsewhereCopiesThePicture) {
  use_mode(GetParam().mode);
  scatter(5);
  // 200 is a multiple of 8, so dx sets the position within an EGA byte; 0 and 8 are aligned and
  // the rest are not. The targets stay clear of the source at (10, 20) to (30, 40), which must
  // keep its pixels for the comparison.
  for (const int16_t dx : {0, 1, 3, 5, 8}) {
    std::vector<uint8_t> buf(static_cast<size_t>(image_size(10, 20, 30, 40)));
    get_image(10, 20, 30, 40, buf);
    put_image(static_cast<int16_t>(200 + dx), 100, buf, PUT_PSET);
    for (int y = 0; y <= 20; ++y) {
      for (int x = 0; x <= 20; ++x) {
        ASSERT_EQ(get_pixel(static_cast<int16_t>(200 + dx + x), static_cast<int16_t>(100 + y)),
                  get_pixel(static_cast<int16_t>(10 + x), static_cast<int16_t>(20 + y)))
            << "shift " << dx;
      }
    }
  }
}

TEST_P(GraphicsModeTest, XorTwiceRestoresTheScreen) {
  const ModeCase mc = GetParam();
  use_mode(mc.mode);
  scatter(9);
  const auto before = screen();
  const auto pic =
      make_picture(mc.ega, 10, 16, [&](int x, int y) { return (x + y) % (mc.max + 1); });
  put_image(101, 77, pic, PUT_XOR);
  // Without this check a put_image that drew nothing would pass the test.
  EXPECT_NE(screen(), before);
  put_image(101, 77, pic, PUT_XOR);
  EXPECT_EQ(screen(), before);
}

// The picture is solid and 10 x 16, so a full drawing lights 160 pixels, and a clipped one would
// give a count between 0 and 160. The last positions that fit are x = 310 and y = 184, as 310 + 10
// = 320 and 184 + 16 = 200.
TEST_P(GraphicsModeTest, PicturesAreDrawnWholeOrNotAtAll) {
  const ModeCase mc = GetParam();
  use_mode(mc.mode);
  const auto pic = make_picture(mc.ega, 10, 16, [&](int, int) { return mc.max; });
  struct Case {
    int16_t x, y;
    bool drawn;
  };
  for (const Case c :
       {Case{311, 0, false}, Case{310, 0, true}, Case{0, 185, false}, Case{0, 184, true},
        Case{-1, 0, false}, Case{0, -1, false}, Case{310, 184, true}}) {
    clear_screen();
    put_image(c.x, c.y, pic, PUT_PSET);
    int lit = 0;
    for (const int v : screen()) lit += v == mc.max;
    EXPECT_EQ(lit, c.drawn ? 160 : 0) << "at " << c.x << "," << c.y;
  }
}

TEST_P(GraphicsModeTest, MalformedPicturesDrawNothing) {
  const ModeCase mc = GetParam();
  use_mode(mc.mode);
  const auto good = make_picture(mc.ega, 8, 4, [&](int, int) { return mc.max; });
  // Changes the header only and keeps the pixel bytes of the good picture, so the size in the
  // header and the real length can disagree.
  auto with_header = [&](uint16_t field, uint16_t height) {
    auto b = good;
    b[0] = static_cast<uint8_t>(field);
    b[1] = static_cast<uint8_t>(field >> 8);
    b[2] = static_cast<uint8_t>(height);
    b[3] = static_cast<uint8_t>(height >> 8);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    int16_t action;  // out-of-range actions too
  };
  // Width fields 8 in EGA and 16 in CGA both mean the good picture's 8 pixels, which isolates the
  // height as the fault. A height of 5 needs 24 bytes in EGA or 14 in CGA, while the buffer holds
  // 20 or 12. 0x8008 and 0xFFFF are negative when read as signed 16-bit numbers, and the
  // header-only case stops one byte short of a full header.
  const std::vector<Case> cases = {
      {"action 5", good, 5},
      {"action -1", good, -1},
      {"width 0", with_header(0, 4), PUT_PSET},
      {"width above 16384", with_header(16385, 4), PUT_PSET},
      {"negative width", with_header(0x8008, 4), PUT_PSET},
      {"height 0", with_header(mc.ega ? 8 : 16, 0), PUT_PSET},
      {"negative height", with_header(mc.ega ? 8 : 16, 0xFFFF), PUT_PSET},
      {"more rows than bytes", with_header(mc.ega ? 8 : 16, 5), PUT_PSET},
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1), PUT_PSET},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 3), PUT_PSET},
  };
  for (const Case& c : cases) {
    clear_screen();
    put_image(20, 20, c.image, static_cast<PutAction>(c.action));
    int lit = 0;
    for (const int v : screen()) lit += v != 0;
    EXPECT_EQ(lit, 0) << c.what;
  }
  put_image(20, 20, good, PUT_PSET);  // the good picture itself is drawn
  // (27, 23) is the last pixel of the 8 x 4 picture at (20, 20). It shows that the cases above
  // failed for their own fault and not because of the position or the base picture.
  EXPECT_EQ(get_pixel(27, 23), mc.max);
}

TEST_F(GraphicsTest, ColourNumbersAboveTheModesHighestAreTheHighest) {
  use_mode(4);
  set_color(15);
  draw_rectangle(FILL, 0, 0, 3, 3);
  EXPECT_EQ(get_pixel(2, 2), 3);
  set_color(2);
  draw_rectangle(FILL, 0, 0, 3, 3);
  EXPECT_EQ(get_pixel(2, 2), 2);

  use_mode(0x0D);
  // 40 tells limiting from masking: keeping the low four bits would give 8, not 15.
  set_color(40);
  draw_rectangle(FILL, 0, 0, 3, 3);
  EXPECT_EQ(get_pixel(2, 2), 15);
  set_color(-1);  // read unsigned, so above 15
  draw_rectangle(FILL, 5, 5, 6, 6);
  EXPECT_EQ(get_pixel(5, 5), 15);
}

TEST_F(GraphicsTest, RectanglesIncludeBothCornersInEitherOrder) {
  use_mode(0x0D);
  set_color(4);
  // The lower right corner comes first; the outline must still run from (10, 5) to (20, 15), with
  // the inside left at 0.
  draw_rectangle(BORDER, 20, 15, 10, 5);
  set_color(9);
  draw_rectangle(FILL, 40, 30, 45, 33);
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 60; ++x) {
      const bool on_border = (x >= 10 && x <= 20 && (y == 5 || y == 15)) ||
                             (y >= 5 && y <= 15 && (x == 10 || x == 20));
      const bool in_fill = x >= 40 && x <= 45 && y >= 30 && y <= 33;
      ASSERT_EQ(get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)), on_border ? 4
                                                                             : in_fill ? 9
                                                                                       : 0)
          << x << "," << y;
    }
  }
  // Partly off the screen: the visible part only, and no wrap into other lines.
  set_color(2);
  draw_rectangle(FILL, 310, 190, 400, 250);
  EXPECT_EQ(get_pixel(319, 199), 2);
  EXPECT_EQ(get_pixel(0, 191), 0);
}

TEST_F(GraphicsTest, LinesIncludeBothEndsAndMoveTheCurrentPosition) {
  use_mode(0x0D);
  set_color(12);
  move_to(5, 5);
  // Each line starts where the previous one ended, so the two lines share (15, 10) and that pixel
  // counts once in the total below.
  line_to(15, 10);
  line_to(15, 20);
  EXPECT_EQ(get_pixel(5, 5), 12);
  EXPECT_EQ(get_pixel(15, 10), 12);
  EXPECT_EQ(get_pixel(15, 20), 12);
  for (int y = 10; y <= 20; ++y) EXPECT_EQ(get_pixel(15, static_cast<int16_t>(y)), 12);
  int count = 0;
  for (const int v : screen()) count += v == 12;
  EXPECT_EQ(count, 11 + 10);  // 11 pixels of the slanted line, 10 more down to (15, 20)
  // A line that leaves the screen draws its visible part.
  move_to(-50, 100);
  // The current position may lie off the screen: the line starts at x = -50 and its pixels from 0
  // on appear.
  line_to(50, 100);
  EXPECT_EQ(get_pixel(0, 100), 12);
  EXPECT_EQ(get_pixel(50, 100), 12);
}

TEST_F(GraphicsTest, PixelsOffTheScreenReadMinusOne) {
  use_mode(0x0D);
  EXPECT_EQ(get_pixel(-1, 0), -1);
  EXPECT_EQ(get_pixel(320, 0), -1);
  EXPECT_EQ(get_pixel(0, 200), -1);
  // The last pixel on the screen reads 0, so the limits are exact, and -1 cannot be confused with
  // a colour.
  EXPECT_EQ(get_pixel(319, 199), 0);
}

TEST_P(GraphicsModeTest, FloodFillStopsAtTheBoundaryColour) {
  const ModeCase mc = GetParam();
  use_mode(mc.mode);
  const int boundary = mc.ega ? 14 : 3, fill = mc.ega ? 4 : 2, other = 1;
  // A diamond outline of 8-connected lines, with specks of other colours and of the fill colour
  // inside, and the same colours outside.
  set_color(static_cast<int16_t>(boundary));
  // The outline is the set of pixels with |x - 100| + |y - 100| = 50. Its neighbouring pixels
  // touch only at their corners, so the fill must not step diagonally or it would leak out.
  move_to(100, 50);
  line_to(150, 100);
  line_to(100, 150);
  line_to(50, 100);
  line_to(100, 50);
  set_color(static_cast<int16_t>(other));
  draw_rectangle(FILL, 95, 95, 97, 97);
  draw_rectangle(FILL, 10, 10, 12, 12);
  set_color(static_cast<int16_t>(fill));
  draw_rectangle(FILL, 105, 100, 106, 101);
  const auto before = screen();
  // The start (100, 60) is 40 from the centre and so inside. Only the boundary colour stops the
  // fill; the specks of other colours are painted over.
  flood_fill(100, 60, static_cast<int16_t>(mc.ega ? boundary : 15));  // 15 is taken as 3 in CGA
  const auto after = screen();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int d = std::abs(x - 100) + std::abs(y - 100);
      const int b = before[y * 320 + x];
      // The outline at distance 50 keeps its colour, and so does everything beyond it, including
      // the speck near (10, 10).
      const int want = (d < 50 && b != boundary) ? fill : b;
      ASSERT_EQ(after[y * 320 + x], want) << x << "," << y;
    }
  }
}

TEST_F(GraphicsTest, FloodFillDoesNothingFromABoundaryPixelOrOffScreen) {
  use_mode(0x0D);
  set_color(14);
  draw_rectangle(BORDER, 10, 10, 50, 50);
  set_color(4);
  const auto before = screen();
  // The three starts are on the outline itself, left of the screen and one line below it.
  flood_fill(10, 30, 14);
  flood_fill(-1, 30, 14);
  flood_fill(30, 200, 14);
  EXPECT_EQ(screen(), before);
  // With no boundary anywhere the whole screen is one region.
  flood_fill(200, 100, 9);
  // Colour 9 is nowhere on the screen, so the rectangle drawn in 14 is no obstacle and is painted
  // over as well.
  for (const int v : screen()) ASSERT_EQ(v, 4);
}

TEST_F(GraphicsTest, PagesSeparateDrawingFromDisplay) {
  use_mode(0x0D);
  set_active_page(1);
  set_color(6);
  draw_rectangle(FILL, 0, 0, 9, 9);
  // get_pixel reads the active page, while displayed_colour reads the page being shown; the test
  // tells the two apart by using both.
  EXPECT_EQ(get_pixel(5, 5), 6);
  EXPECT_EQ(machine_.video.displayed_colour(5, 5), 0);  // page 0 is shown
  set_visual_page(1);
  EXPECT_EQ(machine_.video.display_page(), 1);
  EXPECT_EQ(machine_.video.displayed_colour(5, 5), 6);
  set_active_page(0);
  EXPECT_EQ(get_pixel(5, 5), 0);
  // Setting the mode puts both pages back to 0 and the drawing colour back to 15, which is why the
  // next rectangle appears in 15 and not in the 6 set earlier.
  set_video_mode(0x0D);
  EXPECT_EQ(machine_.video.display_page(), 0);
  draw_rectangle(FILL, 0, 0, 9, 9);  // drawing goes to page 0 again
  EXPECT_EQ(machine_.video.displayed_colour(5, 5), 15);
}

TEST_F(GraphicsTest, RgbColoursBecomeRegisterValues) {
  struct Case {
    RGBColor rgb;
    int reg;
  };
  // Red is in the low byte, green in the next and blue in the third. A component of 0x2A sets its
  // colour bit (4, 2 or 1), 0x15 in all three sets the shared bit 0x10, and 0x3F sets both: red
  // 0x3F gives 0x04 + 0x10 = 0x14. A component above 0x3F or anything in the top byte gives -1.
  for (const Case c : {Case{0x002A2A2A, 0x07}, Case{0x003F3F3F, 0x17}, Case{0x00151515, 0x10},
                       Case{0x00000000, 0x00}, Case{0x0000003F, 0x14}, Case{0x003F0000, 0x11},
                       Case{0x00002A00, 0x02}, Case{0x00002A2A, 0x06}, Case{0x00000040, -1},
                       Case{0x00004000, -1}, Case{0x00400000, -1}, Case{0x01000000, -1}}) {
    EXPECT_EQ(rgb_to_palette_register(c.rgb), c.reg) << std::hex << c.rgb;
  }
}

TEST_F(GraphicsTest, RemapSetsEveryAcceptedRegister) {
  use_mode(0x0D);
  RGBColor colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = 0x00151515;  // register value 0x10
  colours[3] = 0x0000002A;                               // red: 0x04
  colours[5] = 0x00000041;                               // not accepted: register 5 keeps 0x05
  // A refused entry leaves its own register alone and does not stop the loop: registers 6 to 15
  // still get 0x10.
  remap_all_palette(colours);
  for (int i = 0; i < 16; ++i) {
    const int want = i == 3 ? 0x04 : i == 5 ? 0x05 : 0x10;
    EXPECT_EQ(machine_.video.palette_register(i), want) << "register " << i;
  }
}

TEST_F(GraphicsTest, SwapExchangesShadowEntriesAndWritesThemToTheRegisters) {
  use_mode(0x0D);
  EXPECT_EQ(graphics.palette_shadow, kPaletteShadowInitial);
  EXPECT_EQ(kPaletteShadowInitial[3], 0x3B);
  EXPECT_EQ(kPaletteShadowInitial[15], 0x3F);
  // The swap takes its values from the shadow, not from the registers. Entry 1 starts as 0x14 and
  // entry 11 as 0x3E, and only the two registers named are written.
  swap_palette_entries(1, 11);
  EXPECT_EQ(graphics.palette_shadow[1], 0x3E);
  EXPECT_EQ(graphics.palette_shadow[11], 0x14);
  EXPECT_EQ(machine_.video.palette_register(1), 0x3E);
  EXPECT_EQ(machine_.video.palette_register(11), 0x14);
  EXPECT_EQ(machine_.video.palette_register(2), 0x02);  // untouched: the mode's default
  swap_palette_entries(11, 1);
  EXPECT_EQ(graphics.palette_shadow, kPaletteShadowInitial);
  EXPECT_EQ(machine_.video.palette_register(1), 0x14);
  // 16 is one past the last entry. One bad index cancels the whole swap, so entry 3 keeps 0x3B.
  swap_palette_entries(3, 16);  // out of range: nothing
  EXPECT_EQ(graphics.palette_shadow, kPaletteShadowInitial);
}

// The glyph of `ch` drawn at text cell (row, col), 1-based, in `fg` on colour 0.
void expect_glyph(int row, int col, uint8_t ch, int fg) {
  // Each font byte is one row of the glyph with the leftmost pixel in the top bit; cell (2, 3)
  // starts at pixel (16, 8). Clear bits must read 0, so the cell background is checked too. A
  // failed ASSERT leaves only this helper, and the calling test goes on.
  for (int r = 0; r < 8; ++r) {
    for (int x = 0; x < 8; ++x) {
      const int want = (kBiosFont8x8[ch][r] & (0x80 >> x)) ? fg : 0;
      ASSERT_EQ(get_pixel(static_cast<int16_t>((col - 1) * 8 + x),
                          static_cast<int16_t>((row - 1) * 8 + r)),
                want)
          << "char " << ch << " row " << r << " x " << x;
    }
  }
}

TEST_P(GraphicsModeTest, TextIsDrawnInCellsWithLineFeedAndCarriageReturn) {
  const ModeCase mc = GetParam();
  use_mode(mc.mode);
  set_color(static_cast<int16_t>(mc.max));
  draw_rectangle(FILL, 0, 0, 319, 199);  // the cells are opaque on colour 0
  set_text_color(14);                    // 3 in CGA
  const int fg = mc.ega ? 14 : 3;
  set_text_position(2, 3);
  // The line feed also returns to column 1, so C goes to (3, 1) and not under the column where it
  // was printed.
  out_text("Ab\nC");
  expect_glyph(2, 3, 'A', fg);
  expect_glyph(2, 4, 'b', fg);
  expect_glyph(3, 1, 'C', fg);
  // Output goes on after the C, so x and y take columns 2 and 3. The carriage return goes back to
  // column 1 of the same row, where Z replaces the C.
  out_text("xy\rZ");
  expect_glyph(3, 1, 'Z', fg);  // over the C
  expect_glyph(3, 2, 'x', fg);
  expect_glyph(3, 3, 'y', fg);
  set_text_position(1, 40);
  out_text("12");  // the 41st column wraps to the next row
  expect_glyph(1, 40, '1', fg);
  expect_glyph(2, 1, '2', fg);
}

TEST_F(GraphicsTest, TextGoesToTheActivePage) {
  use_mode(0x0D);
  set_active_page(1);
  set_text_color(10);
  set_text_position(1, 1);
  out_text("H");
  expect_glyph(1, 1, 'H', 10);
  set_active_page(0);
  // Both pixels lie in the cell the H took on page 1; on page 0 they are still clear.
  EXPECT_EQ(get_pixel(0, 0), 0);
  EXPECT_EQ(get_pixel(1, 3), 0);
}

TEST_F(GraphicsTest, TextModeWritesCharacterCells) {
  use_mode(3);
  set_text_color(14);
  set_text_position(5, 10);
  out_text("Hi\nyo");
  const uint16_t* cells = machine_.video.text();
  // The text buffer holds 80 words per row, with the colour in the high byte and the character in
  // the low one. Row 5, column 10 is word 4 * 80 + 9 = 329, and the line feed moves on to word
  // 400, the start of row 6.
  EXPECT_EQ(cells[4 * 80 + 9], 0x0E00 | 'H');
  EXPECT_EQ(cells[4 * 80 + 10], 0x0E00 | 'i');
  EXPECT_EQ(cells[5 * 80 + 0], 0x0E00 | 'y');
  EXPECT_EQ(cells[5 * 80 + 1], 0x0E00 | 'o');
}

TEST_F(GraphicsTest, SettingTheModeResetsColourTextPositionAndPage) {
  use_mode(0x0D);
  set_color(3);
  set_text_color(2);
  set_text_position(10, 10);
  set_active_page(1);
  move_to(100, 100);
  set_video_mode(0x0D);
  line_to(0, 0);  // from the reset current position (0, 0) in the default colour, on page 0
  EXPECT_EQ(machine_.video.displayed_colour(0, 0), 15);
  // Had the position stayed at (100, 100), the line to (0, 0) would have been a diagonal through
  // (1, 1). From the reset position it is a single pixel.
  EXPECT_EQ(get_pixel(1, 1), 0);
  // Printed without setting a colour or a position, so the cell and colour 15 checked next come
  // from the mode set alone.
  out_text("W");
  expect_glyph(1, 1, 'W', 15);
}

}  // namespace
}  // namespace baize
