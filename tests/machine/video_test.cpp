// SPDX-License-Identifier: MIT
#include "machine/video.h"

#include <gtest/gtest.h>

namespace baize {
namespace {

// Bits 0 to 2 switch blue, green and red on at 0xAA, and bit 4 adds 0x55 to all three: 0x14 is red
// 0xAA + 0x55 with 0x55 in the others, 0xFF5555. Register 0x06 is the exception, its green halved
// to 0x55.
TEST(Video, RegisterValuesReadAsIrgb) {
  EXPECT_EQ(Video::ega_register_rgb(0x00), 0x000000u);
  EXPECT_EQ(Video::ega_register_rgb(0x01), 0x0000AAu);
  EXPECT_EQ(Video::ega_register_rgb(0x06), 0xAA5500u);  // brown
  EXPECT_EQ(Video::ega_register_rgb(0x07), 0xAAAAAAu);
  EXPECT_EQ(Video::ega_register_rgb(0x10), 0x555555u);
  EXPECT_EQ(Video::ega_register_rgb(0x14), 0xFF5555u);
  EXPECT_EQ(Video::ega_register_rgb(0x16), 0xFFFF55u);
  EXPECT_EQ(Video::ega_register_rgb(0x17), 0xFFFFFFu);
  EXPECT_EQ(Video::ega_register_rgb(0x3F), 0xFFFFFFu);  // bits 3 and 5 are ignored
}

TEST(Video, ModesSetTheirDefaults) {
  Video v;
  v.set_mode(kModeEga320);
  EXPECT_EQ(v.palette_register(7), 0x07);
  // Colour 8 goes to register 0x10, not 0x08, because intensity is bit 4 of a register value and
  // bit 3 is ignored.
  EXPECT_EQ(v.palette_register(8), 0x10);
  EXPECT_EQ(v.palette_register(15), 0x17);
  EXPECT_EQ(v.frame_width(), 320);
  v.set_mode(kModeText80);
  EXPECT_EQ(v.frame_width(), 640);
}

TEST(Video, EgaWritesHonourMapMaskAndPages) {
  Video v;
  v.set_mode(kModeEga320);
  v.set_map_mask(0x05);  // planes 0 and 2: colour 5
  // Byte 1 of a line holds pixels 8 to 15, and its top bit is the leftmost, so 0x80 sets pixel 8
  // alone.
  v.write_ega_byte(10 * Video::kEgaLineBytes + 1, 0x80);
  EXPECT_EQ(v.displayed_colour(8, 10), 5);
  EXPECT_EQ(v.displayed_colour(9, 10), 0);
  v.set_bit_mask(0x01);
  v.set_map_mask(0x0F);
  v.write_ega_byte(10 * Video::kEgaLineBytes + 1, 0xFF);  // only the masked bit changes
  EXPECT_EQ(v.displayed_colour(8, 10), 5);
  EXPECT_EQ(v.displayed_colour(15, 10), 15);
  // The writes above went to page 0, so page 1 still reads 0 at the same place.
  v.set_display_page(1);
  EXPECT_EQ(v.displayed_colour(8, 10), 0);
  std::vector<uint32_t> frame(320 * 200);
  v.set_display_page(0);
  v.render(frame.data(), 320);
  EXPECT_EQ(frame[10 * 320 + 8], Video::ega_register_rgb(v.palette_register(5)));
}

TEST(Video, CgaBanksInterleave) {
  Video v;
  v.set_mode(kModeCga320);
  v.write_cga_byte(0x2000 + 80 * 2, 0xC0);  // odd bank line 2 is scan line 5
  EXPECT_EQ(v.displayed_colour(0, 5), 3);
  EXPECT_EQ(v.displayed_colour(0, 4), 0);
  EXPECT_EQ(Video::cga_colour_rgb(1), 0x55FFFFu);
  EXPECT_EQ(Video::cga_colour_rgb(2), 0xFF55FFu);
}

TEST(Video, TeletypeScrollsTextMode) {
  Video v;
  v.set_mode(kModeText80);
  v.set_cursor(24, 0);
  v.teletype('A');
  v.teletype('\r');
  // A line feed on the last row moves the text up instead of the cursor down: the A goes from row
  // 24 to row 23.
  v.teletype('\n');
  EXPECT_EQ(v.text()[23 * 80] & 0xFF, 'A');
  EXPECT_EQ(v.cursor_row(), 24);
}

}  // namespace
}  // namespace baize
