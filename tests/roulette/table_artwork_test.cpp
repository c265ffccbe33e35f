// SPDX-License-Identifier: MIT
// The chip and settlement code on the real roulette table pictures of the data set (when it
// has been built): the rack's chips read as their values, a chip of every value put on every
// spot lifts off again as itself and leaves the table exactly as it was, the result panel's
// fills stay inside the panel, and the spin's clearing of the number box leaves nothing of the
// last result.
#include <filesystem>

#include "roulette/layout.h"
#include "roulette/roulette_bets.h"
#include "roulette/settlement.h"
#include "startup/picture_files.h"
#include "table/table_fixture.h"

namespace baize::test {
namespace {

class TableArtworkTest : public TableTest, public ::testing::WithParamInterface<int16_t> {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    const std::filesystem::path dir = std::filesystem::path(BAIZE_BINARY_DIR) / "dataset";
    if (!std::filesystem::exists(dir / "ROULETTE.EGC") ||
        !std::filesystem::exists(dir / "TEXTPART")) {
      GTEST_SKIP() << "the data set has not been built";
    }
    m_.dos.map_drive(3, dir);
    m_.dos.set_current_drive(3);
    const int16_t kind = GetParam();
    start(GAME_ROULETTE, kind);
    const bool ega = kind == VIDEO_EGA;
    picture_.assign(ega ? 32072 : 16004, 0);
    ASSERT_TRUE(
        load_rle_image(ega ? "ROULETTE.EGC" : "ROULETTE.CGC", picture_, ega ? 32004 : 16004, 0));
    const std::span<uint8_t> shown = std::span<uint8_t>(picture_).subspan(ega ? 64 : 0);
    put_image(0, 0, shown, PUT_PSET);
    get_image(0, 0, 319, 199, clean_);
    const std::optional<std::vector<uint8_t>> textpart = m_.dos.read_file("TEXTPART");
    ASSERT_TRUE(textpart.has_value());
    const size_t at = ega ? 564 : 1715, size = ega ? 84 : 34;
    ASSERT_GE(textpart->size(), at + size);
    mask_.assign(textpart->begin() + static_cast<long>(at),
                 textpart->begin() + static_cast<long>(at + size));
    table.pictures.chip_mask = mask_;
  }
  std::vector<uint8_t> picture_;
};

TEST_P(TableArtworkTest, RackChipsReadAsTheirValues) {
  for (int16_t k = 0; k < 5; ++k) {
    // The rack chips lie 17 pixels apart from (154, 17); their centres 5 in and 5 down.
    const auto cx = static_cast<int16_t>(154 + 17 * k + 5), cy = static_cast<int16_t>(17 + 5);
    EXPECT_EQ(chip_index_for_colour(get_pixel(cx, cy), get_pixel(cx, static_cast<int16_t>(cy - 1))),
              k)
        << "rack chip " << k;
  }
}

TEST_P(TableArtworkTest, EveryChipLiftsOffEverySpotAsItself) {
  const Screen empty = screen();
  int misread = 0, unrestored = 0;
  for (const Bet& b : roulette_bets()) {
    const auto i = static_cast<int16_t>(b.i), j = static_cast<int16_t>(b.j);
    const auto x = static_cast<int16_t>(chip_centre(b.i, b.j).first);
    const auto y = static_cast<int16_t>(chip_centre(b.i, b.j).second);
    for (int16_t k = 0; k < 5; ++k) {
      capture_rack_chip(k);
      draw_spot_chip(x, y, i, j, CHIP_DRAW);
      draw_spot_chip(x, y, i, j, CHIP_LIFT);
      // The chip loaded to carry is the rack chip that was put down.
      const std::vector<uint8_t> carried = bytes(table.pictures.chip_picture),
                                 put = rack_picture(k);
      bool same = true;
      for (int py = 0; py < 10; ++py) {
        for (int px = 0; px < 11; ++px)
          same = same && image_pixel(carried, px, py) == image_pixel(put, px, py);
      }
      misread += !same;
      for (int py = y - 5; py <= y + 4; ++py) {
        for (int px = x - 5; px <= x + 5; ++px)
          unrestored += get_pixel(px, py) != at(empty, px, py);
      }
    }
  }
  EXPECT_EQ(misread, 0);
  EXPECT_EQ(unrestored, 0);
}

TEST_P(TableArtworkTest, ResultPanelFillsStayInThePanel) {
  const Screen before = screen();
  for (int16_t result : {1, 2, 3, 21, 38}) {
    mark_roulette_winners(result);
    const Screen after = screen();
    int outside = 0, inside = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (at(after, x, y) == at(before, x, y)) continue;
        if (x < 100 && y < 60) {
          ++inside;
        } else {
          ++outside;
        }
      }
    }
    EXPECT_EQ(outside, 0) << "result " << result;
    put_image(0, 0, clean_, PUT_PSET);
    (void)inside;
  }
}

TEST_P(TableArtworkTest, TheSpinClearsTheWholeNumberBoxOfTheLastResult) {
  const bool ega = GetParam() == VIDEO_EGA;
  const int16_t cleared = ega ? 2 : 0;
  // A red result shown, then the spin's clearing of the number box.
  mark_roulette_winners(21);
  set_color(cleared);
  draw_rectangle(FILL, 34, 19, 49, 27);
  // Between the spin and the settlement the whole number box shows the cleared colour: no
  // pixel of the inside of its white frame keeps the red of the last result.
  const int16_t white = ega ? 15 : 3;
  int stale = 0;
  for (int16_t y = 19; y <= 28; ++y) {
    for (int16_t x = 34; x <= 49; ++x) {
      const int16_t c = get_pixel(x, y);
      stale += c != white && c != cleared;
    }
  }
  EXPECT_EQ(stale, 0);
}

INSTANTIATE_TEST_SUITE_P(BothAdapters, TableArtworkTest, ::testing::Values(VIDEO_EGA, VIDEO_CGA));

}  // namespace
}  // namespace baize::test
