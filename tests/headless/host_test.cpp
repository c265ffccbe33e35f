// SPDX-License-Identifier: MIT
// The headless host: the script player's timing rules, files out, and reproducible runs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "support/picture.h"

namespace baize {
namespace {

namespace fs = std::filesystem;

fs::path temp_path(const std::string& name) {
  return fs::temp_directory_path() / ("baize_host_test_" + std::to_string(::getpid()) + "_" + name);
}

std::vector<uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
  bool started = false;
  bool finished = false;
  std::string error;
  bool quit = false;
  uint64_t end_us = 0;
};

// Builds a machine and a headless host for `script`, runs `program` on it and finishes.
Outcome run(const std::string& script, const std::function<void(Machine&)>& program,
            HostOptions options = {}) {
  Machine m;
  install_machine(&m);
  options.headless = true;
  if (!script.empty()) {
    options.script = temp_path("script.txt").string();
    std::ofstream(options.script) << script;
  }
  auto host = make_headless_host(m, options);
  m.attach_host(host.get());
  Outcome r;
  r.started = host->start(r.error);
  if (r.started) {
    program(m);
    r.finished = host->finish(r.error);
  }
  r.quit = m.quit_requested();
  r.end_us = m.now_us();
  if (!options.script.empty()) fs::remove(options.script);
  install_machine(nullptr);
  return r;
}

// A program that polls the keyboard until the window closes, noting each key and its time.
struct Key {
  uint16_t code;
  uint64_t t_us;
};

std::vector<Key> collect_keys(Machine& m) {
  std::vector<Key> keys;
  while (!m.quit_requested()) {
    m.sync(PumpReason::kInputPoll);
    uint16_t code = 0;
    if (m.keyboard.pop(code)) keys.push_back({code, m.now_us()});
  }
  return keys;
}

TEST(HeadlessHost, PlaysKeysAndClosesAtTheEnd) {
  std::vector<Key> keys;
  const Outcome r =
      run("key ctrl+s\nkey shift+8\nkey kp8\n", [&](Machine& m) { keys = collect_keys(m); });
  ASSERT_TRUE(r.finished) << r.error;
  EXPECT_TRUE(r.quit);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].code, 0x1F13);
  EXPECT_EQ(keys[1].code, 0x092A);
  EXPECT_EQ(keys[2].code, 0x4800);
  // One key a step of machine time.
  EXPECT_EQ(keys[1].t_us - keys[0].t_us, 1000u);
}

TEST(HeadlessHost, AKeysModifiersAreStillHeldWhenTheProgramTakesTheKey) {
  // The program takes a key right after the pump that gave it and reads the shift state then
  // (Shift with an arrow moves the pointer by pixels); the modifiers go at the next pump.
  std::vector<uint8_t> flags_at_pop;
  uint8_t flags_after = 0xFF;
  const Outcome r = run("key shift+up\nkey up\n", [&](Machine& m) {
    while (!m.quit_requested()) {
      m.sync(PumpReason::kInputPoll);
      uint16_t code = 0;
      if (m.keyboard.pop(code)) {
        flags_at_pop.push_back(m.keyboard.flags() &
                               (Keyboard::kFlagLeftShift | Keyboard::kFlagRightShift));
      }
    }
    flags_after = m.keyboard.flags();
  });
  ASSERT_TRUE(r.finished) << r.error;
  EXPECT_EQ(flags_at_pop, (std::vector<uint8_t>{Keyboard::kFlagLeftShift, 0}));
  EXPECT_EQ(flags_after, 0);
}

TEST(HeadlessHost, TheDevicePlayedLastIsTheKeyboardForKeysAndTheMouseForTheMouse) {
  std::vector<InputDevice> seen;
  const Outcome r = run("key a\nwait 5\nmouse 10 10\nwait 5\nkey b\nwait 5\nclick left\nwait 5\n",
                        [&](Machine& m) {
                          while (!m.quit_requested()) {
                            m.sync(PumpReason::kInputPoll);
                            uint16_t code = 0, bx = 0, cx = 0, dx = 0;
                            m.keyboard.pop(code);
                            uint16_t ax = 3;  // the mouse state, so that the click is seen
                            m.mouse.call(ax, bx, cx, dx, false);
                            if (seen.empty() || seen.back() != m.context.last_input) {
                              seen.push_back(m.context.last_input);
                            }
                          }
                        });
  ASSERT_TRUE(r.finished) << r.error;
  EXPECT_EQ(seen, (std::vector<InputDevice>{InputDevice::kKeyboard, InputDevice::kMouse,
                                            InputDevice::kKeyboard, InputDevice::kMouse}));
}

