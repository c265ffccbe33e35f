// SPDX-License-Identifier: MIT
// The port's own choices the menu remembers on the player's disk, beside SCORES (whose 198
// bytes stay the game's): the file OPTIONS, one "name=value" line a choice. It holds quick play
// ("quick_play=on" or "quick_play=off"), the chip marks ("chip_marks=on" or "off"), the
// sound's volume ("volume=N", 0..100) and speech on the desktop ("speak=on" or "off"). A
// missing or unreadable file, and a line the menu does not know, leave a choice at its default
// (quick play, the marks and speech off, the volume 100); writing a choice replaces its line
// (or adds it) and keeps every other line as it was.
#pragma once

#include <optional>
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

// The chip marks, the same way.
bool read_chip_marks_choice();
bool write_chip_marks_choice(bool on);

// The volume OPTIONS gives (0..100), or nothing when it names none or one out of range.
std::optional<int> read_volume_choice();
bool write_volume_choice(int volume);

// Whether the player's HISTORY on the current drive holds no session yet: a first visit, at
// which the host shows its one-line hint (F1: how to play) beside the table.
bool first_visit();

}  // namespace baize
