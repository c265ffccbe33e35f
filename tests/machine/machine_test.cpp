// SPDX-License-Identifier: MIT
#include "machine/machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace baize {
namespace {

// Drives the machine's devices one by one and checks what a program would read from them: timer
// ticks, time of day, mouse, speaker, files on mapped drives, quitting and saving. Most tests that
// need time attach a host whose clock they move by hand, then make a machine call, because ticks,
// quit requests and saves take effect at machine calls and not in between. Hooks and save handlers
// are plain functions, so they count in globals that a test sets to 0 before it starts.
TEST(Timer, TicksAtTheTimerRate) {
  // 1,193,182 / 65,536 Hz: 18 ticks in the first second, 18,206 in 1,000 s.
  EXPECT_EQ(Timer::ticks_at(0), 0u);
  EXPECT_EQ(Timer::ticks_at(1'000'000), 18u);
  EXPECT_EQ(Timer::ticks_at(1'000'000'000), 18206u);
  for (uint64_t n : {1u, 2u, 174u, 100000u}) {
    // tick_time_us gives the first microsecond at which tick n has come, so it must round up: a
    // tick lasts about 54,925.4 us, tick 1 comes at 54,926, and one microsecond earlier the count
    // is still 0.
    const uint64_t t = Timer::tick_time_us(n);
    EXPECT_EQ(Timer::ticks_at(t), n);
    EXPECT_EQ(Timer::ticks_at(t - 1), n - 1);
  }
}

int g_hook_calls = 0;
void counting_hook() {
  ++g_hook_calls;
}

TEST(Timer, HookRunsOncePerTickAtMachineCalls) {
  Machine m;
  SteppingHost host(0);
  m.attach_host(&host);
  g_hook_calls = 0;
  m.timer.set_user_vector(&counting_hook);
  // Five ticks fall due at once; the single idle call below must run the hook five times, not
  // once.
  host.advance_us(Timer::tick_time_us(5));
  EXPECT_EQ(g_hook_calls, 0);  // nothing arrives between machine calls
  m.idle();
  EXPECT_EQ(g_hook_calls, 5);
  m.idle();
  EXPECT_EQ(g_hook_calls, 5);
  m.timer.set_user_vector(nullptr);
  // Moves the clock from tick 5 on to tick 10, since the host takes a step and not a time.
  host.advance_us(Timer::tick_time_us(10) - Timer::tick_time_us(5));
  m.idle();
  EXPECT_EQ(g_hook_calls, 5);  // the default vector took these
  EXPECT_EQ(m.timer.ticks(), 10u);
}

TEST(DosClock, TimeOfDayStepsWithTicks) {
  // One tick is about 5.49 hundredths.
  EXPECT_EQ(Dos::ticks_to_time(0).hundredths, 0);
  // Hundredths are cut, not rounded: 5.49 gives 5, 10.98 gives 10 and 16.47 gives 16.
  EXPECT_EQ(Dos::ticks_to_time(1).hundredths, 5);
  EXPECT_EQ(Dos::ticks_to_time(2).hundredths, 10);
  EXPECT_EQ(Dos::ticks_to_time(3).hundredths, 16);
  const DosTime noon{12, 0, 0, 0};
  // The way to ticks must round up. Rounded down, a time set between two ticks would read back
  // earlier than it was set, and 12:00:00 could show as 11:59:59.
  const DosTime back = Dos::ticks_to_time(Dos::time_to_ticks(noon));
  EXPECT_EQ(back.hours, 12);  // the time set reads back as set
  EXPECT_EQ(back.minutes, 0);
  EXPECT_EQ(back.seconds, 0);
  EXPECT_LT(back.hundredths, 6);  // within the tick that holds it
  const DosTime odd{7, 13, 29, 41};
  const DosTime odd_back = Dos::ticks_to_time(Dos::time_to_ticks(odd));
  EXPECT_EQ(odd_back.seconds, 29);
  EXPECT_GE(odd_back.hundredths, 41);
  EXPECT_LT(odd_back.hundredths, 41 + 6);
  // 0x1800B0 is the number of ticks in a DOS day, so one less is the last tick before midnight.
  const DosTime late = Dos::ticks_to_time(0x1800B0 - 1);
  EXPECT_EQ(late.hours, 23);
  EXPECT_EQ(late.minutes, 59);

  Machine m;
  SteppingHost host(0);
  m.attach_host(&host);
  m.dos.set_start_time(DosTime{10, 30, 0, 0});
  const DosTime start = m.dos.time_of_day();
  host.advance_us(Timer::tick_time_us(182));  // about ten seconds
  m.idle();
  const DosTime later = m.dos.time_of_day();
  // Hours can be left out, as 10:30 plus ten seconds stays within the hour. 182 ticks are about
  // 999.6 hundredths, and the margin of 6 allows for one tick of rounding.
  const int d = (later.minutes * 60 + later.seconds) * 100 + later.hundredths -
                ((start.minutes * 60 + start.seconds) * 100 + start.hundredths);
  EXPECT_NEAR(d, 1000, 6);
}

// The value in ax picks the driver function: 0 resets, 1 shows, 2 hides, 3 reads and 4 sets the
// position. The registers are passed by reference and may come back changed, so ax is set again
// before each call.
TEST(Mouse, HideCounterAndPosition) {
  MouseDriver mouse;
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  mouse.call(ax, bx, cx, dx, true);
  EXPECT_EQ(ax, 0xFFFF);
  EXPECT_FALSE(mouse.cursor_shown());
  ax = 1;
  mouse.call(ax, bx, cx, dx, true);
  EXPECT_TRUE(mouse.cursor_shown());
  // The cursor shows when the counter is 0, and a second show leaves it there. If shows added up,
  // the one hide below would not be enough to hide the cursor.
  ax = 1;
  mouse.call(ax, bx, cx, dx, true);  // not below 0
  ax = 2;
  mouse.call(ax, bx, cx, dx, true);
  EXPECT_FALSE(mouse.cursor_shown());
  ax = 1;
  mouse.call(ax, bx, cx, dx, true);
  EXPECT_TRUE(mouse.cursor_shown());

  // 701 is held to the right edge at 639 and then made even, 638. 0xFFFF counts as -1, not 65,535,
  // and so ends at the top edge.
  ax = 4, cx = 701, dx = 0xFFFF;  // clamped; x kept even in mode 0x0D
  mouse.call(ax, bx, cx, dx, true);
  EXPECT_EQ(mouse.x(), 638);
  EXPECT_EQ(mouse.y(), 0);
  // The host may give an odd x; the program reads 123 as 122.
  mouse.host_move(123, 50);
  mouse.host_buttons(3);
  ax = 3;
  mouse.call(ax, bx, cx, dx, true);
  EXPECT_EQ(bx, 3);
  EXPECT_EQ(cx, 122);
  EXPECT_EQ(dx, 50);

  mouse.set_installed(false);
  EXPECT_EQ(mouse.interrupt_vector(), 0u);
  ax = 0;
  mouse.call(ax, bx, cx, dx, true);
  EXPECT_EQ(ax, 0);  // no driver: the call does nothing
}

TEST(Speaker, RecordsChangesWithTheirTimes) {
  Speaker s;
  // The divisor goes through one port in two halves, low byte first: 0xA8 is 168 and 0x04 is 4 *
  // 256 = 1024, together 1192.
  s.out(0x43, 0xB6, 0);
  s.out(0x42, 0xA8, 0);
  s.out(0x42, 0x04, 0);  // 0x04A8 = 1192
  EXPECT_EQ(s.divisor(), 1192);
  EXPECT_TRUE(s.take_changes().empty());  // silent until the gate opens
  // Port 0x61 is read first and only its two low bits are changed, so the others keep their
  // values. Both set starts the sound, both cleared ends it.
  s.out(0x61, static_cast<uint8_t>(s.in(0x61) | 3), 1000);
  s.out(0x61, static_cast<uint8_t>(s.in(0x61) & ~3), 2500);
  const auto changes = s.take_changes();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_TRUE(changes[0].sounding);
  EXPECT_EQ(changes[0].t_us, 1000u);
  EXPECT_EQ(changes[0].divisor, 1192);
  EXPECT_FALSE(changes[1].sounding);
  EXPECT_EQ(changes[1].t_us, 2500u);
  // 1,193,182 / 1192 is about 1000.99 Hz.
  EXPECT_NEAR(s.frequency_hz(), 1001.0, 0.1);
}

// Gives each test a fresh machine and an empty directory tree, with a as drive 1 and c as drive 3.
// Drive 2 stays unmapped, and the tests rely on that and on C being current at the start.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("baize-dos-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that was cut short may have left under the same name.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "a");
    std::filesystem::create_directories(dir_ / "c");
    m_.dos.map_drive(1, dir_ / "a");
    m_.dos.map_drive(3, dir_ / "c");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void write(const std::filesystem::path& p, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the next line of a test reads it.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::filesystem::path dir_;
  Machine m_;
};

TEST_F(DosFiles, NamesMatchWithoutCase) {
  write(dir_ / "c" / "Scores", "abc");
  EXPECT_TRUE(m_.dos.exists("SCORES"));
  EXPECT_TRUE(m_.dos.exists("scores"));
  EXPECT_FALSE(m_.dos.exists("A:SCORES"));
  const int h = m_.dos.open_read("sCoReS");
  ASSERT_GE(h, 0);
  char buf[8] = {};
  // From offset 1 only two of the three bytes are left, so the read of 8 gives 2 and is no error.
  EXPECT_EQ(m_.dos.seek(h, 1, Dos::Whence::kSet), 1);
  EXPECT_EQ(m_.dos.read(h, buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "bc");
  EXPECT_EQ(m_.dos.close(h), 0);
  // A handle that is already closed gives -1.
  EXPECT_EQ(m_.dos.close(h), -1);
}

TEST_F(DosFiles, DrivesAndCurrentDrive) {
  write(dir_ / "a" / "TITLE.EXE", "x");
  // A bare name is looked up on the current drive alone; the file on A is found only after the
  // switch.
  EXPECT_FALSE(m_.dos.exists("TITLE.EXE"));
  m_.dos.set_current_drive(1);
  EXPECT_EQ(m_.dos.current_drive(), 1);
  EXPECT_TRUE(m_.dos.exists("TITLE.EXE"));
  m_.dos.set_current_drive(2);  // B: is not mapped: stays on A:
  EXPECT_EQ(m_.dos.current_drive(), 1);
}

TEST_F(DosFiles, NamesCannotLeaveTheirDrive) {
  // The file lies one level above both drives, where "../secret" would reach it if parent names
  // were followed.
  write(dir_ / "secret", "x");
  for (const char* bad : {"../secret", "..", "a/b", "..\\secret", "", "Q:FILE"}) {
    EXPECT_FALSE(m_.dos.resolve(bad).has_value()) << bad;
    EXPECT_EQ(m_.dos.open_read(bad), -1) << bad;
  }
}

TEST_F(DosFiles, ReplaceFileSwapsTheWholeContent) {
  write(dir_ / "c" / "SCORES", std::string(300, 'x'));
  // The new content is shorter than the old 300 bytes, so any tail left from the old file would
  // show in the size.
  ASSERT_TRUE(m_.dos.replace_file("SCORES", std::vector<uint8_t>(198, 7)));
  auto bytes = m_.dos.read_file("SCORES");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 198u);
  EXPECT_EQ((*bytes)[197], 7);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "c" / "SCORES.tmp"));
}

TEST(Machine, QuitUnwindsOnlyWhenAsked) {
  Machine m;
  SteppingHost host;
  m.attach_host(&host);
  // The request stays pending through the first idle call, and the same request throws once
  // unwinding is on.
  m.request_quit();
  EXPECT_NO_THROW(m.idle());
  m.set_quit_unwinds(true);
  EXPECT_THROW(m.idle(), QuitRequest);
}

}  // namespace
}  // namespace baize

