// SPDX-License-Identifier: MIT
// Quick play, the port's own pacing of the turn's animations (machine().port.quick_play, from
// the host option --quick or the menu's choice). The wheel spin and the dice roll wait for only
// every second frame of their animation, and a key or a mouse button during one ends it: the
// rest of its frames go by without a wait. Every frame is still played, so the same random
// numbers are drawn, the speaker gets the same tones in the same order and the turn ends with
// the same result; only the time between them is shorter. A key that ends an animation stays
// waiting, as any key typed during a turn does.
#pragma once

namespace baize {

// Whether quick play is on.
bool quick_play();
// In quick play: whether a key waits or a mouse button is held, which ends the animation. Takes
// nothing away: the key is read afterwards as without quick play. False without quick play.
bool quick_play_skip_asked();

}  // namespace baize
