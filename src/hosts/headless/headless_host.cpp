// SPDX-License-Identifier: MIT
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/common/picture_file.h"
#include "hosts/common/script.h"
#include "hosts/common/wav_writer.h"

namespace baize {

namespace {

// Machine time added at every pump.
constexpr uint64_t kStepUs = 1000;
// `idle`: the screen must have been at rest this long when the program polls for input.
constexpr uint64_t kIdleQuietUs = 250'000;
// `idle` fails the run when the program has not come to rest within this much machine time.
constexpr uint64_t kIdleTimeoutUs = 120'000'000;
// `click`: the button stays down until the program has polled for input this often and this
// much time has passed.
constexpr int kClickPolls = 2;
constexpr uint64_t kClickHoldUs = 20'000;
constexpr uint64_t kPollsWithoutMouse = 100;
// No run lasts longer than this much machine time: the host then closes the "window".
constexpr uint64_t kRunLimitUs = 30ull * 60 * 1'000'000;
// A program that still runs this long after the limit is unwound by force.
constexpr uint64_t kRunGraceUs = 60'000'000;
constexpr int kWavRate = 44100;

class HeadlessHost : public RunHost {
 public:
  HeadlessHost(Machine& m, const HostOptions& o) : m_(m), options_(o) {}

  bool start(std::string& error) override {
    if (!options_.script.empty()) {
      std::optional<Script> s = load_script(options_.script, error);
      if (!s) return false;
      script_ = std::move(*s);
    } else {
      // Without a script the run lasts until the program first waits for input.
      std::string unused;
      script_ = *parse_script("idle", "(no script)", unused);
    }
    // The command line's --time-of-day wins over the script's time-of-day line.
    if (!options_.time_of_day)
      m_.dos.set_start_time(script_.time_of_day.value_or(DosTime{12, 0, 0, 0}));
    if (!options_.wav.empty()) m_.speaker.set_recording(true);
    // A clocked script gives machine time itself; the limit counts from the last time it names.
    run_limit_us_ = kRunLimitUs + (script_.clocked ? script_.last_clock_us : 0);
    last_generation_ = m_.video.generation();
    return true;
  }

  bool finish(std::string& error) override {
    std::string problems = failure_;
    auto add = [&problems](const std::string& e) {
      if (!problems.empty()) problems += "; ";
      problems += e;
    };
    std::string e;
    if (!options_.shot.empty() && !write_screen(options_.shot, e)) add(e);
    if (!options_.wav.empty() &&
        !write_speaker_wav(options_.wav, m_.speaker.recorded(), now_, kWavRate, e)) {
      add(e);
    }
    if (problems.empty()) return true;
    error = problems;
    return false;
  }

  uint64_t now_us() const override { return now_; }

  void pump(PumpReason reason) override {
    // A clocked script moves time itself, at its clock lines, until it ends.
    if (!script_.clocked || ended_) now_ += kStepUs;
    // Only the full record (when a WAV is wanted) is kept; the live queue is dropped.
    m_.speaker.take_changes();
    if (m_.video.generation() != last_generation_) {
      last_generation_ = m_.video.generation();
      last_change_us_ = now_;
    }
    input_ = reason == PumpReason::kInputPoll || reason == PumpReason::kKeyWait;
    if (input_) ++polls_;
    release_modifiers();
    play();
    if (now_ >= run_limit_us_ && !limit_reached_) {
      limit_reached_ = true;
      fail(script_.clocked ? "the run reached its limit of 30 minutes of machine time after the "
                             "script's last clock"
                           : "the run reached its limit of 30 minutes of machine time");
    }
    if (limit_reached_ && now_ >= run_limit_us_ + kRunGraceUs) throw QuitRequest();
  }

 private:
  enum class Step { kBusy, kNext, kNextPump };

  void play() {
    while (!ended_) {
      if (pc_ >= script_.commands.size()) {
        end_script();
        return;
      }
      const Step s = run(script_.commands[pc_]);
      if (s == Step::kBusy) return;
      ++pc_;
      started_ = false;
      if (s == Step::kNextPump) return;
    }
  }

  // The modifiers of the last `key` line are let go at the pump after it, so that the program,
  // which takes the key right after the pump that gave it, sees them held as it does so (Shift
  // with an arrow key moves the pointer by pixels).
  void release_modifiers() {
    for (auto it = held_modifiers_.rbegin(); it != held_modifiers_.rend(); ++it) {
      m_.keyboard.release(*it);
    }
    held_modifiers_.clear();
  }

  // Polls for input since the current command's last action.
  uint64_t polls_since_mark() const { return polls_ - mark_polls_; }
  // Times the program has looked at the mouse since the current command's last action (without
  // a mouse driver: polls for any input).
  // A program that polls for input a hundred times without reading the mouse is taken not to
  // be looking at it at all, and counts as having seen it.
  uint64_t mouse_reads_since_mark() const {
    if (!m_.mouse.installed()) return polls_since_mark();
    const uint64_t reads = m_.mouse.state_reads() - mark_reads_;
    return polls_since_mark() >= kPollsWithoutMouse ? std::max<uint64_t>(reads, kClickPolls)
                                                    : reads;
  }
  void mark() {
    // The pump that applies a change counts as a poll that sees it when it is one: the
    // program reads the keyboard or mouse right after its pump returns.
    mark_polls_ = polls_ - (input_ ? 1 : 0);
    mark_reads_ = m_.mouse.state_reads();
    mark_us_ = now_;
  }

