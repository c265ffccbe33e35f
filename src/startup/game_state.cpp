// SPDX-License-Identifier: MIT
#include "startup/game_state.h"

namespace baize {

// Defines the single record of the run's state and binds the modules' names to parts inside it.
GameState game_state;

// Each module's name for its part.
GraphicsState& graphics = game_state.graphics;
PointerState& pointer = game_state.pointer;
FontState& font = game_state.font;
SoundState& sound = game_state.sound;
TableState& table = game_state.table;
TableLoopState& table_loop_state = game_state.table_loop;
RandomState& random_state = game_state.random;
CrapsState& craps = game_state.craps;
SpinPacing& spin_pacing = game_state.spin_pacing;
BufferView& palette_header = game_state.table.pictures.palette_header;

// Assigns into the existing object rather than replacing it, so the references above stay bound
// and see the fresh values.
void reset_game_state() {
  game_state = GameState{};
}

}  // namespace baize