TEST(HeadlessHost, AClockedScriptActsAtItsCallsAndMovesTimeOnlyAtItsClocks) {
  // Call by call: what the program saw after each of its calls (its time, its ticks, a key, a
  // quit request).
  std::vector<std::string> seen;
  const Outcome r =
      run("clock 2000\n"  // call 1
          "key a\n"       // also at call 1: no step
          "key b\n"
          "calls 3\n"      // call 4
          "clock 60000\n"  // tick 1 falls due (at 54,925.4 us)
          "calls 1\n"      // call 5
          "close\n"
          "calls 2\n",  // the script ends at call 7; after it, 1 ms a call
          [&](Machine& m) {
            for (int call = 1; call <= 8; ++call) {
              m.sync(PumpReason::kInputPoll);
              std::string keys;
              for (uint16_t code = 0; m.keyboard.pop(code);) keys += " " + std::to_string(code);
              seen.push_back(std::to_string(m.now_us()) + " t" + std::to_string(m.timer.ticks()) +
                             (m.quit_requested() ? " quit" : "") + keys);
            }
          });
  ASSERT_TRUE(r.finished) << r.error;
  const std::vector<std::string> want = {
      "2000 t0 7777 12386",  // a (0x1E61) and b (0x3062) at the first call
      "2000 t0",
      "2000 t0",
      "60000 t1",
      "60000 t1 quit",
      "60000 t1 quit",
      "60000 t1 quit",  // call 7, where the script ends
      "61000 t1 quit",
  };
  EXPECT_EQ(seen, want);
}

TEST(HeadlessHost, WaitLetsMachineTimePass) {
  std::vector<Key> keys;
  const Outcome r =
      run("wait 500\nkey a\nwait 2000\nkey b\n", [&](Machine& m) { keys = collect_keys(m); });
  ASSERT_TRUE(r.finished) << r.error;
  ASSERT_EQ(keys.size(), 2u);
  // The script starts at the first pump, one step into the run.
  EXPECT_EQ(keys[0].t_us, 1000u + 500000u);
  EXPECT_EQ(keys[1].t_us, keys[0].t_us + 1000 + 2000000);
}

TEST(HeadlessHost, MouseMovesInDriverUnitsAndClicksAreSeenPressedAndReleased) {
  struct Poll {
    uint16_t buttons;
    int x, y;
  };
  std::vector<Poll> polls;
  const Outcome r = run("mouse 100 50\nclick left\n", [&](Machine& m) {
    while (!m.quit_requested()) {
      m.sync(PumpReason::kInputPoll);
      uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
      m.mouse.call(ax, bx, cx, dx, true);
      polls.push_back({bx, cx, dx});
    }
  });
  ASSERT_TRUE(r.finished) << r.error;
  ASSERT_FALSE(polls.empty());
  EXPECT_EQ(polls.back().x, 200);
  EXPECT_EQ(polls.back().y, 50);
  EXPECT_EQ(polls.back().buttons, 0);
  size_t down = 0;
  for (const Poll& p : polls) down += (p.buttons & 1) ? 1 : 0;
  EXPECT_GE(down, 2u);  // held for at least two polls and 20 ms
  EXPECT_GE(down, 20u);
  EXPECT_LE(down, 22u);
}

// A program that, for each key, draws for `draw_ms` (one change every 10 ms of timed waits)
// and then polls for input again. `last_draw_us` holds the time of each key's last change.
std::function<void(Machine&)> drawing_program(std::vector<Key>& keys,
                                              std::vector<uint64_t>& last_draw_us, int draw_ms) {
  return [&keys, &last_draw_us, draw_ms](Machine& m) {
    m.video.set_mode(kModeEga320);
    while (!m.quit_requested()) {
      m.sync(PumpReason::kInputPoll);
      uint16_t code = 0;
      if (!m.keyboard.pop(code)) continue;
      keys.push_back({code, m.now_us()});
      last_draw_us.push_back(0);
      for (int i = 0; i < draw_ms / 10; ++i) {
        m.video.write_ega_byte(static_cast<uint32_t>(i), static_cast<uint8_t>(code + i));
        last_draw_us.back() = m.now_us();
        for (int j = 0; j < 10; ++j) m.sync(PumpReason::kTimeRead);
      }
    }
  };
}

