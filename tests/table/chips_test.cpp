// SPDX-License-Identifier: MIT
#include <tuple>

#include "startup/startup.h"
#include "table/table_fixture.h"

namespace baize::test {
namespace {

// Checks the table's chips against the screen itself: a test starts a game in one video kind, acts
// through the table's own calls, then compares pixels, shared table state or logged events with
// what it expects. Chips pass through one shared buffer, table.pictures.chip_picture, which
// picking, capturing and lifting fill, so tests clear it first where stale content could pass for
// a result. Screens saved before an action serve as the reference for what must come back
// afterwards. Carrying runs its own loop, so the mouse script has to be queued before carry_chip
// is called. The later tests cover the bankroll, the bet line and the sixteen-bit limits.
class ChipsTest : public TableTest {};

TEST_F(ChipsTest, RackHitZonesAreThirteenPixelsWide) {
  struct Case {
    int16_t game;
    int16_t x;
    int16_t value;
  };
  // The cases probe both sides of the zone borders. Zones start 17 pixels apart (171, 188, 205,
  // 222 in roulette; 212, 229, 246, 263, 280 in craps) and are 13 wide, so 171 to 183 gives the 5
  // chip and 184 is already in the gap.
  const Case cases[] = {
      {GAME_ROULETTE, 155, 1},   {GAME_ROULETTE, 166, 1},  {GAME_ROULETTE, 167, 0},
      {GAME_ROULETTE, 170, 0},   {GAME_ROULETTE, 171, 5},  {GAME_ROULETTE, 183, 5},
      {GAME_ROULETTE, 184, 0},   {GAME_ROULETTE, 188, 25}, {GAME_ROULETTE, 205, 100},
      {GAME_ROULETTE, 217, 100}, {GAME_ROULETTE, 218, 0},  {GAME_ROULETTE, 222, 500},
      {GAME_ROULETTE, 233, 500}, {GAME_CRAPS, 212, 1},     {GAME_CRAPS, 224, 1},
      {GAME_CRAPS, 225, 0},      {GAME_CRAPS, 229, 5},     {GAME_CRAPS, 246, 25},
      {GAME_CRAPS, 263, 100},    {GAME_CRAPS, 280, 500},   {GAME_CRAPS, 290, 500},
  };
  for (int16_t game : {GAME_ROULETTE, GAME_CRAPS}) {
    start(game, VIDEO_EGA);
    for (const Case& c : cases) {
      if (c.game != game) continue;
      SCOPED_TRACE(c.x);
      // Without this, the picture captured by the previous case would still be there, and a gap
      // that captures nothing could not be told from one that does.
      table.pictures.chip_picture.fill(0);
      pointer.pointer_x = c.x;
      pointer.pointer_y = game == GAME_ROULETTE ? 20 : 176;
      EXPECT_EQ(pick_rack_chip(), c.value);
      if (c.value != 0) {
        // The pick returns a chip's value, while rack_picture takes its place in the rack, so 1,
        // 5, 25, 100 and 500 map to 0 through 4.
        expect_same_chip(bytes(table.pictures.chip_picture), rack_picture(c.value == 1     ? 0
                                                                          : c.value == 5   ? 1
                                                                          : c.value == 25  ? 2
                                                                          : c.value == 100 ? 3
                                                                                           : 4));
      } else {
        // Byte 0 is the low byte of the picture's width field, so zero here means no picture
        // header was stored since the fill.
        EXPECT_EQ(table.pictures.chip_picture[0], 0) << "a gap captures nothing";
      }
    }
  }
}

// Every chip, in both games and both video kinds: put on a spot, then lifted: the colour read
// tells the chip, the rack chip is loaded to carry, and the table is back exactly as it was.
class LiftTest : public ChipsTest,
                 public ::testing::WithParamInterface<std::tuple<int16_t, int16_t, int16_t>> {};

// The lift is given no chip value: it has to work out the chip from the pixels drawn on the spot.
// The round trip runs capture, draw, clear the buffer, lift, then compares the screen with the one
// saved at the start.
TEST_P(LiftTest, LiftReadsTheChipAndRestoresTheTableExactly) {
  const auto [game, kind, k] = GetParam();
  start(game, kind);
  const Screen empty = screen();
  capture_rack_chip(k);
  // This is the place of roulette cell (8, 3) by the formula the erase test uses: 10 * 8 + 26 =
  // 106 and 17 * 3 + 49 = 100.
  const int16_t x = 106, y = 100;  // away from every other chip
  draw_spot_chip(x, y, 8, 3, CHIP_DRAW);
  const Screen with_chip = screen();
  // Proves the chip was really drawn; otherwise the zero differences after the lift would hold
  // even if nothing had happened.
  EXPECT_GT(differences(empty, with_chip), 0);
  EXPECT_EQ(at(with_chip, x, y), rack_colour(game, kind, k));

  // capture_rack_chip already left this chip in the buffer, so it is emptied to show that the lift
  // itself loads it again.
  table.pictures.chip_picture.fill(0);
  draw_spot_chip(x, y, 8, 3, CHIP_LIFT);
  EXPECT_EQ(table.hand.chip_colour, rack_colour(game, kind, k));
  expect_same_chip(bytes(table.pictures.chip_picture), rack_picture(k));
  EXPECT_EQ(differences(screen(), empty), 0);
  EXPECT_EQ(differences(screen(), clean_screen()), 0);
}

// Two games, two video kinds and five rack places make 20 runs.
INSTANTIATE_TEST_SUITE_P(AllChips, LiftTest,
                         ::testing::Combine(::testing::Values(GAME_ROULETTE, GAME_CRAPS),
                                            ::testing::Values(VIDEO_EGA, VIDEO_CGA),
                                            ::testing::Values(0, 1, 2, 3, 4)));

TEST_F(ChipsTest, ColourTablePerGameAndVideoKind) {
  struct Case {
    GameKind game;
    VideoKind kind;
    int16_t colour, above, k;
  };
  // In EGA the colour alone decides here, and the same colour can mean different chips: 6 gives
  // chip 3 in roulette but 0 in craps. Result 0 is also the answer for several unrelated colours,
  // such as 14, 0 and 15 in roulette. In CGA colour 2 is shared, so the pixel above decides: 1
  // above gives chip 4, while 0, 2 or 3 above gives chip 1.
  const Case cases[] = {
      {GAME_ROULETTE, VIDEO_EGA, 1, 0, 1}, {GAME_ROULETTE, VIDEO_EGA, 10, 0, 2},
      {GAME_ROULETTE, VIDEO_EGA, 6, 0, 3}, {GAME_ROULETTE, VIDEO_EGA, 5, 0, 4},
      {GAME_ROULETTE, VIDEO_EGA, 2, 0, 0}, {GAME_ROULETTE, VIDEO_EGA, 14, 0, 0},
      {GAME_ROULETTE, VIDEO_EGA, 0, 0, 0}, {GAME_ROULETTE, VIDEO_EGA, 15, 0, 0},
      {GAME_CRAPS, VIDEO_EGA, 2, 0, 1},    {GAME_CRAPS, VIDEO_EGA, 10, 0, 2},
      {GAME_CRAPS, VIDEO_EGA, 14, 0, 3},   {GAME_CRAPS, VIDEO_EGA, 5, 0, 4},
      {GAME_CRAPS, VIDEO_EGA, 1, 0, 0},    {GAME_CRAPS, VIDEO_EGA, 6, 0, 0},
      {GAME_ROULETTE, VIDEO_CGA, 3, 0, 0}, {GAME_ROULETTE, VIDEO_CGA, 2, 0, 1},
      {GAME_ROULETTE, VIDEO_CGA, 2, 3, 1}, {GAME_ROULETTE, VIDEO_CGA, 2, 1, 4},
      {GAME_ROULETTE, VIDEO_CGA, 1, 1, 2}, {GAME_ROULETTE, VIDEO_CGA, 0, 1, 3},
      {GAME_CRAPS, VIDEO_CGA, 2, 1, 4},    {GAME_CRAPS, VIDEO_CGA, 2, 2, 1},
  };
  for (const Case& c : cases) {
    graphics.video_kind = c.kind;
    choose_table_game(c.game);
    EXPECT_EQ(chip_index_for_colour(c.colour, c.above), c.k)
        << "game " << c.game << " kind " << c.kind << " colour " << c.colour << " above "
        << c.above;
  }
}

// Erasing a roulette chip between two staked neighbours redraws the two pixels of each
// neighbour's edge that the erase overwrote; an empty neighbour's side stays bare table.
TEST_F(ChipsTest, EraseRepairsTheEdgesOfStakedNeighbours) {
  struct Case {
    int16_t kind;
    int16_t left_chip, right_chip;      // rack chips of the neighbours, -1 none
    int16_t left_colour, right_colour;  // the edge colours expected
  };
  const Case cases[] = {
      {VIDEO_EGA, 2, 3, 10, 6},  {VIDEO_EGA, 4, -1, 5, -1}, {VIDEO_EGA, -1, 1, -1, 1},
      {VIDEO_CGA, 3, 2, 3, 1},  // in CGA a 100 chip's colour 0 is repaired with 3
      {VIDEO_CGA, 0, -1, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "kind " << c.kind << " chips " << c.left_chip << "/" << c.right_chip);
    start(GAME_ROULETTE, c.kind);
    const Screen empty = screen();
    // Cell (10, 3) lies at (126, 100). A chip covers x - 5 to x + 5, so neighbours 10 pixels away
    // share a column with it: the left one ends at 121, where the middle one begins, and the right
    // one begins at 131.
    const int16_t i = 10, j = 3, x = 10 * i + 26, y = 17 * j + 49;
    if (c.left_chip >= 0) {
      capture_rack_chip(c.left_chip);
      draw_spot_chip(static_cast<int16_t>(x - 10), y, i - 1, j, CHIP_DRAW);
      // Drawing is paired with a stake set by hand, which marks the neighbour as staked. The
      // amount need not match the chip: a stake of 5 under chip 2 still expects that chip's edge
      // colour, 10 in EGA.
      table.StakeGrid[i - 1][j] = 5;
    }
    if (c.right_chip >= 0) {
      capture_rack_chip(c.right_chip);
      draw_spot_chip(static_cast<int16_t>(x + 10), y, i + 1, j, CHIP_DRAW);
      table.StakeGrid[i + 1][j] = 5;
    }
    const Screen neighbours = screen();
    // The erased chip is a different one from the neighbours in most cases, and its own cell keeps
    // no stake.
    capture_rack_chip(1);
    draw_spot_chip(x, y, i, j, CHIP_DRAW);
    draw_spot_chip(x, y, i, j, CHIP_ERASE);
    const Screen after = screen();

    int wrong = 0;
    for (int py = y - 5; py <= y + 4; ++py) {
      for (int px = x - 5; px <= x + 5; ++px) {
        // Bare table is expected across the 11 by 10 rectangle, except for two pixels in each
        // shared column. In the first case (121, 99) and (121, 100) must be 10, and (131, 99) and
        // (131, 100) must be 6.
        int expected = at(empty, px, py);
        const bool edge_row = py == y - 1 || py == y;
        if (px == x - 5 && c.left_chip >= 0 && edge_row) expected = c.left_colour;
        if (px == x + 5 && c.right_chip >= 0 && edge_row) expected = c.right_colour;
        wrong += at(after, px, py) != expected;
      }
    }
    EXPECT_EQ(wrong, 0);
    // Nothing outside the erased chip changes.
    int outside = 0;
    // The reference is the screen with the neighbours already drawn, so damage to them beyond the
    // shared columns is counted too.
    for (int py = 0; py < 200; ++py) {
      for (int px = 0; px < 320; ++px) {
        if (px >= x - 5 && px <= x + 5 && py >= y - 5 && py <= y + 4) continue;
        outside += at(after, px, py) != at(neighbours, px, py);
      }
    }
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(ChipsTest, NoEdgeRepairTowardTheZerosNorOutsideTheNumbersGrid) {
  struct Case {
    int16_t i, j, ni;  // erased cell and its staked neighbour's i
  };
  // Only a neighbour whose chip lies 10 pixels away on the same row shares an edge: none of
  // these does, on either side (the zeros beside the first street, the columns beside the
  // last street, the dozens, the bottom row).
  const Case cases[] = {{1, 1, 0},   {0, 1, 1},   {0, 2, 1}, {24, 0, 25}, {24, 2, 25},
                        {25, 0, 24}, {25, 2, 24}, {1, 7, 2}, {2, 8, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.i << "," << c.j);
    start(GAME_ROULETTE, VIDEO_EGA);
    const Screen empty = screen();
    // One fixed place serves all the cells, whatever their real position on the layout. The
    // neighbour is then drawn exactly 10 pixels away, so the shared column exists on screen and
    // only the cell numbers can tell the erase to leave it bare.
    const int16_t x = 120, y = 100;
    capture_rack_chip(2);
    draw_spot_chip(static_cast<int16_t>(x + 10 * (c.ni - c.i)), y, c.ni, c.j, CHIP_DRAW);
    table.StakeGrid[c.ni][c.j] = 25;
    const Screen before = screen();
    capture_rack_chip(3);
    draw_spot_chip(x, y, c.i, c.j, CHIP_DRAW);
    draw_spot_chip(x, y, c.i, c.j, CHIP_ERASE);
    const Screen after = screen();
    int wrong = 0;
    for (int py = y - 5; py <= y + 4; ++py) {
      // Even the shared column must be bare table here, although the neighbour is staked and its
      // chip was drawn over that column.
      for (int px = x - 5; px <= x + 5; ++px) wrong += at(after, px, py) != at(empty, px, py);
    }
    EXPECT_EQ(wrong, 0);
    (void)before;
  }
}

TEST_F(ChipsTest, CutTablePieceCopiesTheEmptyTable) {
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    start(GAME_ROULETTE, kind);
    // Starts 0 to 9 pass through each bit offset within a byte, eight pixels a byte per plane in
    // EGA and four in CGA. The largest start, 309, ends at the last column, 309 + 10 = 319, and
    // row 190 ends at 199.
    for (int16_t x1 : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 150, 151, 155, 157, 301, 305, 309}) {
      for (int16_t y1 : {0, 37, 190}) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind << " at " << x1 << "," << y1);
        // An EGA piece needs 4 header bytes plus 10 rows of 4 planes at 2 bytes, 84 in all; CGA
        // needs 4 + 10 * 3 = 34. The filler keeps unwritten bytes from passing as zeros.
        std::vector<uint8_t> piece(84, 0xAA);
        cut_table_piece(x1, y1, static_cast<int16_t>(y1 + 9), piece);
        // The width field counts bits, not pixels: 11 pixels are 11 bits in an EGA plane but 22 in
        // CGA.
        EXPECT_EQ(piece[0] | (piece[1] << 8), kind == VIDEO_EGA ? 11 : 22);
        EXPECT_EQ(piece[2] | (piece[3] << 8), 10);
        int wrong = 0;
        for (int y = 0; y < 10; ++y) {
          for (int x = 0; x < 11; ++x) {
            wrong += image_pixel(piece, x, y) != image_pixel(clean_, x1 + x, y1 + y);
          }
        }
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

TEST_F(ChipsTest, CutTablePieceNeverWritesPastItsDestination) {
  start(GAME_ROULETTE, VIDEO_EGA);
  // The piece gets a window of exactly 84 bytes inside a larger buffer, so a write past its end
  // would disturb the 0x55 filler behind it.
  std::vector<uint8_t> big(200, 0x55);
  cut_table_piece(100, 100, 109, std::span<uint8_t>(big).first(84));
  for (size_t b = 84; b < big.size(); ++b) ASSERT_EQ(big[b], 0x55) << b;
  // Twenty bytes have room for the header and two EGA rows of 8 bytes, well short of ten rows.
  std::vector<uint8_t> small(20, 0);
  cut_table_piece(100, 100, 109, small);  // too small for the piece: only what fits
  EXPECT_EQ(small[0], 11);
}

TEST_F(ChipsTest, CarriedChipStopsAtTheScreenEdges) {
  struct Case {
    int x, y;
    int16_t stop_x, stop_y;
  };
  // The chip's centre is held to x 5..314 and y 5..194, so its 11 columns, five on each side, stay
  // within 0..319. Each corner tests two limits at once.
  const Case cases[] = {{0, 0, 5, 5}, {319, 199, 314, 194}, {2, 197, 5, 194}, {318, 3, 314, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    start(GAME_ROULETTE, VIDEO_EGA);
    capture_rack_chip(2);
    // The mouse takes x doubled, and the select button must already be down when carry_chip
    // starts, since the script only moves and then releases.
    m_.mouse.host_move(2 * 160, 100);
    m_.mouse.host_buttons(1);
    pointer.pointer_x = 160;
    pointer.pointer_y = 100;
    const Screen before = screen();
    host_.move(200, 120).move(c.x, c.y).buttons(0);
    carry_chip();
    EXPECT_EQ(pointer.pointer_x, c.stop_x);
    EXPECT_EQ(pointer.pointer_y, c.stop_y);
    EXPECT_EQ(differences(screen(), before), 0) << "the carried chip leaves no trace";
    // The limits that hold the chip off the edges apply only during the carry; the pointer must be
    // able to reach 0 again afterwards.
    EXPECT_EQ(pointer.pointer_min_x, 0);
    EXPECT_EQ(pointer.pointer_min_y, 0);
    EXPECT_FALSE(pointer.chip_carried);
  }
}

TEST_F(ChipsTest, CarriedChipIsDrawnUnderThePointerWhileHeld) {
  start(GAME_ROULETTE, VIDEO_EGA);
  capture_rack_chip(4);
  m_.mouse.host_move(2 * 160, 100);
  m_.mouse.host_buttons(1);
  int16_t seen = -1;
  // The pixel is read from inside the carry, 6 pumps after the move and before the release,
  // because the chip is gone from the screen once carry_chip returns. The start value -1 is no
  // colour, so a step that never ran would fail.
  host_.move(100, 80).then([&seen](Machine&) { seen = get_pixel(100, 80); }, 6).buttons(0);
  carry_chip();
  EXPECT_EQ(seen, rack_colour(GAME_ROULETTE, VIDEO_EGA, 4));
  EXPECT_EQ(pointer.pointer_x, 100);
  EXPECT_EQ(pointer.pointer_y, 80);
}

TEST_F(ChipsTest, BankrollChangeShowsNineDigitsAndLogsTheChange) {
  for (int16_t game : {GAME_ROULETTE, GAME_CRAPS}) {
    start(game, VIDEO_EGA);
    log_events();
    table.bankroll = 1000;
    bankroll_change(-25);
    EXPECT_EQ(table.turn_net, -25);
    EXPECT_EQ(table.bankroll, 975);
    const Screen shown = screen();
    // The expected screen is built from the clean table plus the text alone, so the comparison
    // also catches stray changes elsewhere.
    put_image(0, 0, clean_, PUT_PSET);
    if (game == GAME_ROULETTE) {
      draw_text(PUT_PSET, 244, 11, "000000975");
    } else {
      draw_text(PUT_PSET, 36, 176, "000000975");
    }
    EXPECT_EQ(differences(shown, screen()), 0);
    EXPECT_GT(differences(shown, clean_screen()), 0);
    bankroll_change(875);
    EXPECT_EQ(table.turn_net, 850);
    EXPECT_EQ(table.bankroll, 1850);
    m_.events.close();
    const std::vector<std::string> lines = events();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"event":"bankroll_change","amount":-25,"bankroll":975})");
    EXPECT_EQ(lines[1], R"({"event":"bankroll_change","amount":875,"bankroll":1850})");
    std::filesystem::remove(events_path_);
  }
}

TEST_F(ChipsTest, BankrollWidensWithTheSignOfTheAmount) {
  start(GAME_ROULETTE, VIDEO_EGA);
  table.bankroll = 100000;
  // The amount is sixteen bits and the bankroll wider: -32768 must give 67,232, where a value
  // widened without its sign would add 32,768 instead.
  bankroll_change(-32768);
  EXPECT_EQ(table.bankroll, 100000 - 32768);
  bankroll_change(32767);
  EXPECT_EQ(table.bankroll, 99999);
}

// The bankroll is held at 999,999,999: a win adds only up to it, and the turn's net and the
// event say what was really added; a loss from there counts in full; nothing wraps.
TEST_F(ChipsTest, BankrollIsHeldAtItsCeiling) {
  struct Case {
    int32_t before;
    int16_t amount;
    int32_t after;
    const char* shown;
  };
  // In the second case 999,999,000 + 17,500 would pass the ceiling, so 999 is added. The fifth sum
  // would exceed the 32-bit maximum of 2,147,483,647. In the last, only -3,648 of the -32,768 is
  // applied before INT32_MIN is reached.
  const Case cases[] = {
      {999'999'000, 999, 999'999'999, "999999999"},    // up to the ceiling exactly
      {999'999'000, 17500, 999'999'999, "999999999"},  // beyond it: 999 added
      {999'999'999, 35, 999'999'999, "999999999"},     // at it: nothing added
      {999'999'999, -25, 999'999'974, "999999974"},    // a loss counts in full
      {2'147'480'000, 17500, 2'147'480'000, nullptr},  // above it: no win, no wrap
      {-2'147'480'000, -32768, INT32_MIN, nullptr},    // never wraps the other way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.before << " + " << c.amount);
    start(GAME_ROULETTE, VIDEO_EGA);
    log_events();
    table.bankroll = c.before;
    table.turn_net = 0;
    bankroll_change(c.amount);
    m_.events.close();
    EXPECT_EQ(table.bankroll, c.after);
    const int64_t added = int64_t{c.after} - c.before;
    EXPECT_EQ(table.turn_net, added);
    const std::vector<std::string> lines = events();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "{\"event\":\"bankroll_change\",\"amount\":" + std::to_string(added) +
                            ",\"bankroll\":" + std::to_string(c.after) + "}");
    // The last two cases have no text to compare, as their bankrolls do not fit the nine-digit
    // field.
    if (c.shown) {
      const Screen s = screen();
      put_image(0, 0, clean_, PUT_PSET);
      draw_text(PUT_PSET, 244, 11, c.shown);
      EXPECT_EQ(differences(s, screen()), 0);
    }
    std::filesystem::remove(events_path_);
  }
}

TEST_F(ChipsTest, ShowBetRedrawsTheBetLineBelowTheBankroll) {
  start(GAME_ROULETTE, VIDEO_EGA);
  table.table_total = 12345;
  show_bet(244, 11);
  const Screen first = screen();
  table.table_total = 65;
  show_bet(244, 11);
  const Screen shown = screen();
  // The whole nine-character field is written: no digit of the longer total stays.
  put_image(0, 0, clean_, PUT_PSET);
  // "Bet:12345" fills the nine characters, so "Bet:65" needs three trailing spaces to wipe the old
  // digits. The line sits 17 pixels below the given y: 11 + 17 = 28.
  draw_text(PUT_PSET, 244, 28, "Bet:65   ");
  EXPECT_EQ(differences(shown, screen()), 0);
  EXPECT_GT(differences(first, shown), 0);
}

TEST_F(ChipsTest, TurnEventCarriesTheResultCodeAndTheTableTotal) {
  start(GAME_ROULETTE, VIDEO_EGA);
  log_events();
  table.table_total = 65;
  // The result code is passed in, while the total is read from the table at the time of the call,
  // which is why it is set before each event.
  log_turn_event(38);
  table.table_total = 500;
  log_turn_event(773);
  m_.events.close();
  const std::vector<std::string> lines = events();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"event":"turn","result":38,"table_total":65})");
  EXPECT_EQ(lines[1], R"({"event":"turn","result":773,"table_total":500})");
}

TEST_F(ChipsTest, NoStakeOrTotalPassesTheLargestSixteenBitValue) {
  EXPECT_TRUE(stake_fits(32742, 25));
  EXPECT_FALSE(stake_fits(32743, 25));
  EXPECT_TRUE(stake_fits(0, 32767));
  EXPECT_FALSE(stake_fits(1, 32767));

  reset_game_state();
  table.hand.selected_chip = 500;
  // With nothing carried, the selected chip counts toward both sums: 32,267 + 500 = 32,767 just
  // fits, and one more does not.
  table.table_total = 32267;
  EXPECT_TRUE(placement_fits(100));
  table.table_total = 32268;
  EXPECT_FALSE(placement_fits(100)) << "the new chip would take the total past 32,767";
  // A stack moved from one spot to another does not change the total, only the cell.
  table.hand.carried_stake = 1000;
  // The total is still 32,268, which refused a new chip above, yet the move is allowed: only the
  // cell counts, 31,767 + 1,000 = 32,767.
  EXPECT_TRUE(placement_fits(31767));
  EXPECT_FALSE(placement_fits(31768));
}

}  // namespace
}  // namespace baize::test
