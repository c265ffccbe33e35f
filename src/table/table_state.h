// SPDX-License-Identifier: MIT
// The one record of the run that the table loop, the chips and both games read and write, by
// kind: the game at the table, the money and the bets, the chip in hand, the pictures. Each
// game keeps the state of its own bets and animation beside it (CrapsState, SpinPacing); all
// of them are parts of the game state (startup/game_state.h). Every field is zero at program
// start.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "presentation/buffer_view.h"

namespace baize {

struct TableGame;

enum GameKind : int16_t { GAME_ROULETTE = 2, GAME_CRAPS = 3 };

inline constexpr int kGridI = 27;
inline constexpr int kGridJ = 13;
using Grid = std::array<std::array<int16_t, kGridJ>, kGridI>;  // [i][j], i outer

// The largest bankroll the table holds: the most its nine-digit field shows. A win never takes
// the bankroll past it, and a larger value read from the player's file plays as this one.
inline constexpr int32_t kBankrollCeiling = 999'999'999;

inline constexpr int kResults = 20;
inline constexpr int16_t kChipValues[5] = {1, 5, 25, 100, 500};

struct TableLimits {
  int16_t minimum;
  int16_t maximum;
};
// The limits of a table level; a level outside 1..3 takes the nearest level's limits.
TableLimits table_limits(int16_t table_level);

// The chip in the player's hand: which value is chosen, what the carried chip stakes, and the
// colours the lifts read.
struct TableHand {
  int16_t selected_chip = 0;
  int16_t last_chip = 0;
  int16_t carried_stake = 0;
  int16_t chip_colour = 0;  // the centre colour the last lift read

  bool operator==(const TableHand&) const = default;
};

// The table's pictures: views of the buffers the start-up allocates (the game state owns the
// bytes) and the small pictures captured from the screen.
struct TablePictures {
  BufferView table_picture;  // full-screen picture; later the results screen's save area
  BufferView clean_table;
  BufferView spare_screen;  // a full-screen picture for copying the shown page (EGA dice roll)
  BufferView chip_mask;     // 11 x 10
  std::array<uint8_t, 84> carry_background{};  // 11 x 10 pixels
  std::array<uint8_t, 84> chip_picture{};      // 11 x 10 pixels
  std::array<uint8_t, 84> pip_picture{};       // 5 x 5 pixels
  std::array<uint8_t, 84> puck_picture{};      // up to 16 x 10 EGA pixels
  // EGA: the 16 RGBColor entries in front of the table picture, as its file gives them.
  BufferView palette_header;

  // Wheel-spin pictures, allocated and loaded by the start-up (roulette only): the wheel
  // picture (WHEEL1), the table saved during the spin, the wheel-centre frames (EGA: three
  // frames of 3,892 bytes, frame 0 captured at each spin, 1 and 2 from TORVADAT.EGA; CGA: six
  // frames of 4,020 bytes from TORVADAT.CGC) and the ball, which is also the winning-number
  // marker (from TEXTPART, both games).
  BufferView wheel_picture;
  BufferView spin_buffer;
  BufferView wheel_frames;
  BufferView ball_picture;
  // EGA only: the screen under the ball and the ball laid over it, 16 x 10 pixels each.
  std::array<uint8_t, 84> ball_background{};
  std::array<uint8_t, 84> ball_composite{};

  // Dice-roll buffers, allocated by the start-up (craps): the tumbling-die pictures and their
  // masks from DICEPART (9,000 bytes) and the four 500-byte background save areas of the roll
  // (5,000 bytes).
  BufferView dice_pictures;
  std::array<int16_t, 20> dice_offsets{};  // of each picture (0..9) and mask (10..19) in it
  BufferView dice_work;

  bool operator==(const TablePictures&) const = default;
};

struct TableState {
  // The game at the table, set by the start-up.
  GameKind game_kind{};
  const TableGame* game = nullptr;  // the description of the game game_kind names
  int16_t start_drive = 0;

  // The player's money and the table's bets.
  int32_t bankroll = 0;
  int16_t table_level = 0;
  Grid StakeGrid{};
  Grid PayoutGrid{};
  int16_t table_total = 0;
  int16_t turn_net = 0;
  std::array<int16_t, kResults> results{};

  TableHand hand;
  TablePictures pictures;

  bool operator==(const TableState&) const = default;
};

extern TableState& table;  // game_state.table (startup/game_state.h)

}  // namespace baize