TEST(HeadlessHost, IdleWaitsForAPollWithTheScreenAtRest) {
  std::vector<Key> keys;
  std::vector<uint64_t> last_draw;
  const Outcome r = run("key a\nidle\nkey b\n", drawing_program(keys, last_draw, 400));
  ASSERT_TRUE(r.finished) << r.error;
  ASSERT_EQ(keys.size(), 2u);
  // The second key comes at the first input poll 250 ms after the last change was seen.
  EXPECT_GE(keys[1].t_us, last_draw[0] + 250000);
  EXPECT_LE(keys[1].t_us, last_draw[0] + 252000);
}

TEST(HeadlessHost, IdleCountsItsQuietFromItsOwnStart) {
  // The screen has been still for a second already; `idle` still gives the program 250 ms to
  // show what an input just before it did.
  std::vector<Key> keys;
  const Outcome r = run("wait 1000\nidle\nkey a\n", [&](Machine& m) { keys = collect_keys(m); });
  ASSERT_TRUE(r.finished) << r.error;
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_GE(keys[0].t_us, 1000000u + 250000u);
  EXPECT_LE(keys[0].t_us, 1000000u + 252000u);
}

TEST(HeadlessHost, IdleFailsTheRunWhenTheProgramNeverRests) {
  std::vector<Key> keys;
  const Outcome r = run("wait 10\n\nidle\nkey a\n", [&](Machine& m) {
    while (!m.quit_requested()) {
      m.sync(PumpReason::kInputPoll);
      m.video.touch();  // an endless animation
      uint16_t code = 0;
      if (m.keyboard.pop(code)) keys.push_back({code, m.now_us()});
    }
  });
  EXPECT_FALSE(r.finished);
  EXPECT_TRUE(r.quit);
  EXPECT_TRUE(keys.empty());
  EXPECT_NE(r.error.find("script.txt:3: idle: the program did not come to rest within 120 s"),
            std::string::npos)
      << r.error;
  EXPECT_NEAR(static_cast<double>(r.end_us), 120.01e6, 0.01e6);
}

TEST(HeadlessHost, IdleWaitsForKeysTheProgramHasNotTaken) {
  // The program takes no key for its first 3 s: idle must not end while one waits.
  std::vector<Key> keys;
  const Outcome r = run("key a\nidle\nkey b\n", [&](Machine& m) {
    while (!m.quit_requested()) {
      m.sync(PumpReason::kInputPoll);
      uint16_t code = 0;
      if (m.now_us() >= 3000000 && m.keyboard.pop(code)) keys.push_back({code, m.now_us()});
    }
  });
  ASSERT_TRUE(r.finished) << r.error;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].t_us, 3000000u);
  EXPECT_EQ(keys[1].t_us, 3001000u);
}

TEST(HeadlessHost, RunsNoLongerThanItsLimit) {
  const Outcome r = run("wait 1800000\nkey a\n", [](Machine& m) { collect_keys(m); });
  EXPECT_FALSE(r.finished);
  EXPECT_TRUE(r.quit);
  EXPECT_NE(r.error.find("limit of 30 minutes"), std::string::npos) << r.error;
  EXPECT_EQ(r.end_us, 1800000000u);
}

TEST(HeadlessHost, AProgramThatIgnoresTheCloseIsUnwound) {
  bool unwound = false;
  const Outcome r = run("key a\n", [&](Machine& m) {
    try {
      for (;;) m.sync(PumpReason::kInputPoll);
    } catch (const QuitRequest&) {
      unwound = true;
    }
  });
  EXPECT_TRUE(unwound);
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(r.end_us, 1860000000u);
}

TEST(HeadlessHost, BadScriptStopsTheStart) {
  const Outcome r = run("wait 10\nkey nokey\n", [](Machine&) { ADD_FAILURE() << "program ran"; });
  EXPECT_FALSE(r.started);
  EXPECT_NE(r.error.find("script.txt:2: unknown key name 'nokey'"), std::string::npos) << r.error;
}

TEST(HeadlessHost, WithoutAScriptTheRunEndsWhenTheProgramWaits) {
  std::vector<Key> keys;
  uint64_t last_draw = 0;
  const Outcome r = run("", [&](Machine& m) {
    m.video.set_mode(kModeEga320);
    for (int i = 0; i < 50; ++i) {
      m.video.write_ega_byte(0, static_cast<uint8_t>(i));
      last_draw = m.now_us();
      m.sync(PumpReason::kTimeRead);
    }
    keys = collect_keys(m);
  });
  ASSERT_TRUE(r.finished) << r.error;
  EXPECT_TRUE(r.quit);
  EXPECT_GE(r.end_us, last_draw + 250000);
  EXPECT_LE(r.end_us, last_draw + 252000);
}

