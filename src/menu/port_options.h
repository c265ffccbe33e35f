// The port's own choices the menu remembers on the player's disk, beside SCORES (whose 198
// bytes stay the game's): the file OPTIONS, one "name=value" line a choice. Today it holds
// quick play ("quick_play=on" or "quick_play=off") and speech on the desktop ("speak=on",
// written only when it is on). A missing or unreadable file, and a line
// the menu does not know, leave a choice at its default (off); writing replaces the file whole.
#pragma once

#include <string>

namespace baize {

inline constexpr const char* kPortOptionsName = "OPTIONS";

// Whether OPTIONS on the current drive says quick play is on.
bool read_quick_play_choice();
// Writes the choice into OPTIONS; false when the file could not be written.
bool write_quick_play_choice(bool on);
// Whether OPTIONS says speech is on; writing it keeps the quick play line as it was.
bool read_speak_choice();
bool write_speak_choice(bool on);

// Whether the player's HISTORY on the current drive holds no session yet: a first visit, at
// which the host shows its one-line hint (F1: how to play) beside the table.
bool first_visit();

}  // namespace baize
