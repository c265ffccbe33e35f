// Writes a windowed session as a headless input script, so that
// `--headless --script FILE` with the same arguments and player file plays it again to the same
// events and the same pictures.
//
// The window hands the machine its input at the calls the program makes into the machine; the
// recorder notes, at each such hand-over, what the machine got: the mouse's position (the
// host's last placement, in screen pixels) and buttons when they changed, and each key pressed.
// The script gives each of them at a whole millisecond of machine time inside the same timer
// tick as in the window (the program sees time only through the ticks), with `wait` lines
// between them and one step per command (`mouse`, `press`, `release`, `key`), so a replay needs
// nothing of the program's own pace.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/mouse.h"

namespace baize {

class SessionRecorder {
 public:
  SessionRecorder() = default;
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Creates FILE and writes its head: the `comments` (one `#` line each) and the time-of-day
  // line. False with a message when the file cannot be written.
  bool open(const std::string& path, const DosTime& start, const std::vector<std::string>& comments,
            std::string& error);
  bool is_open() const { return file_ != nullptr; }

  // Before the host hands the desktop's events to the machine: the mouse as the machine has it.
  void begin(const MouseDriver& mouse);
  // A make code the host gave the keyboard, and the keyboard's shift state when it did.
  void key(uint16_t scan, uint8_t flags);
  // After the events, at machine time `now_us`: writes what changed since `begin`, the mouse
  // (the host's last placement, pixel_x 0..319, pixel_y 0..199) first, then the buttons and
  // the keys in the order they came.
  void end(const MouseDriver& mouse, int pixel_x, int pixel_y, uint64_t now_us);
  // The window was asked to close at `now_us`: the replay's script ends there.
  void window_closed(uint64_t now_us);
  // Writes the last wait (to the window's close, or to `now_us` when the program ended by
  // itself) and closes the file; false with a message when anything could not be written.
  bool finish(uint64_t now_us, std::string& error);

  // The script's millisecond for an input handed over at machine time `us`: a whole
  // millisecond in the same timer tick (the next one up when it is, else the one below).
  static uint64_t replay_ms(uint64_t us);

 private:
  // Writes `command` to run at millisecond `at_ms` (or as soon after the previous one as
  // a replay can), with the wait before it.
  void command(const std::string& command, uint64_t at_ms);
  void wait_until(uint64_t at_ms);
  void write(const std::string& text);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string write_error_;
  uint64_t next_ms_ = 1;  // when a replay starts the next command: the first at 1 ms
  int before_x_ = 0, before_y_ = 0;
  uint16_t before_buttons_ = 0;
  std::vector<std::string> keys_;  // pressed since `begin`
  bool closed_ = false;
  uint64_t closed_us_ = 0;
};

}  // namespace baize