TEST(HeadlessHost, TimeOfDayIsNoonUnlessGiven) {
  DosTime seen{};
  run("", [&](Machine& m) { seen = m.dos.time_of_day(); });
  Machine noon;
  noon.dos.set_start_time(DosTime{12, 0, 0, 0});
  const DosTime want = noon.dos.time_of_day();
  EXPECT_EQ(seen.hours, want.hours);
  EXPECT_EQ(seen.minutes, want.minutes);
  EXPECT_EQ(seen.seconds, want.seconds);
  EXPECT_EQ(seen.hundredths, want.hundredths);

  // The runner applies --time-of-day; the host leaves it alone, even when the script has a
  // time-of-day line of its own.
  Machine m;
  install_machine(&m);
  HostOptions options;
  options.headless = true;
  options.time_of_day = DosTime{8, 30, 15, 0};
  m.dos.set_start_time(*options.time_of_day);
  options.script = temp_path("timed.txt").string();
  std::ofstream(options.script) << "time-of-day 14:03:22\n";
  auto host = make_headless_host(m, options);
  m.attach_host(host.get());
  std::string error;
  ASSERT_TRUE(host->start(error)) << error;
  EXPECT_EQ(m.dos.time_of_day().hours, 8);
  EXPECT_EQ(m.dos.time_of_day().minutes, 30);
  fs::remove(options.script);
  install_machine(nullptr);
}

TEST(HeadlessHost, AScriptsTimeOfDayStartsTheClock) {
  DosTime seen{};
  const Outcome r =
      run("time-of-day 14:03:22.03\nidle\n", [&](Machine& m) { seen = m.dos.time_of_day(); });
  ASSERT_TRUE(r.finished) << r.error;
  EXPECT_EQ(seen.hours, 14);
  EXPECT_EQ(seen.minutes, 3);
  EXPECT_EQ(seen.seconds, 22);
  EXPECT_EQ(seen.hundredths, 5);  // the clock starts at the next tick, 14:03:22.05
}

TEST(HeadlessHost, PressAndReleaseTakeOneStepWhetherOrNotTheProgramLooks) {
  // The program never reads the mouse driver (where `down` and `up` would wait for it to);
  // `press` and `release` go on at once.
  std::vector<std::pair<uint64_t, uint16_t>> changes;  // time, buttons as the host left them
  const Outcome r =
      run("press left\npress middle\nwait 3\nrelease left\nrelease middle\n", [&](Machine& m) {
        uint16_t last = 0;
        while (!m.quit_requested()) {
          m.sync(PumpReason::kTimeRead);
          if (m.mouse.buttons() != last) {
            last = m.mouse.buttons();
            changes.emplace_back(m.now_us(), last);
          }
        }
      });
  ASSERT_TRUE(r.finished) << r.error;
  const std::vector<std::pair<uint64_t, uint16_t>> want = {
      {1000, 1}, {2000, 5}, {6000, 4}, {7000, 0}};
  EXPECT_EQ(changes, want);
}

TEST(HeadlessHost, ShotsShowTheDisplayedPicture) {
  const fs::path text = temp_path("text.png"), ega = temp_path("ega.png");
  const std::string script = "shot " + text.string() + "\nkey a\nwait 10\nshot " + ega.string();
  const Outcome r = run(script, [](Machine& m) {
    bool drawn = false;
    while (!m.quit_requested()) {
      m.sync(PumpReason::kInputPoll);
      uint16_t code = 0;
      if (!drawn && m.keyboard.pop(code)) {
        m.video.set_mode(kModeEga320);
        m.video.set_map_mask(0x04);       // red plane: colour 4
        m.video.write_ega_byte(0, 0x80);  // pixel (0, 0)
        drawn = true;
      }
    }
  });
  ASSERT_TRUE(r.finished) << r.error;
  test::Picture shot;
  ASSERT_TRUE(test::read_picture(text, shot));
  EXPECT_EQ(shot.w, 640);
  EXPECT_EQ(shot.h, 200);
  ASSERT_TRUE(test::read_picture(ega, shot));
  EXPECT_EQ(shot.w, 320);
  EXPECT_EQ(shot.h, 200);
  EXPECT_EQ(shot.at(0, 0), 0xAA0000u);  // colour 4 is red
  EXPECT_EQ(shot.at(1, 0), 0x000000u);  // (1, 0) is black
  fs::remove(text);
  fs::remove(ega);
}

TEST(HeadlessHost, AShotThatCannotBeWrittenFailsTheRun) {
  const Outcome r =
      run("wait 5\nshot /nonexistent-dir/x.png\nkey a\n", [](Machine& m) { collect_keys(m); });
  EXPECT_FALSE(r.finished);
  EXPECT_NE(r.error.find("script.txt:2: /nonexistent-dir/x.png"), std::string::npos) << r.error;
}

