// SPDX-License-Identifier: MIT
// A session recorded in a window plays again headless to what the program saw, call by call:
// however the window was paced (a quick click, a stall that delivers many ticks at once, input
// faster than one event a millisecond, a long pause), the replay hands the program the same
// input, the same time and the same ticks at the same calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hosts/common/host_buttons.h"
#include "hosts/common/session_recorder.h"
#include "hosts/headless/headless_host.h"
#include "machine/keyboard.h"

namespace baize {
namespace {

namespace fs = std::filesystem;

// What the window does at one call: the machine time after it and the input it hands over.
struct WindowCall {
  uint64_t us = 0;
  std::function<void(Machine&, HostButtons&, SessionRecorder&)> input;
};

// A stand-in for the desktop host: the time and the input of each call come from a plan, and
// the recorder is told what the machine got exactly as the desktop host tells it.
class PlannedWindow : public Host {
 public:
  PlannedWindow(Machine& m, std::map<uint64_t, WindowCall> plan, uint64_t us_per_call)
      : m_(m), plan_(std::move(plan)), us_per_call_(us_per_call) {}
  SessionRecorder recorder;

  void pump(PumpReason) override {
    ++calls_;
    recorder.begin_call(m_);
    buttons_.settle();
    auto it = plan_.find(calls_);
    uint64_t next = now_ + us_per_call_;
    if (it != plan_.end()) {
      next = std::max(now_, it->second.us);
      if (it->second.input) it->second.input(m_, buttons_, recorder);
    }
    now_ = next;
    recorder.end_call(m_, m_.mouse.x() / 2, m_.mouse.y(), now_);
  }
  uint64_t now_us() const override { return now_; }

