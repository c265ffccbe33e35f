// SPDX-License-Identifier: MIT
// The windowed hosts' pump rule (PumpPacer), which the desktop and the web host both pump by: a
// pump may sleep only when no input came in, nothing the program can see changed since the
// previous pump (the picture's memory and mode, the driver's arrow where it is shown, the ticks,
// the keys waiting), and it follows the previous pump's end by less than 5 ms.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "hosts/common/pump_pacing.h"
#include "machine/machine.h"

namespace baize {
namespace {

void show_arrow(Machine& m) {
  uint16_t ax = 1, bx = 0, cx = 0, dx = 0;  // show the cursor
  m.mouse.call(ax, bx, cx, dx, true);
}
void hide_arrow(Machine& m) {
  uint16_t ax = 2, bx = 0, cx = 0, dx = 0;  // hide the cursor
  m.mouse.call(ax, bx, cx, dx, true);
}

struct Case {
  const char* name;
  bool arrow_shown;                   // the driver's arrow shows at the first pump
  std::function<void(Machine&)> act;  // what happens between the two pumps
  bool news;                          // input events came in at the second pump
  uint64_t gap_us;                    // from the first pump's end to the second pump
  bool may_sleep;
};

void nothing(Machine&) {}

TEST(PumpPacer, SleepsOnlyWhenNothingIsNewAndThePumpFollowsTheLastClosely) {
  // The arrow starts at driver position (320, 100), screen pixel (160, 100).
  const Case cases[] = {
      {"nothing new, 1 ms later", true, nothing, false, 1000, true},
      {"nothing new, just under 5 ms later", true, nothing, false, 4999, true},
      {"nothing new, 5 ms later", true, nothing, false, 5000, false},
      {"nothing new, long after", true, nothing, false, 60000, false},
      {"an input event came in", true, nothing, true, 1000, false},
      {"video memory written", true, [](Machine& m) { m.video.write_ega_byte(0, 0xFF); }, false,
       1000, false},
      {"the mode set", true, [](Machine& m) { m.video.set_mode(kModeCga320); }, false, 1000, false},
      {"the arrow hidden", true, hide_arrow, false, 1000, false},
      {"the arrow shown", false, show_arrow, false, 1000, false},
      {"the shown arrow moved across", true, [](Machine& m) { m.mouse.host_move(330, 100); }, false,
       1000, false},
      {"the shown arrow moved down", true, [](Machine& m) { m.mouse.host_move(320, 101); }, false,
       1000, false},
      // Driver x 321 is still screen pixel 160: the arrow shows where it did.
      {"the arrow moved within its screen pixel", true,
       [](Machine& m) { m.mouse.host_move(321, 100); }, false, 1000, true},
      {"the hidden arrow moved", false, [](Machine& m) { m.mouse.host_move(400, 150); }, false,
       1000, true},
      {"a tick delivered", true, [](Machine& m) { m.timer.deliver_until(Timer::tick_time_us(1)); },
       false, 1000, false},
      {"a key arrived in the buffer", true, [](Machine& m) { m.keyboard.push(0x1E61); }, false,
       1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    m.video.set_mode(kModeEga320);
    if (c.arrow_shown) show_arrow(m);
    PumpPacer pacer;
    const uint64_t first = 10000;
    EXPECT_FALSE(pacer.may_sleep(m, false, first));  // no pump ended before the first
    pacer.end_pump(first + 200);
    c.act(m);
    EXPECT_EQ(pacer.may_sleep(m, c.news, first + 200 + c.gap_us), c.may_sleep);
  }
}

TEST(PumpPacer, AKeyTheProgramTookGetsItAPassBeforeTheHostSleeps) {
  Machine m;
  m.video.set_mode(kModeEga320);
  m.keyboard.push(0x1E61);
  PumpPacer pacer;
  pacer.may_sleep(m, true, 1000);
  pacer.end_pump(1100);
  uint16_t code = 0;
  ASSERT_TRUE(m.keyboard.pop(code));
  EXPECT_FALSE(pacer.may_sleep(m, false, 2000));
}

TEST(PumpPacer, TheNextPumpAfterAChangeSleepsWhenNothingMoreChanged) {
  Machine m;
  m.video.set_mode(kModeEga320);
  PumpPacer pacer;
  pacer.may_sleep(m, false, 1000);
  pacer.end_pump(1100);
  m.timer.deliver_until(Timer::tick_time_us(1));
  EXPECT_FALSE(pacer.may_sleep(m, false, 2000));  // the tick is new
  pacer.end_pump(2100);
  EXPECT_TRUE(pacer.may_sleep(m, false, 3000));  // the program had its pass
  pacer.end_pump(3100);
  // The gap counts from the latest end, not the first.
  EXPECT_TRUE(pacer.may_sleep(m, false, 3100 + 4999));
}

}  // namespace
}  // namespace baize
