// SPDX-License-Identifier: MIT
// The game state: every value the game layers keep between calls, in one record with a part
// for each module (the graphics layer, the pointer, the font, the clock, the table, its loop,
// the generator, the craps bets, the spin's pacing, the start-up's own). Each module reaches
// its part by its own name (`graphics`, `pointer`, `table`, ...), a reference into this
// record. A run starts from a fresh record (reset_game_state: one assignment), and so do the
// tests' fixtures: a new value a module keeps is a new field of its part, never a variable of
// its own, and is then reset with the rest.
#pragma once

#include <cstdint>
#include <vector>

#include "craps/craps_state.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/sound.h"
#include "presentation/text.h"
#include "roulette/wheel_spin.h"
#include "startup/disk_lock.h"
#include "startup/startup.h"
#include "table/random.h"
#include "table/table_loop.h"
#include "table/table_state.h"

namespace baize {

// The bytes behind every picture buffer of the run; allocated once per run, viewed by the
// records' BufferViews.
struct Storage {
  std::vector<uint8_t> pointer_mask, pointer_save, pointer_picture;
  std::vector<uint8_t> clean_table, table_picture, spare_screen;
  std::vector<uint8_t> wheel_frames, spin_buffer, wheel_picture;
  std::vector<uint8_t> chip_mask, ball_picture, dice_pictures, dice_work, glyph_buffer;

  bool operator==(const Storage&) const = default;
};

// The lock of the player's disk as a field: assigning a record to it (a fresh one at a reset)
// lets the lock go; a lock is never handed from one record to another.
struct HeldDiskLock {
  DiskLock lock;

  HeldDiskLock() = default;
  HeldDiskLock(HeldDiskLock&&) noexcept {}
  HeldDiskLock& operator=(HeldDiskLock&&) noexcept {
    lock.release();
    return *this;
  }
  bool operator==(const HeldDiskLock& other) const { return lock.held() == other.lock.held(); }
};

// What the start-up keeps for the rest of the run: the storage of the buffers, how far it
// came, which the exit needs to know, and what the run played, for whoever ran it.
struct StartupState {
  Storage storage;
  bool scores_read = false;
  std::vector<uint8_t> scores_at_start;  // the bytes of SCORES read at start, for the exit
  uint16_t seed = 0;
  // Set while the table answers save requests: from the read of SCORES until the leave begins.
  bool answers_saves = false;
  // The disk's lock was taken at start: only then is SCORES written (a table that read it
  // unlocked may hold an old bankroll).
  bool locked = false;
  // Held from the read of SCORES until the program ends, so that no second table plays from
  // the same player's file meanwhile.
  HeldDiskLock disk_lock;
  TableSession last_session;  // last_table_session()

  bool operator==(const StartupState&) const = default;
};

struct GameState {
  GraphicsState graphics;
  PointerState pointer;
  FontState font;
  SoundState sound;
  TableState table;
  TableLoopState table_loop;
  RandomState random;
  CrapsState craps;
  SpinPacing spin_pacing;
  StartupState startup;
};
extern GameState game_state;

}  // namespace baize