namespace baize {
namespace {

int g_saves = 0;
void counting_save() {
  ++g_saves;
}

// A host that wants every settled stretch saved (the web page) turns it on: the end of a held
// stretch asks for a save, answered at the next machine call, once; nested holds count as one
// stretch. Off (the desktop), nothing is saved.
TEST(SaveAfterHold, TheEndOfAHeldStretchIsSavedOnlyWhenAHostAsks) {
  struct Case {
    bool on;
    int saves;
  };
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    Machine m;
    SteppingHost host(0);
    m.attach_host(&host);
    m.set_save_handler(&counting_save);
    m.set_save_after_hold(c.on);
    g_saves = 0;
    m.hold_saves(true);
    m.idle();
    // Holds do not add up: the single release below ends both.
    m.hold_saves(true);  // a hold inside the hold
    m.idle();
    EXPECT_EQ(g_saves, 0) << "saved while held";
    m.hold_saves(false);
    // The first call answers the request, and the second shows that it was used up.
    m.idle();
    m.idle();
    EXPECT_EQ(g_saves, c.saves) << "on=" << c.on;
    m.hold_saves(false);  // not held: no new stretch ends
    m.idle();
    EXPECT_EQ(g_saves, c.saves) << "on=" << c.on;
    m.set_save_handler(nullptr);
    // The host is declared after the machine and so destroyed before it; detaching leaves the
    // machine no pointer to it.
    m.attach_host(nullptr);
  }
}

}  // namespace
}  // namespace baize
