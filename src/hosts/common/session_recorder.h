// SPDX-License-Identifier: MIT
// Writes a windowed session as a headless input script, so that
// `--headless --script FILE` with the same arguments and player file plays it again to the same
// events and the same pictures, however the window was paced.
//
// The program sees the world only at its calls into the machine (Host::pump): the input the
// host handed over there, the machine time it reads after it, and the timer ticks that fell due
// by that time. The recorder numbers those calls and writes, for each call at which the program
// could see something new, what it saw: the machine time (`clock`, when a tick fell due or the
// program read the time), the mouse, the buttons and the keys the machine got, a picture taken
// (F12, as `shot`) and a quit (`close`). The calls in between are counted (`calls N`). A replay
// makes the same calls in the same order, so it hands over the same things at the same calls,
// whatever the window's load, stalls or input rate were.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/machine.h"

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

  // At the start of a call of the program into the machine, before the host hands over the
  // desktop's events: closes the previous call's entry (the program may have read the time, or
  // been asked to quit, since) and notes the mouse as the machine has it.
  void begin_call(const Machine& m);
  // A make code the host gave the keyboard in this call, and the keyboard's shift state then.
  void key(uint16_t scan, uint8_t flags);
  // A picture written in this call (F12); `file` is the name a replay writes it under.
  void shot(const std::string& file);
  // At the end of the call, with the machine time `now_us` the program sees after it: what
  // changed since `begin_call`, the mouse (the host's last placement, pixel_x 0..319, pixel_y
  // 0..199) first, then the buttons, the keys in the order they came, the pictures, a quit.
  void end_call(const Machine& m, int pixel_x, int pixel_y, uint64_t now_us);
  // Writes the last call's entry and the count of the calls after it, and closes the file;
  // false with a message when anything could not be written.
  bool finish(const Machine& m, std::string& error);

  uint64_t calls() const { return calls_; }

 private:
  // The entry of the call being closed: its time, and what it handed over.
  struct Entry {
    uint64_t call = 0;  // 0: none
    uint64_t us = 0;
    uint64_t reads = 0;  // the machine's count of time reads at the end of the call
    std::vector<std::string> lines;
    bool quit = false;  // a quit request stood at the end of the call
  };
  // Writes the pending entry, with its clock when the program saw the time (`read`) or a tick
  // fell due by it.
  void flush(bool read, bool quit);
  void write(const std::string& text);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string write_error_;
  uint64_t calls_ = 0;         // calls begun
  uint64_t written_call_ = 1;  // the call the script stands at: it starts at the first
  uint64_t clock_ticks_ = 0;   // the ticks due by the last clock written
  bool clock_written_ = false;
  bool quit_written_ = false;
  Entry pending_;
  int before_x_ = 0, before_y_ = 0;
  uint16_t before_buttons_ = 0;
  std::vector<std::string> inputs_;  // keys and pictures of this call, in order
};

}  // namespace baize