 private:
  Machine& m_;
  std::map<uint64_t, WindowCall> plan_;
  uint64_t us_per_call_;
  uint64_t calls_ = 0;
  uint64_t now_ = 0;
  HostButtons buttons_{m_.mouse};
};

int16_t g_frame_due = 0;
void set_frame_due() {
  g_frame_due = 1;
}

// A program that looks at everything a game can: it polls the mouse and the keyboard, counts
// frames from a flag its tick hook sets (several ticks in one call set it once), and makes a
// counted delay now and then (which reads machine time). It writes one line per pass and
// ends at Ctrl+Q or when asked to quit.
std::vector<std::string> observe(Machine& m) {
  std::vector<std::string> seen;
  g_frame_due = 0;
  m.timer.set_user_vector(&set_frame_due);
  int frames = 0;
  for (int pass = 0; pass < 40'000 && !m.quit_requested(); ++pass) {
    m.sync(PumpReason::kInputPoll);
    uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
    m.mouse.call(ax, bx, cx, dx, true);
    uint16_t code = 0;
    const bool key = m.keyboard.pop(code);
    std::string time = "-";
    if (g_frame_due) {
      g_frame_due = 0;
      ++frames;
      // Only every seventh frame reads the time: at the other calls the replay holds it, and
      // the ticks alone must bring the frames.
      if (frames % 7 == 0) {
        time = std::to_string(m.now_us());
        m.sleep_ms(30);
      }
    }
    seen.push_back(std::to_string(pass) + " ticks " + std::to_string(m.timer.ticks()) + " frames " +
                   std::to_string(frames) + " mouse " + std::to_string(cx) + "," +
                   std::to_string(dx) + "," + std::to_string(bx) + " key " +
                   (key ? std::to_string(code) : "-") + " us " + time);
    if (key && code == 0x1011) break;  // Ctrl+Q
  }
  m.timer.set_user_vector(nullptr);
  return seen;
}

struct Runs {
  std::vector<std::string> window, replay;
  std::string error;
};

// Plays `plan` in the stand-in window with a recording, then the recording headless.
Runs record_and_replay(std::map<uint64_t, WindowCall> plan, uint64_t us_per_call = 300) {
  const fs::path script =
      fs::temp_directory_path() / ("baize-replay-" + std::to_string(::getpid()) + ".txt");
  Runs r;
  {
    Machine m;
    install_machine(&m);
    PlannedWindow window(m, std::move(plan), us_per_call);
    EXPECT_TRUE(window.recorder.open(script.string(), DosTime{12, 0, 0, 0}, {}, r.error));
    m.attach_host(&window);
    r.window = observe(m);
    EXPECT_TRUE(window.recorder.finish(m, r.error)) << r.error;
    install_machine(nullptr);
  }
  {
    Machine m;
    install_machine(&m);
    HostOptions o;
    o.headless = true;
    o.script = script.string();
    auto host = make_headless_host(m, o);
    m.attach_host(host.get());
    if (host->start(r.error)) {
      r.replay = observe(m);
      std::string e;
      host->finish(e);  // the end of the script closes the window: not a failure of the replay
    }
    install_machine(nullptr);
  }
  fs::remove(script);
  return r;
}

void press_key(Machine& m, SessionRecorder& rec, uint16_t scan, uint8_t flags = 0) {
  rec.key(scan, flags ? flags : m.keyboard.flags());
  m.keyboard.press(scan);
  m.keyboard.release(scan);
}

void ctrl_q(Machine& m, HostButtons&, SessionRecorder& rec) {
  m.keyboard.press(pc_scan::kCtrl);
  press_key(m, rec, 0x10);
  m.keyboard.release(pc_scan::kCtrl);
}

// The pass at which the program saw Ctrl+Q.
const std::string* ctrl_q_pass(const std::vector<std::string>& seen) {
  for (const std::string& s : seen) {
    if (s.find(" key 4113 ") != std::string::npos) return &s;  // 0x1011
  }
  return nullptr;
}

TEST(RecordedReplay, AQuickClickIsSeenPressedThenReleasedAtTheSameCalls) {
  // Press and release in the same call: the window holds the press until the program has
  // read it, and the replay must not let the release come first.
  std::map<uint64_t, WindowCall> plan;
  plan[20] = {6000, [](Machine& m, HostButtons& b, SessionRecorder&) {
                m.mouse.host_move(300, 100);
                b.press(1);
                b.release(1);
              }};
  plan[30] = {9000, ctrl_q};
  const Runs r = record_and_replay(plan);
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_GE(r.window.size(), 20u);
  EXPECT_NE(r.window[19].find(" mouse 300,100,1 "), std::string::npos) << r.window[19];
  EXPECT_NE(r.window[20].find(" mouse 300,100,0 "), std::string::npos) << r.window[20];
  EXPECT_EQ(r.replay, r.window);
}

TEST(RecordedReplay, AStalledWindowsTicksComeTogetherInTheReplayToo) {
  // The window stops for 1.5 s: 27 ticks fall due in one call and the tick hook's flag is set
  // once for all of them, as in the window.
  std::map<uint64_t, WindowCall> plan;
  plan[100] = {1'530'000, nullptr};
  plan[400] = {1'700'000, ctrl_q};
  const Runs r = record_and_replay(plan);
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_GE(r.window.size(), 100u);
  // Before the stall 100 calls of 300 us: tick 0; after it, 1.53 s: tick 27.
  EXPECT_NE(r.window[99].find(" ticks 27 frames 1 "), std::string::npos) << r.window[99];
  EXPECT_EQ(r.replay, r.window);
}

TEST(RecordedReplay, InputFasterThanAMillisecondKeepsItsCalls) {
  // 10,000 moves, one a call, in 691 ms, then Ctrl+Q: the replay sees Ctrl+Q at the same call,
  // in the same tick, not 10 s later.
  std::map<uint64_t, WindowCall> plan;
  for (uint64_t i = 1; i <= 10'000; ++i) {
    plan[i] = {i * 69, [i](Machine& m, HostButtons&, SessionRecorder&) {
                 m.mouse.host_move(static_cast<int>(2 * (i % 320)), static_cast<int>(i % 200));
               }};
  }
  plan[10'001] = {691'000, ctrl_q};
  const Runs r = record_and_replay(plan);
  ASSERT_TRUE(r.error.empty()) << r.error;
  const std::string* w = ctrl_q_pass(r.window);
  ASSERT_NE(w, nullptr);
  EXPECT_NE(w->find(" ticks 12 "), std::string::npos) << *w;  // 691 ms is in tick 12
  EXPECT_EQ(r.replay, r.window);
}

TEST(RecordedReplay, AKeyAfterALongPauseComesAtItsTime) {
  // A pause of 45 minutes, longer than one `wait` of a script may be and longer than a
  // headless run's own limit, then a key and Ctrl+Q.
  std::map<uint64_t, WindowCall> plan;
  plan[10] = {3000,
              [](Machine& m, HostButtons&, SessionRecorder& rec) { press_key(m, rec, 0x1E); }};
  plan[11] = {2'700'000'000,
              [](Machine& m, HostButtons&, SessionRecorder& rec) { press_key(m, rec, 0x30); }};
  plan[12] = {2'700'001'000, ctrl_q};
  const Runs r = record_and_replay(plan);
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_GE(r.replay.size(), 11u);
  // The B at 2,700 s: tick 49,157.
  EXPECT_NE(r.replay[10].find(" ticks 49157 "), std::string::npos) << r.replay[10];
  EXPECT_NE(r.replay[10].find(" key 12386 "), std::string::npos) << r.replay[10];
  EXPECT_EQ(r.replay, r.window);
}

}  // namespace
}  // namespace baize