// A program that draws a line and beeps at 61 Hz for 55 ms on every key.
void beeping_program(Machine& m) {
  m.video.set_mode(kModeEga320);
  uint32_t offset = 0;
  while (!m.quit_requested()) {
    m.sync(PumpReason::kInputPoll);
    uint16_t code = 0;
    if (!m.keyboard.pop(code)) continue;
    m.video.write_ega_byte(offset++ * 41, static_cast<uint8_t>(code));
    const uint16_t divisor = 19560;
    m.speaker.out(0x43, 0xB6, m.now_us());
    m.speaker.out(0x42, divisor & 0xFF, m.now_us());
    m.speaker.out(0x42, divisor >> 8, m.now_us());
    m.speaker.out(0x61, m.speaker.in(0x61) | 3, m.now_us());
    const uint64_t until = m.now_us() + 55000;
    while (m.now_us() < until) m.sync(PumpReason::kTimeRead);
    m.speaker.out(0x61, m.speaker.in(0x61) & ~3, m.now_us());
  }
}

TEST(HeadlessHost, TheSameScriptGivesTheSameBytes) {
  const std::string script = "wait 100\nkey a\nidle\nmouse 10 10\nclick left\nkey b\nwait 300\n";
  std::vector<uint8_t> png[2], wav[2];
  for (int i = 0; i < 2; ++i) {
    HostOptions o;
    o.shot = temp_path("same.png").string();
    o.wav = temp_path("same.wav").string();
    const Outcome r = run(script, beeping_program, o);
    ASSERT_TRUE(r.finished) << r.error;
    png[i] = read_bytes(o.shot);
    wav[i] = read_bytes(o.wav);
    fs::remove(o.shot);
    fs::remove(o.wav);
  }
  ASSERT_GT(png[0].size(), 8u);
  ASSERT_GT(wav[0].size(), 44u);
  EXPECT_EQ(png[0], png[1]);
  EXPECT_EQ(wav[0], wav[1]);
}

TEST(HeadlessHost, TheWavHoldsTheBeepsOfTheRun) {
  HostOptions o;
  o.wav = temp_path("beep.wav").string();
  const Outcome r = run("wait 200\nkey a\nwait 500\n", beeping_program, o);
  ASSERT_TRUE(r.finished) << r.error;
  const std::vector<uint8_t> b = read_bytes(o.wav);
  fs::remove(o.wav);
  // The file runs to the end of the run.
  ASSERT_EQ(b.size(), 44 + 2 * (r.end_us * 44100 / 1000000));
  auto sample = [&](size_t i) { return static_cast<int16_t>(b[44 + 2 * i] | b[45 + 2 * i] << 8); };
  // Sound only from the key (at 200 ms) for about 55 ms; a 61 Hz tone has its first fall
  // about 8.2 ms after the start.
  const size_t start = 200 * 441 / 10;
  for (size_t i = 0; i < start; ++i) ASSERT_EQ(sample(i), 0) << i;
  int loud = 0;
  size_t first_fall = 0;
  for (size_t i = start; i < start + 2205; ++i) {
    loud = std::max(loud, std::abs(int{sample(i)}));
    if (!first_fall && sample(i) < 0) first_fall = i;
  }
  EXPECT_GT(loud, 4000);
  EXPECT_NEAR(static_cast<double>(first_fall - start) / 44.1, 1000.0 / (2 * 61.0), 1.5);
}

TEST(HeadlessHost, APressIsSeenWhereItWasMade) {
  // A program that looks at the keyboard before the mouse, as the table does; the press may
  // land on either of its two polls, so the script is started at several offsets.
  for (int offset = 0; offset < 4; ++offset) {
    int pressed_at_x = -1;
    const std::string script = (offset ? "wait " + std::to_string(offset) + "\n" : "") +
                               "mouse 10 10\ndown left\nmouse 100 100\nwait 10\nup left\n";
    const Outcome r = run(script, [&](Machine& m) {
      while (!m.quit_requested()) {
        m.sync(PumpReason::kInputPoll);
        uint16_t code = 0;
        m.keyboard.peek(code);
        m.sync(PumpReason::kInputPoll);
        uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
        m.mouse.call(ax, bx, cx, dx, true);
        if ((bx & 1) && pressed_at_x < 0) pressed_at_x = cx;
      }
    });
    ASSERT_TRUE(r.finished) << r.error;
    EXPECT_EQ(pressed_at_x, 20) << "offset " << offset;
  }
}

}  // namespace
}  // namespace baize
