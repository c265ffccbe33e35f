// SPDX-License-Identifier: MIT
#include "presentation/sound.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "machine/machine.h"

namespace baize {
namespace {

// Machine time moves 1 ms at every pump; a wait that never ends is cut off by a quit request
// instead of hanging the test.
class CappedHost : public SteppingHost {
 public:
  CappedHost() : SteppingHost(1000) {}
  void pump(PumpReason r) override {
    SteppingHost::pump(r);
    if (++pumps > 1'000'000) machine().request_quit();
  }
  uint64_t pumps = 0;
};

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.attach_host(&host_);
    install_machine(&machine_);
    machine_.dos.set_start_time(DosTime{12, 0, 0, 0});
    start_elapsed_clock();
    machine_.speaker.take_changes();
  }
  void TearDown() override { install_machine(nullptr); }

  // Moves machine time on by whole ticks, delivering them.
  void advance_ticks(int n) {
    host_.advance_us(Timer::tick_time_us(machine_.timer.ticks() + n) - host_.now_us());
    machine_.sync(PumpReason::kIdle);
  }

  CappedHost host_;
  Machine machine_;
};

TEST_F(SoundTest, ToneOnProgramsTheDivisorAndOpensTheGate) {
  struct Case {
    int16_t n;
    uint16_t divisor;
  };
  for (const Case c :
       {Case{999, 1193}, Case{60, 19560}, Case{0, 0x34DC}, Case{30, 38489}, Case{-1, 0}}) {
    machine_.speaker.out(0x61, 0x30, host_.now_us());  // other bits of the port stay as they are
    tone_on(c.n);
    EXPECT_EQ(machine_.speaker.divisor(), c.divisor) << "n = " << c.n;
    EXPECT_EQ(machine_.speaker.in(0x61), 0x33);
    EXPECT_TRUE(machine_.speaker.sounding());
    tone_off();
    EXPECT_EQ(machine_.speaker.in(0x61), 0x30);
    EXPECT_FALSE(machine_.speaker.sounding());
    EXPECT_EQ(machine_.speaker.divisor(), c.divisor);  // the timer keeps its divisor
  }
}

// Runs beep and returns the machine times at which the tone started and stopped.
void beep_and_time(Speaker& speaker, uint64_t& on, uint64_t& off) {
  speaker.take_changes();
  beep();
  const auto changes = speaker.take_changes();
  ASSERT_GE(changes.size(), 2u);
  // The gate opens first, then the divisor is written: both at the same moment.
  EXPECT_TRUE(changes.front().sounding);
  EXPECT_EQ(changes[changes.size() - 2].divisor, 19560);
  EXPECT_EQ(changes[changes.size() - 2].t_us, changes.front().t_us);
  EXPECT_FALSE(changes.back().sounding);
  on = changes.front().t_us;
  off = changes.back().t_us;
}

TEST_F(SoundTest, BeepLastsOneTick) {
  // From the start of a tick and from the middle of one: the click ends at the next tick.
  for (const uint64_t into_tick_us : {uint64_t{0}, uint64_t{30'000}}) {
    advance_ticks(1);
    host_.advance_us(into_tick_us);
    uint64_t on = 0, off = 0;
    beep_and_time(machine_.speaker, on, off);
    EXPECT_EQ(Timer::ticks_at(off), Timer::ticks_at(on) + 1) << into_tick_us;
    EXPECT_FALSE(machine_.quit_requested());
  }
}

TEST_F(SoundTest, BeepEndsAfterOneTickAcrossTheSixteenBitWrap) {
  // Find the last tick whose clock value is below 32,768, so that the next one wraps the low
  // 16 bits to negative values, and start the click in the middle of it.
  const uint32_t base = Dos::time_to_ticks(DosTime{12, 0, 0, 0});
  auto day_ms = [](const DosTime& t) {
    return ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 1000 + t.hundredths * 10;
  };
  auto clock_at = [&](uint32_t n) {
    return day_ms(Dos::ticks_to_time(base + n)) - day_ms(Dos::ticks_to_time(base));
  };
  uint32_t n = 0;
  while (clock_at(n + 1) < 32768) ++n;
  advance_ticks(static_cast<int>(n - machine_.timer.ticks()));
  host_.advance_us(20'000);
  ASSERT_EQ(elapsed_ms(), clock_at(n));
  uint64_t on = 0, off = 0;
  beep_and_time(machine_.speaker, on, off);
  EXPECT_EQ(elapsed_ms(), clock_at(n + 1));
  EXPECT_LT(static_cast<int16_t>(elapsed_ms() & 0xFFFF), 0);  // the wrap happened during the click
  EXPECT_EQ(Timer::ticks_at(off), Timer::ticks_at(on) + 1);
  EXPECT_FALSE(machine_.quit_requested());
}

TEST_F(SoundTest, ElapsedClockCountsTenthsOfTicksInMilliseconds) {
  EXPECT_EQ(elapsed_ms(), 0);
  advance_ticks(1);
  const int32_t one = elapsed_ms();
  EXPECT_TRUE(one == 50 || one == 60) << one;
  advance_ticks(182);  // about 10 s
  const int32_t later = elapsed_ms();
  EXPECT_EQ(later % 10, 0);
  EXPECT_NEAR(later, 10'050, 60);
}

TEST_F(SoundTest, ElapsedClockRunsOnPastMidnight) {
  machine_.dos.set_start_time(DosTime{23, 59, 59, 0});
  start_elapsed_clock();
  advance_ticks(37);  // about 2 s: the time of day is now just past midnight
  const DosTime t = machine_.dos.time_of_day();
  ASSERT_EQ(t.hours, 0);
  // The DOS clock's day of 0x1800B0 ticks ends a little after 23:59:59.79, so the count gains
  // up to a fifth of a second at midnight, but it stays about 2 s.
  EXPECT_NEAR(elapsed_ms(), 2030, 250);
}

TEST_F(SoundTest, WaitEndsOnceTheDifferenceIsReached) {
  const int32_t start = elapsed_ms();
  wait_ms16(1000);
  const int32_t end = elapsed_ms();
  EXPECT_GE(end - start, 1000);
  EXPECT_LT(end - start, 1000 + 60);
}

TEST_F(SoundTest, BusyDelayTakesTenMicrosecondsAPass) {
  const uint64_t t0 = host_.now_us();
  busy_delay(0);
  busy_delay(-3);
  EXPECT_EQ(host_.now_us(), t0);  // returned at once, without a single machine call
  busy_delay(10);                 // 10,000 passes
  const uint64_t spent = host_.now_us() - t0;
  EXPECT_GE(spent, 100'000u);
  EXPECT_LT(spent, 110'000u);
}

}  // namespace
}  // namespace baize
