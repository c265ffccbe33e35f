// SPDX-License-Identifier: MIT
// The run's event log: one JSON object per line, written when the host was given --events.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace baize {

// One line of the log: {"event":"<name>", then the members in the order they are added}.
// Keys are the program's own names; string values may hold any bytes.
class EventLine {
 public:
  explicit EventLine(std::string_view event);
  EventLine& number(std::string_view key, int64_t value);
  EventLine& text(std::string_view key, std::string_view value);
  // The complete object.
  std::string str() const { return body_ + "}"; }

 private:
  void key(std::string_view k);
  std::string body_;
};

// `s` as a JSON string: in quotes, with quote and backslash escaped and control characters
// (below 0x20) written as \u00XX; every other byte as it is.
std::string json_string(std::string_view s);

class EventLog {
 public:
  ~EventLog();
  bool open(const std::string& path);  // false when the file cannot be created
  // Whether anything takes the lines: the file or a listener.
  bool active() const { return file_ != nullptr || listener_ != nullptr; }
  // Writes the line and flushes it (nothing when the log is not open), and hands it to the
  // listener.
  void write(const EventLine& line);

  // The host's spoken table listens to the log: every line written, and the notes, which tell
  // the player what the screen shows (a box's text, the spot under the pointer, the menu's
  // focus) and are no game events: they go to the listener alone, never to the file.
  using Listener = void (*)(void* user, const std::string& line);
  void set_listener(Listener listener, void* user) {
    listener_ = listener;
    listener_user_ = user;
  }
  bool listening() const { return listener_ != nullptr; }
  void note(const EventLine& line) {
    if (listener_) listener_(listener_user_, line.str());
  }
  void close();
  // True when a line could not be written (or the file not closed cleanly): the log is then
  // incomplete. `error` gives the system's reason.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  std::string error_;
  Listener listener_ = nullptr;
  void* listener_user_ = nullptr;
};

}  // namespace baize
