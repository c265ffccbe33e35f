/*
 * Writes a live session as a script that can be replayed. After open has written the head, begin
 * notes the mouse state, key collects names, and end turns the differences and the collected keys
 * into commands; finish writes the last wait and closes the file. next_ms_ is the time the replay
 * will have reached after what is written so far. The first write error is kept in write_error_,
 * stops further output and is reported by finish.
 */
#include "hosts/common/session_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hosts/common/script.h"
#include "machine/timer.h"

namespace baize {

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
  // parse_script accepts the time of day only before other commands, and comments do not count as
  // such.
  write("time-of-day " + format_dos_time(start, true) + "\n");
  if (std::fflush(file_) != 0 && write_error_.empty()) write_error_ = std::strerror(errno);
  return true;
}

// Rounds up to a whole millisecond unless that would reach a later timer tick, and then rounds
// down: 12300 gives 13 when ticks_at(13000) equals ticks_at(12300), else 12.
uint64_t SessionRecorder::replay_ms(uint64_t us) {
  const uint64_t tick = Timer::ticks_at(us);
  const uint64_t up = (us + 999) / 1000;
  return Timer::ticks_at(up * 1000) == tick ? up : us / 1000;
}

void SessionRecorder::write(const std::string& text) {
  if (!file_ || !write_error_.empty()) return;
  if (std::fputs(text.c_str(), file_) == EOF) write_error_ = std::strerror(errno);
}

// Writes nothing when next_ms_ is already at or past at_ms. From 0 to 4000000 it writes waits of
// 1800000, 1800000 and 400000.
void SessionRecorder::wait_until(uint64_t at_ms) {
  // A script's wait is at most kMaxScriptWaitMs; a longer pause takes several.
  while (at_ms > next_ms_) {
    const uint64_t ms = std::min<uint64_t>(at_ms - next_ms_, kMaxScriptWaitMs);
    write("wait " + std::to_string(ms) + "\n");
    next_ms_ += ms;
  }
}

// With next_ms_ at 40, two commands for 100 write one wait of 60; the first leaves next_ms_ at
// 101, so the second follows without a wait.
void SessionRecorder::command(const std::string& text, uint64_t at_ms) {
  wait_until(at_ms);
  write(text + "\n");
  ++next_ms_;  // each command takes one step of machine time
}

void SessionRecorder::begin(const MouseDriver& mouse) {
  before_x_ = mouse.x();
  before_y_ = mouse.y();
  before_buttons_ = mouse.buttons();
  keys_.clear();
}

void SessionRecorder::key(uint16_t scan, uint8_t flags) {
  if (!file_) return;
  // key_name returns nothing for a modifier key, which appears only as a prefix of other keys.
  if (auto name = key_name(scan, flags)) keys_.push_back("key " + *name);
}

void SessionRecorder::end(const MouseDriver& mouse, int pixel_x, int pixel_y, uint64_t now_us) {
  if (!file_) return;
  const bool moved = mouse.x() != before_x_ || mouse.y() != before_y_;
  const uint16_t buttons = mouse.buttons();
  if (!moved && buttons == before_buttons_ && keys_.empty()) return;
  const uint64_t at = replay_ms(now_us);
  if (moved) command("mouse " + std::to_string(pixel_x) + " " + std::to_string(pixel_y), at);
  static constexpr struct {
    uint16_t bit;
    const char* name;
  } kButtons[] = {{1, "left"}, {2, "right"}, {4, "middle"}};
  for (const auto& b : kButtons) {
    if ((buttons & b.bit) != (before_buttons_ & b.bit)) {
      command(std::string((buttons & b.bit) ? "press " : "release ") + b.name, at);
    }
  }
  for (const std::string& k : keys_) command(k, at);
  keys_.clear();
  before_x_ = mouse.x();
  before_y_ = mouse.y();
  before_buttons_ = buttons;
  if (std::fflush(file_) != 0 && write_error_.empty()) write_error_ = std::strerror(errno);
}

void SessionRecorder::window_closed(uint64_t now_us) {
  if (closed_) return;
  closed_ = true;
  closed_us_ = now_us;
}

bool SessionRecorder::finish(uint64_t now_us, std::string& error) {
  if (!file_) return true;
  const uint64_t end_ms = replay_ms(closed_ ? closed_us_ : now_us);
  wait_until(end_ms);
  write(closed_ ? "# the window closed here: the end of the script closes it\n"
                : "# the program ended here\n");
  // fclose flushes what is still buffered, so it can fail too; clearing file_ keeps the destructor
  // from closing it again.
  const bool closed_ok = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed_ok && write_error_.empty()) write_error_ = std::strerror(errno);
  if (write_error_.empty()) return true;
  error = "the recording " + path_ + " could not be written in full: " + write_error_;
  return false;
}

}  // namespace baize
