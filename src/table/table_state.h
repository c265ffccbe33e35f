// The one record of the run that the table loop, the chips and both games read and write; each
// game keeps the state of its own bets and animation beside it (CrapsState, SpinPacing).
// Every field is zero at program start.
#pragma once

#include <array>
#include <cstdint>
#include <span>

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

struct TableState {
  int16_t chip_colour = 0;  // the centre colour the last lift read
  int16_t carried_stake = 0;
  std::array<int16_t, kResults> results{};
  std::span<uint8_t> table_picture;  // full-screen picture; later the results screen's save area
  int16_t selected_chip = 0;
  Grid PayoutGrid{};
  int16_t last_chip = 0;
  std::array<uint8_t, 84> pip_picture{};  // 5 x 5 pixels
  Grid StakeGrid{};
  int16_t table_total = 0;
  int16_t turn_net = 0;
  int16_t table_level = 0;
  GameKind game_kind{};             // set by the start-up
  const TableGame* game = nullptr;  // the description of the game game_kind names
  std::span<uint8_t> clean_table;
  std::array<uint8_t, 84> carry_background{};  // 11 x 10 pixels
  std::array<uint8_t, 84> chip_picture{};      // 11 x 10 pixels
  int32_t bankroll = 0;
  std::span<uint8_t> chip_mask;  // 11 x 10

  int16_t start_drive = 0;
  std::array<uint8_t, 84> puck_picture{};  // up to 16 x 10 EGA pixels

  // Wheel-spin pictures, allocated and loaded by the start-up (roulette only): the wheel
  // picture (WHEEL1), the table saved during the spin, the wheel-centre frames (EGA: three
  // frames of 3,892 bytes, frame 0 captured at each spin, 1 and 2 from TORVADAT.EGA; CGA: six
  // frames of 4,020 bytes from TORVADAT.CGC) and the ball, which is also the winning-number
  // marker (from TEXTPART, both games).
  std::span<uint8_t> wheel_picture;
  std::span<uint8_t> spin_buffer;
  std::span<uint8_t> wheel_frames;
  std::span<uint8_t> ball_picture;
  // EGA only: the screen under the ball and the ball laid over it, 16 x 10 pixels each.
  std::array<uint8_t, 84> ball_background{};
  std::array<uint8_t, 84> ball_composite{};

  // Dice-roll buffers, allocated by the start-up (craps): the tumbling-die pictures and their
  // masks from DICEPART (9,000 bytes), the four 500-byte background save areas of the roll
  // (5,000 bytes) and a full-screen picture used to copy the shown page (EGA) before a roll.
  std::span<uint8_t> dice_pictures;
  std::array<int16_t, 20> dice_offsets{};  // of each picture (0..9) and mask (10..19) in it
  std::span<uint8_t> dice_work;
  std::span<uint8_t> spare_screen;
};

extern TableState table;

}  // namespace baize