  Step run(const ScriptCommand& c) {
    const bool first = !started_;
    started_ = true;
    // In a clocked script an input takes no step: the next line acts at the same call.
    const Step input_done = script_.clocked ? Step::kNext : Step::kNextPump;
    switch (c.op) {
      case ScriptOp::kCalls:
        // The next line acts at the count-th call after this one.
        if (first) {
          calls_left_ = c.count;
        } else {
          --calls_left_;
        }
        return calls_left_ == 0 ? Step::kNext : Step::kBusy;
      case ScriptOp::kClock:
        now_ = std::max(now_, c.count);
        return Step::kNext;
      case ScriptOp::kClose:
        m_.request_quit();
        return Step::kNext;
      case ScriptOp::kWait:
        if (first) until_ = now_ + uint64_t{c.ms} * 1000;
        return now_ >= until_ ? Step::kNext : Step::kBusy;
      case ScriptOp::kIdle: {
        if (first) mark();
        // Quiet is counted from the later of the last change and the start of the `idle`, so
        // an input given just before it has time to show its effect.
        const uint64_t quiet_since = std::max(last_change_us_, mark_us_);
        if (input_ && m_.keyboard.count() == 0 && now_ - quiet_since >= kIdleQuietUs) {
          return Step::kNext;
        }
        if (now_ - mark_us_ >= kIdleTimeoutUs) {
          fail_at(c, "idle: the program did not come to rest within " +
                         std::to_string(kIdleTimeoutUs / 1'000'000) +
                         " s of machine time (keys waiting: " +
                         std::to_string(m_.keyboard.count()) + ", screen last changed " +
                         std::to_string((now_ - last_change_us_) / 1000) + " ms ago)");
          return Step::kBusy;
        }
        return Step::kBusy;
      }
      case ScriptOp::kKey:
        release_modifiers();
        m_.context.last_input = InputDevice::kKeyboard;
        for (uint16_t mod : c.key.modifiers) m_.keyboard.press(mod);
        m_.keyboard.press(c.key.scan);
        m_.keyboard.release(c.key.scan);
        held_modifiers_ = c.key.modifiers;
        return input_done;
      case ScriptOp::kMouse:
        m_.context.last_input = InputDevice::kMouse;
        m_.mouse.host_move(c.x * 2, c.y);
        return input_done;
      case ScriptOp::kDown:
      case ScriptOp::kUp:
        if (first) {
          m_.context.last_input = InputDevice::kMouse;
          const uint16_t b = m_.mouse.buttons();
          m_.mouse.host_buttons(c.op == ScriptOp::kDown ? (b | c.button) : (b & ~c.button));
          mark();
        }
        // The next line (a move, say) waits until the program has read the buttons here.
        return mouse_reads_since_mark() >= 1 ? Step::kNextPump : Step::kBusy;
      case ScriptOp::kPress:
        m_.context.last_input = InputDevice::kMouse;
        m_.mouse.host_buttons(m_.mouse.buttons() | c.button);
        return input_done;
      case ScriptOp::kRelease:
        m_.context.last_input = InputDevice::kMouse;
        m_.mouse.host_buttons(m_.mouse.buttons() & ~c.button);
        return input_done;
      case ScriptOp::kClick:
        if (first) {
          m_.context.last_input = InputDevice::kMouse;
          m_.mouse.host_buttons(m_.mouse.buttons() | c.button);
          mark();
          releasing_ = false;
        }
        if (!releasing_) {
          if (mouse_reads_since_mark() < kClickPolls || now_ - mark_us_ < kClickHoldUs) {
            return Step::kBusy;
          }
          m_.mouse.host_buttons(m_.mouse.buttons() & ~c.button);
          mark();
          releasing_ = true;
        }
        return mouse_reads_since_mark() >= 1 ? Step::kNextPump : Step::kBusy;
      case ScriptOp::kShot: {
        std::string e;
        if (!write_screen(c.file, e)) {
          fail_at(c, e);
          return Step::kBusy;
        }
        return Step::kNext;
      }
    }
    return Step::kNext;
  }

  bool write_screen(const std::string& path, std::string& error) {
    return write_displayed_picture(path, m_.video, error);
  }

  void fail_at(const ScriptCommand& c, const std::string& why) {
    fail(script_.name + ":" + std::to_string(c.line) + ": " + why);
  }

  // Stops the script and closes the "window"; the run will end with this message.
  void fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    ended_ = true;
    m_.request_quit();
  }

  void end_script() {
    ended_ = true;
    m_.request_quit();
  }

  Machine& m_;
  HostOptions options_;
  Script script_;
  uint64_t now_ = 0;

  std::vector<uint16_t> held_modifiers_;  // of the last `key` line, let go at the next pump
  size_t pc_ = 0;                         // command being played
  bool started_ = false;                  // its first action was taken
  bool ended_ = false;
  bool releasing_ = false;
  uint64_t until_ = 0;
  uint64_t calls_left_ = 0;  // calls: still to go by
  uint64_t mark_us_ = 0;
  uint64_t mark_polls_ = 0;
  uint64_t mark_reads_ = 0;

  uint64_t polls_ = 0;  // input polls seen
  bool input_ = false;  // the pump being handled is an input poll
  uint64_t last_generation_ = 0;
  uint64_t last_change_us_ = 0;

  uint64_t run_limit_us_ = kRunLimitUs;
  bool limit_reached_ = false;
  std::string failure_;
};

}  // namespace

std::unique_ptr<RunHost> make_headless_host(Machine& machine, const HostOptions& options) {
  return std::make_unique<HeadlessHost>(machine, options);
}

}  // namespace baize
