// SPDX-License-Identifier: MIT
// The spoken table: what the program tells its event log (the game events and the notes of
// what the screen shows, machine/events.h) put into short sentences, the same for every host.
// A host says them its own way: a live region of the page, a speech server, a text file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/events.h"

namespace baize {

// How soon a sentence must be heard: after what is being said (a result, the pointer's spot)
// or at once, cutting in (a box that waits for an answer).
enum class Urgency : uint8_t { kPolite, kAssertive };

struct Sentence {
  std::string text;
  Urgency urgency = Urgency::kPolite;
  bool operator==(const Sentence&) const = default;
};

// The members of one flat JSON object as EventLine writes it, in order: each value as its text
// (a string unquoted and unescaped, a number as written). Empty for anything else.
using EventMembers = std::vector<std::pair<std::string, std::string>>;
EventMembers read_event_line(std::string_view line);

// A whole number with a comma between each group of three digits: 1,035 and -20.
std::string grouped(int64_t n);

// Turns the log's lines into sentences. Keeps what a line leaves for the next: the bet about
// to be settled, the menu button said last.
class SpeechText {
 public:
  std::vector<Sentence> hear(std::string_view line);

 private:
  std::string bet_;         // the spot of the settlement that the next bankroll change is
  std::string menu_focus_;  // the focused menu button said last
};

// Listens to the machine's event log for as long as it lives and hands each sentence to every
// sink. Attaches only when it has a sink.
class SpokenTable {
 public:
  using Sink = void (*)(void* user, const Sentence& sentence);
  explicit SpokenTable(EventLog& log) : log_(log) {}
  ~SpokenTable();
  SpokenTable(const SpokenTable&) = delete;
  SpokenTable& operator=(const SpokenTable&) = delete;

  void add_sink(Sink sink, void* user);
  bool has_sinks() const { return !sinks_.empty(); }

 private:
  static void listen(void* self, const std::string& line);
  EventLog& log_;
  SpeechText text_;
  std::vector<std::pair<Sink, void*>> sinks_;
};

}  // namespace baize
