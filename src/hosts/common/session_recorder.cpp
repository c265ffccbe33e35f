// SPDX-License-Identifier: MIT
#include "hosts/common/session_recorder.h"

#include <cerrno>
#include <cstring>

#include "hosts/common/script.h"
#include "machine/timer.h"

namespace baize {

// Writes a session as script lines, one call behind the program. begin_call flushes the pending
// entry, since only then is it known whether the program read the time or a quit came after that
// call, and notes the mouse state. key and shot collect lines, and end_call joins them with the
// mouse changes into the next pending entry. finish flushes the last entry and closes the file;
// the destructor closes it if finish never ran. The first write error is kept, stops later writes
// and is reported by finish.
SessionRecorder::~SessionRecorder() {
  if (file_) std::fclose(file_);
}

bool SessionRecorder::open(const std::string& path, const DosTime& start,
                           const std::vector<std::string>& comments, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write the recording " + path + ": " + std::strerror(errno) +
            "; give --record a file in a directory you can write";
    return false;
  }
  path_ = path;
  for (const std::string& c : comments) write("# " + c + "\n");
  write("time-of-day " + format_dos_time(start, true) + "\n");
  if (std::fflush(file_) != 0 && write_error_.empty()) write_error_ = std::strerror(errno);
  return true;
}

void SessionRecorder::write(const std::string& text) {
  if (!file_ || !write_error_.empty()) return;
  if (std::fputs(text.c_str(), file_) == EOF) write_error_ = std::strerror(errno);
}

void SessionRecorder::flush(bool read, bool quit) {
  Entry& e = pending_;
  // Call 0 marks an empty entry, as before the first call.
  if (e.call == 0) return;
  const uint64_t ticks = Timer::ticks_at(e.us);
  // The first entry always gives the time: it also marks the script as one counted in calls.
  const bool clock = !clock_written_ || read || ticks != clock_ticks_;
  // A quit request may stand for many calls, but "close" is written once.
  const bool close = (quit || e.quit) && !quit_written_;
  // When nothing is new, written_call_ stays behind, so the next "calls" line covers the skipped
  // calls too.
  if (clock || close || !e.lines.empty()) {
    std::string text;
    // The count is relative and comes first, so the lines after it act at that call: from call 1
    // to call 5 is "calls 4".
    if (e.call > written_call_) text += "calls " + std::to_string(e.call - written_call_) + "\n";
    if (clock) {
      text += "clock " + std::to_string(e.us) + "\n";
      clock_written_ = true;
      clock_ticks_ = ticks;
    }
    for (const std::string& l : e.lines) text += l + "\n";
    if (close) {
      text += "close\n";
      quit_written_ = true;
    }
    write(text);
    written_call_ = e.call;
  }
  e = Entry{};
}

void SessionRecorder::begin_call(const Machine& m) {
  if (!file_) return;
  // What happened between the previous call and this one belongs to the previous call: the
  // program read the time it gave, or a quit came after it (a signal).
  flush(m.time_reads() != pending_.reads, m.quit_requested());
  ++calls_;
  before_x_ = m.mouse.x();
  before_y_ = m.mouse.y();
  before_buttons_ = m.mouse.buttons();
  inputs_.clear();
}

void SessionRecorder::key(uint16_t scan, uint8_t flags) {
  if (!file_) return;
  // Modifier keys have no name and add no line; they show through `flags` on the next key.
  if (auto name = key_name(scan, flags)) inputs_.push_back("key " + *name);
}

void SessionRecorder::shot(const std::string& file) {
  if (!file_) return;
  inputs_.push_back("shot " + file);
}

void SessionRecorder::end_call(const Machine& m, int pixel_x, int pixel_y, uint64_t now_us) {
  if (!file_) return;
  Entry e;
  e.call = calls_;
  e.us = now_us;
  e.reads = m.time_reads();
  e.quit = m.quit_requested();
  const MouseDriver& mouse = m.mouse;
  // Movement is judged in the driver's coordinates, but the line holds screen pixels, as the mouse
  // command expects.
  if (mouse.x() != before_x_ || mouse.y() != before_y_) {
    e.lines.push_back("mouse " + std::to_string(pixel_x) + " " + std::to_string(pixel_y));
  }
  const uint16_t buttons = mouse.buttons();
  static constexpr struct {
    uint16_t bit;
    const char* name;
  } kButtons[] = {{1, "left"}, {2, "right"}, {4, "middle"}};
  for (const auto& b : kButtons) {
    // Only changed bits give a line: from 1 to 3 writes just "press right".
    if ((buttons & b.bit) != (before_buttons_ & b.bit)) {
      e.lines.push_back(std::string((buttons & b.bit) ? "press " : "release ") + b.name);
    }
  }
  for (const std::string& k : inputs_) e.lines.push_back(k);
  inputs_.clear();
  pending_ = std::move(e);
}

bool SessionRecorder::finish(const Machine& m, std::string& error) {
  if (!file_) return true;
  flush(m.time_reads() != pending_.reads, m.quit_requested());
  // The script ends at the call after the last one: the program made no more.
  write("calls " + std::to_string(calls_ + 1 - written_call_) + "\n");
  write(m.quit_requested() ? "# the program left here, after the window was closed\n"
                           : "# the program ended here\n");
  // Closing writes out what is still buffered, so a full disk may show only here.
  const bool closed_ok = std::fclose(file_) == 0;
  // Cleared so that the destructor does not close the file again.
  file_ = nullptr;
  if (!closed_ok && write_error_.empty()) write_error_ = std::strerror(errno);
  if (write_error_.empty()) return true;
  error = "the recording " + path_ + " could not be written in full: " + write_error_;
  return false;
}

}  // namespace baize
