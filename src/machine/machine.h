// SPDX-License-Identifier: MIT
// The emulated PC that the game runs on: video adapter, BIOS keyboard, mouse driver, timer and
// speaker, DOS clock and files. The game calls it; a host (SDL window or headless) drives it.
//
// Threading: everything here runs on the game's one thread. The host is called back from the
// machine (Host::pump) at every call that polls input or reads time, so host events, time and
// timer ticks arrive in between the game's own steps and never concurrently with them.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "machine/dos.h"
#include "machine/events.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/play_context.h"
#include "machine/speaker.h"
#include "machine/timer.h"
#include "machine/video.h"

namespace baize {

// Why the machine calls the host.
enum class PumpReason {
  kInputPoll,  // a keyboard peek or a mouse state read: the program looks for input
  kTimeRead,   // the program reads the clock (timed waits)
  kIdle,       // the body of a busy-wait on a value set by the tick hook, or a counted delay
  kKeyWait,    // a blocking read of a key with none waiting
};

// Thrown out of the machine call that notices a quit request (window closed, SIGINT, SIGTERM,
// end of a headless script) once the program has asked for that with set_quit_unwinds(true).
// The program's entry catches it and leaves in order.
class QuitRequest : public std::exception {
 public:
  const char* what() const noexcept override { return "quit requested"; }
};

class Host {
 public:
  virtual ~Host() = default;
  // Called at every machine call that polls or reads time: handle host events, feed input,
  // present frames, and sleep when the program is only spinning. May call
  // Machine::request_quit().
  virtual void pump(PumpReason reason) = 0;
  // Machine time in microseconds since the machine started. Never goes backwards.
  virtual uint64_t now_us() const = 0;
};

// The port's own choices of the player (a host option, the menu), which change how the game is
// paced and never what it decides.
struct PortOptions {
  // Quick play: the wheel spin and the dice roll run faster, and a key or a click during one
  // ends its animation; the same random numbers are drawn and the same result comes out.
  bool quick_play = false;
  // A player's first visit to the table (the menu tells): the window shows a one-line hint
  // beside the table ("F1: how to play") the first time the table is up, then clears this.
  bool help_hint = false;
  // --pixel-arrows: the arrow keys move the pointer by pixels, as the other pointer keys do,
  // instead of stepping it from one target to the next.
  bool pixel_arrows = false;
  // Chip marks: the rack's chips (and so every chip taken from it) show their value's mark, a
  // shape of its own, besides the colour (CHIPMARK); the pixels the table reads stay the same.
  bool chip_marks = false;
  // The sound: its volume (0..100 %, the hosts scale the speaker's samples by it) and whether
  // the player muted it (F9 in the window and the page). The hosts' keys change both and set
  // sound_changed, which tells the menu to remember the volume in OPTIONS.
  int16_t volume = 100;
  bool volume_given = false;  // by the host option (--volume), which OPTIONS does not override
  bool muted = false;
  bool sound_changed = false;
  // --speak, or the menu's choice (S, remembered in OPTIONS): the window says what the table
  // shows through the desktop's speech server (docs/desktop.md, "Speech").
  bool speak = false;
};

class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Video video;
  Keyboard keyboard;
  MouseDriver mouse;
  Timer timer;
  Speaker speaker;
  Dos dos;
  EventLog events;
  // What the program is doing and the device played last, for the hosts' own input and help.
  PlayContext context;
  PortOptions port;

  void attach_host(Host* host) { host_ = host; }
  Host* host() const { return host_; }

  // Machine time: what the host says, for the program's own reads (the counted delay, the
  // speaker's time stamps). Each read is counted (time_reads), so that a host recording the
  // session knows which machine times the program saw.
  uint64_t now_us() const;
  uint64_t time_reads() const { return time_reads_; }

  // Lets the host run, then delivers every timer tick that has fallen due since the last call
  // (each one calls the user tick hook). Raises QuitRequest when a quit is pending and the
  // program wants quits to unwind.
  void sync(PumpReason reason);

  // An explicit idle call for a loop that busy-waits on a value the tick hook sets.
  void idle() { sync(PumpReason::kIdle); }

  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  void set_quit_unwinds(bool on) { quit_unwinds_ = on; }
  bool quit_unwinds() const { return quit_unwinds_; }

  // Sleeps for the given machine time, letting ticks and host events arrive.
  void sleep_ms(uint32_t ms);

  // A save request: the host asks the program to put what the player has on disk now and to
  // go on (a web page that is hidden or closed). sync() answers it by calling the program's
  // save handler at the first call where saves are not held back; without a handler there is
  // nothing to save and the request is dropped. While saves are held back the request stays
  // pending, and the program's timed waits end at once (see presentation/sound.h).
  using SaveHandler = void (*)();
  void request_save() { save_requested_ = true; }
  bool save_pending() const { return save_requested_; }
  void set_save_handler(SaveHandler handler) { save_handler_ = handler; }
  void hold_saves(bool on) {
    // A stretch held back (a turn being settled) ends: a host that wants every settled turn on
    // disk at once (the web page, which may be closed at any moment) has it saved now.
    if (saves_held_ && !on && save_after_hold_) save_requested_ = true;
    saves_held_ = on;
  }
  bool saves_held() const { return saves_held_; }
  // Off unless a host turns it on: the desktop saves at the leave (and on a host's request).
  void set_save_after_hold(bool on) { save_after_hold_ = on; }

 private:
  Host* host_ = nullptr;
  mutable uint64_t time_reads_ = 0;
  bool quit_requested_ = false;
  bool quit_unwinds_ = false;
  bool in_sync_ = false;
  bool save_requested_ = false;
  bool saves_held_ = false;
  bool save_after_hold_ = false;
  SaveHandler save_handler_ = nullptr;
};

// The one machine of the run. The program's entry installs it; game code reaches the platform
// through it.
Machine& machine();
void install_machine(Machine* m);

// A host for tests and tools that need no window: time moves by `step_us` at each pump and no
// input ever arrives.
class SteppingHost : public Host {
 public:
  explicit SteppingHost(uint64_t step_us = 1000) : step_us_(step_us) {}
  void pump(PumpReason) override { now_ += step_us_; }
  uint64_t now_us() const override { return now_; }
  void advance_us(uint64_t us) { now_ += us; }

 private:
  uint64_t step_us_;
  uint64_t now_ = 0;
};

}  // namespace baize
