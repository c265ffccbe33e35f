// SPDX-License-Identifier: MIT
// A run starts from the program-start state whatever the run before left (the menu runs the
// table many times in one process): after a visit, and with every part of the game state moved
// away from its program-start value, the one reset leaves each module's record equal to a
// freshly made one. Each record is read by the name its module uses, so a record kept apart
// from the game state is caught as well as a part the reset leaves out.
#include "startup/game_state.h"

#include <gtest/gtest.h>

#include "craps/craps_state.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/sound.h"
#include "presentation/text.h"
#include "roulette/wheel_spin.h"
#include "startup/startup_fixture.h"
#include "table/random.h"
#include "table/table_loop.h"
#include "table/table_state.h"

namespace baize::test {
namespace {

void some_tick_handler() {}

// Moves one field of every part away from its program-start value, as a visit may leave them:
// one that ends in a spin, a roll, a box or at a prompt leaves more than the leave clears.
void dirty_every_part() {
  graphics.video_kind = VIDEO_CGA;
  graphics.palette_shadow[3] = 0x11;
  graphics.colour = 3;
  graphics.active_page = 1;
  pointer.pointer_x = 201;
  pointer.chip_carried = true;
  pointer.pointer_min_y = 40;
  font.glyph_offset[65] = 99;
  sound.clock_started = true;
  sound.start_ms = 1234;
  table.bankroll = 777;
  table.StakeGrid[3][4] = 25;
  table.results[0] = 17;
  table.hand.selected_chip = 100;
  table.hand.carried_stake = 5;
  table.pictures.dice_offsets[2] = 8;
  table.pictures.chip_picture[0] = 0xAA;
  table_loop_state.turns_settled = 12;
  table_loop_state.positions.bx = 50;
  seed_random(4711);
  craps.point = 6;
  craps.come_stake[2] = 10;
  spin_pacing.tick_count = 4;
  spin_pacing.previous_tick_handler = some_tick_handler;
  game_state.startup.seed = 321;
  game_state.startup.answers_saves = true;
}

TEST(GameState, OneResetAfterAVisitLeavesEveryPartAsAFreshRecord) {
  for (const char* game : {"r", "q"}) {
    SCOPED_TRACE(game);
    TempDir dir;
    write_player_disk(dir.path(), 2, 1000);
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    ASSERT_EQ(run_and_quit_at_table(r, {game, "x", "e"}), kExitOk);
    // The visit itself leaves the table's pictures and the played session behind.
    EXPECT_FALSE(table.pictures == TablePictures{});
    EXPECT_TRUE(last_table_session().played);
    dirty_every_part();
    ASSERT_FALSE(graphics == GraphicsState{});
    ASSERT_FALSE(pointer == PointerState{});
    ASSERT_FALSE(font == FontState{});
    ASSERT_FALSE(sound == SoundState{});
    ASSERT_FALSE(table == TableState{});
    ASSERT_FALSE(table_loop_state == TableLoopState{});
    ASSERT_FALSE(random_state == RandomState{});
    ASSERT_FALSE(craps == CrapsState{});
    ASSERT_FALSE(spin_pacing == SpinPacing{});

    reset_game_state();

    EXPECT_TRUE(graphics == GraphicsState{}) << "graphics";
    EXPECT_TRUE(pointer == PointerState{}) << "pointer";
    EXPECT_TRUE(font == FontState{}) << "font";
    EXPECT_TRUE(sound == SoundState{}) << "sound";
    EXPECT_TRUE(table.hand == TableHand{}) << "table.hand";
    EXPECT_TRUE(table.pictures == TablePictures{}) << "table.pictures";
    EXPECT_TRUE(table == TableState{}) << "table";
    EXPECT_TRUE(table_loop_state == TableLoopState{}) << "table_loop_state";
    EXPECT_TRUE(random_state == RandomState{}) << "random_state";
    EXPECT_TRUE(craps == CrapsState{}) << "craps";
    EXPECT_TRUE(spin_pacing == SpinPacing{}) << "spin_pacing";
    EXPECT_TRUE(game_state.startup == StartupState{}) << "the start-up's own";
    EXPECT_TRUE(palette_header.empty());
    EXPECT_TRUE(last_table_session() == TableSession{});
    // Whatever holds it, the generator starts again from the program start's state 0:
    // 0 x 214013 + 2531011 = 2531011, whose bits 16..30 are 38, and so on.
    EXPECT_EQ(draw_random(), 38);
    EXPECT_EQ(draw_random(), 7719);
    EXPECT_EQ(draw_random(), 21238);
    EXPECT_EQ(draw_random(), 2437);
  }
}

// The program-start values the records state for themselves, which the reset and every
// fixture rely on: a fresh record is the game at program start.
TEST(GameState, AFreshRecordIsTheProgramStartState) {
  const GraphicsState g{};
  EXPECT_EQ(g.video_kind, VIDEO_EGA);
  EXPECT_EQ(g.colour, 15);
  EXPECT_EQ(g.text_colour, 15);
  EXPECT_EQ(g.text_row, 1);
  EXPECT_EQ(g.text_col, 1);
  const std::array<uint8_t, 16> shadow = {0x02, 0x14, 0x00, 0x3B, 0x01, 0x3D, 0x00, 0x07,
                                          0x00, 0x38, 0x3A, 0x3E, 0x3A, 0x38, 0x3C, 0x3F};
  EXPECT_EQ(g.palette_shadow, shadow);
  const TableState t{};
  EXPECT_EQ(t.bankroll, 0);
  EXPECT_EQ(t.game, nullptr);
  EXPECT_TRUE(t.pictures.clean_table.empty());
  const PointerState p{};
  EXPECT_EQ(p.mouse_present, 0);
  EXPECT_FALSE(p.chip_carried);
  EXPECT_TRUE(p.pointer_save.empty());
  EXPECT_EQ(SpinPacing{}.previous_tick_handler, nullptr);
}

}  // namespace
}  // namespace baize::test
