// SPDX-License-Identifier: MIT
// The web page's host, compiled natively with the page's side replaced by a recording fake:
// time, the quick-click rule, keys and buttons let go on blur, the pointer after a program
// move, save requests, the player's file synced after a write, and the sound in chunks.
#include "hosts/web/web_host.cpp"  // the host's own code, against the fake page below

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "machine/machine.h"

namespace {

struct FakePage {
  double now_ms = 1000.0;  // page time when the host starts
  std::deque<std::array<int32_t, 4>> events;
  std::vector<double> waits;
  int presents = 0;
  int syncs = 0;
  std::vector<double> chunk_starts_us;
  std::vector<double> chunk_posted_after_us;  // from each chunk's start to the machine time posted
  std::vector<int16_t> samples;
  bool pointer_hidden = false;
  std::vector<int> screens;  // what the host told the page the program shows
  std::vector<int> hints;    // the screens at which it asked for the first visit's help hint
  int canvas_w = 960, canvas_h = 720;
  int drive_waits = 0;                // looks at the drive that find it not yet read
  std::function<void()> on_drive_in;  // what the page writes onto the drive as it reads it
  std::vector<int> presents_at_drive_looks;
};
FakePage page;

}  // namespace

extern "C" {
int baize_web_page() {
  return 1;
}
double baize_web_now_ms() {
  return page.now_ms;
}
int baize_web_take_events(int32_t* out, int max) {
  int n = 0;
  for (; n < max && !page.events.empty(); ++n) {
    for (int k = 0; k < 4; ++k) out[4 * n + k] = page.events.front()[k];
    page.events.pop_front();
  }
  return n;
}
void baize_web_wait(double timeout_ms) {
  page.waits.push_back(timeout_ms);
  page.now_ms += timeout_ms;
}
void baize_web_present(const uint8_t*, int, int, int, int, int, int, int, int) {
  ++page.presents;
}
void baize_web_pointer_hidden(int hidden) {
  page.pointer_hidden = hidden != 0;
}
void baize_web_audio(const int16_t* s, int n, double start_us, double now_us) {
  page.chunk_posted_after_us.push_back(now_us - start_us);
  page.chunk_starts_us.push_back(start_us);
  page.samples.insert(page.samples.end(), s, s + n);
}
void baize_web_sync_storage() {
  ++page.syncs;
}
int baize_web_drive_ready() {
  page.presents_at_drive_looks.push_back(page.presents);
  if (page.drive_waits > 0) {
    if (--page.drive_waits == 0 && page.on_drive_in) page.on_drive_in();
    return 0;
  }
  return 1;
}
void baize_web_program_ended(int) {}
void baize_web_context(int screen, int first_visit) {
  page.screens.push_back(screen);
  if (first_visit) page.hints.push_back(screen);
}
// A 960 x 720 canvas unless a test says otherwise: the 320 x 200 screen at 3 x 3.6, so device
// pixel x maps to x / 3.
int baize_web_canvas_width() {
  return page.canvas_w;
}
int baize_web_canvas_height() {
  return page.canvas_h;
}
}

namespace baize {
namespace {

class WebHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page = FakePage{};
    dir_ = std::filesystem::temp_directory_path() /
           ("baize-webhost-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    install_machine(&m_);
    m_.dos.map_drive(3, dir_);
    options_.drives.emplace_back(3, dir_.string());
    host_ = make_web_host(m_, options_, "Baize");
    std::string error;
    ASSERT_TRUE(host_->start(error)) << error;
    m_.attach_host(host_.get());
  }
  void TearDown() override {
    m_.attach_host(nullptr);
    host_.reset();
    install_machine(nullptr);
    std::filesystem::remove_all(dir_);
  }
  void send(int32_t kind, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
    page.events.push_back({kind, a, b, c});
  }
  void pump() { m_.sync(PumpReason::kInputPoll); }
  void read_mouse() {
    uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
    m_.mouse.call(ax, bx, cx, dx, false);
  }

  Machine m_;
  HostOptions options_;
  std::unique_ptr<RunHost> host_;
  std::filesystem::path dir_;
};

TEST_F(WebHostTest, MachineTimeStartsWithTheHostAndNeverGoesBack) {
  EXPECT_EQ(host_->now_us(), 0u);
  page.now_ms += 12.5;
  EXPECT_EQ(host_->now_us(), 12500u);
  page.now_ms -= 5;  // a page clock that stepped back
  EXPECT_EQ(host_->now_us(), 12500u);
}

TEST_F(WebHostTest, AClickReleasedBeforeTheProgramLookedStaysDownUntilItHas) {
  send(4, 1, 300 * 16, 360 * 16);  // left down
  send(5, 1, 300 * 16, 360 * 16);  // and up, both before the program read the mouse
  pump();
  EXPECT_EQ(m_.mouse.buttons(), 1);
  read_mouse();
  pump();
  EXPECT_EQ(m_.mouse.buttons(), 0);
  // A release after the program saw the press goes through at once.
  send(4, 2, 0, 0);
  pump();
  read_mouse();
  send(5, 2, 0, 0);
  pump();
  EXPECT_EQ(m_.mouse.buttons(), 0);
}

TEST_F(WebHostTest, LosingFocusLetsGoOfHeldKeysAndButtons) {
  send(1, pc_scan::kLeftShift);
  send(1, pc_scan::kCtrl);
  send(4, 1, 0, 0);
  pump();
  read_mouse();
  ASSERT_EQ(m_.keyboard.flags() & (Keyboard::kFlagLeftShift | Keyboard::kFlagCtrl),
            Keyboard::kFlagLeftShift | Keyboard::kFlagCtrl);
  send(6);
  pump();
  EXPECT_EQ(m_.keyboard.flags() & (Keyboard::kFlagLeftShift | Keyboard::kFlagCtrl), 0);
  EXPECT_EQ(m_.mouse.buttons(), 0);
}

TEST_F(WebHostTest, PointerPositionsMapThroughTheLayoutAndFollowAProgramMove) {
  // Canvas pixel (x, y) in sixteenths; the screen is 3 device pixels a pixel across and 3.6 down.
  send(3, (3 * 100 + 1) * 16, 36 * 50 / 10 * 16 + 8);
  pump();
  EXPECT_EQ(m_.mouse.x(), 200);  // driver units: twice the screen's x
  EXPECT_EQ(m_.mouse.y(), 50);
  // The program puts the pointer at (20, 30); the page's pointer then moves it by its motion.
  uint16_t ax = 4, bx = 0, cx = 40, dx = 30;
  m_.mouse.call(ax, bx, cx, dx, false);
  pump();
  send(3, (3 * 110 + 1) * 16, 36 * 60 / 10 * 16 + 8);  // 10 right and 10 down from before
  pump();
  EXPECT_EQ(m_.mouse.x(), 60);
  EXPECT_EQ(m_.mouse.y(), 40);
  // Once the pointer has left the canvas, positions are the page's own again.
  send(11);
  send(3, (3 * 100 + 1) * 16, 36 * 50 / 10 * 16 + 8);
  pump();
  EXPECT_EQ(m_.mouse.x(), 200);
  EXPECT_EQ(m_.mouse.y(), 50);
}

TEST_F(WebHostTest, TheFirstFrameIsShownBeforeTheDriveIsInAndTheDriveIsReadOnlyAfter) {
  m_.attach_host(nullptr);
  host_.reset();
  page = FakePage{};
  page.drive_waits = 2;
  // The player's SCORES comes in with the drive, while the host waits.
  page.on_drive_in = [this] {
    std::ofstream(dir_ / "SCORES", std::ios::binary) << std::string(198, '\0');
  };
  host_ = make_web_host(m_, options_, "Baize");
  std::string error;
  ASSERT_TRUE(host_->start(error)) << error;
  m_.attach_host(host_.get());
  // One frame, then three looks at the drive with a sleep between each.
  EXPECT_EQ(page.presents_at_drive_looks, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(page.waits, (std::vector<double>{1000, 1000}));
  // The SCORES that came in with the drive is the drive as it is, not a write of the program's:
  // nothing is synced back.
  page.now_ms += 30;
  pump();
  EXPECT_EQ(page.syncs, 0);
}

TEST_F(WebHostTest, TheHiddenPageAsksTheProgramToSaveAndSyncsWhatItWrote) {
  send(8);
  pump();  // the host asks; this machine has no save handler, so the request is dropped
  EXPECT_FALSE(m_.save_pending());
  const int before = page.syncs;
  pump();
  EXPECT_GT(page.syncs, before);  // synced at once after a save, written or not

  // A SCORES write between pumps is synced within the host's check interval.
  const int quiet = page.syncs;
  page.now_ms += 30;
  pump();
  EXPECT_EQ(page.syncs, quiet);  // nothing written: nothing synced
  std::ofstream(dir_ / "SCORES", std::ios::binary) << std::string(198, '\0');
  page.now_ms += 30;
  pump();
  EXPECT_EQ(page.syncs, quiet + 1);
}

TEST_F(WebHostTest, WhileASaveWaitsForTheTurnTheProgramRunsOnWithoutSleeping) {
  m_.hold_saves(true);  // a turn's result is drawn and not yet settled
  send(8);
  page.now_ms += 1;
  pump();
  for (int i = 0; i < 5; ++i) pump();  // the clock stands still, as in a hidden page
  ASSERT_TRUE(m_.save_pending());
  for (double w : page.waits) EXPECT_EQ(w, 0.0);
  EXPECT_FALSE(page.waits.empty());
  m_.hold_saves(false);
  pump();
  EXPECT_FALSE(m_.save_pending());
}

TEST_F(WebHostTest, SoundGoesOutInChunksBehindMachineTimeAndSilenceIsSkipped) {
  pump();
  page.now_ms += 100;  // before the page has audio the speaker's changes are dropped
  m_.speaker.out(0x43, 0xB6, host_->now_us());
  m_.speaker.out(0x42, 0xA9, host_->now_us());  // 1193182 / 1193 = 1 kHz
  m_.speaker.out(0x42, 0x04, host_->now_us());
  m_.speaker.out(0x61, 3, host_->now_us());
  pump();
  EXPECT_TRUE(page.chunk_starts_us.empty());

  send(10);  // audio started, with the tone on
  pump();
  const uint64_t started = host_->now_us();
  page.now_ms += 100;
  pump();
  // 100 ms of machine time holds 34 whole chunks of 128 samples at 44.1 kHz, each posted with
  // the machine time it was posted at (100 ms after the first chunk's start).
  ASSERT_EQ(page.chunk_starts_us.size(), 34u);
  for (size_t i = 0; i < 34; ++i) {
    EXPECT_NEAR(page.chunk_starts_us[i], started + i * 128 * 1e6 / 44100, 1.0);
    EXPECT_NEAR(page.chunk_posted_after_us[i], 100000 - i * 128 * 1e6 / 44100, 1.0);
  }
  int16_t peak = 0;
  for (int16_t v : page.samples) peak = std::max<int16_t>(peak, v);
  EXPECT_GT(peak, 4000);  // the tone is there
  // The tone stops; once its tail has passed, nothing more is sent.
  m_.speaker.out(0x61, 0, host_->now_us());
  page.now_ms += 400;
  pump();
  const size_t after_tail = page.chunk_starts_us.size();
  page.now_ms += 500;
  pump();
  EXPECT_EQ(page.chunk_starts_us.size(), after_tail);
}

void count_tick() {}

// Two pumps 1 ms apart with nothing new make the host sleep once. While ticks can change what
// the program does it sleeps to the next tick (54.9 ms after the start); otherwise until the
// next page event, or 2 s at the most.
TEST_F(WebHostTest, AProgramThatOnlyPollsSleepsUntilTheNextTickOnlyWhileTicksMatter) {
  struct Case {
    const char* name;
    bool tick_hook;
    PumpReason first;
    double until_ms;  // page time the sleep ends, after the host's start at 1,000 ms
  };
  const Case cases[] = {
      {"only polling", false, PumpReason::kInputPoll, 1002.0 + 2000.0},
      {"a tick hook installed", true, PumpReason::kInputPoll, 1000.0 + 54.925},
      {"the clock read just now", false, PumpReason::kTimeRead, 1000.0 + 54.925},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.tick_hook) m_.timer.set_user_vector(&count_tick);
    page.now_ms += 1;
    m_.sync(c.first);
    page.now_ms += 1;
    pump();  // nothing new, 1 ms after the last: sleep
    ASSERT_EQ(page.waits.size(), 1u);
    EXPECT_GE(page.now_ms, c.until_ms);
    EXPECT_LT(page.now_ms, c.until_ms + 1.0);
    m_.timer.set_user_vector(nullptr);
  }
}

// The pump rule is the desktop's (PumpPacer): a key the program took out of the buffer since the
// last pump gets it a pass to act on the key before the host sleeps, as a new tick does.
TEST_F(WebHostTest, AKeyTheProgramTookGetsItAPassBeforeTheHostSleeps) {
  page.now_ms += 1;
  send(1, 0x1E);  // A
  pump();
  uint16_t code = 0;
  ASSERT_TRUE(m_.keyboard.pop(code));
  page.now_ms += 1;
  pump();  // nothing new from the page, 1 ms after the last, but the key was taken: no sleep
  EXPECT_TRUE(page.waits.empty());
  page.now_ms += 1;
  pump();  // the program had its pass: it sleeps to the next tick (input came in just now)
  ASSERT_EQ(page.waits.size(), 1u);
  EXPECT_GE(page.now_ms, 1000.0 + 54.925);
}

// --- Gamepads: the page's records (20 button, 21 axis, 22 pad gone) through hosts/common/pad_map

class WebHostPadTest : public WebHostTest {
 protected:
  void SetUp() override {
    WebHostTest::SetUp();
    page.now_ms += 1;  // the host sleeps only once a pump has ended after its start
  }
  std::vector<uint16_t> keys() {
    std::vector<uint16_t> out;
    for (uint16_t c = 0; m_.keyboard.pop(c);) out.push_back(c);
    return out;
  }
};

TEST_F(WebHostPadTest, AButtonIsTheKeyOfTheScreenShownAndTheDeviceIsNoted) {
  m_.context.screen = PlayScreen::kTable;
  send(20, 1, 1, 0);  // B, the standard layout's button 1
  send(20, 1, 0, 0);
  pump();
  EXPECT_EQ(keys(), std::vector<uint16_t>{0x5300});  // Del: the stack taken back
  EXPECT_EQ(m_.context.last_input, InputDevice::kGamepad);
  m_.context.screen = PlayScreen::kMenu;
  send(20, 1, 1, 0);
  send(20, 8, 1, 0);  // Back
  send(20, 3, 1, 0);  // Y
  pump();
  EXPECT_EQ(keys(), (std::vector<uint16_t>{0x011B, 0x011B, 0x1F13}));
  send(1, 0x30);  // a key of the keyboard
  pump();
  EXPECT_EQ(m_.context.last_input, InputDevice::kKeyboard);
}

TEST_F(WebHostPadTest, AHeldDpadRepeatsAndTheHostWakesForItUntilThePadIsGone) {
  m_.context.screen = PlayScreen::kTable;
  send(20, 15, 1, 0);  // D-pad right, held
  pump();
  const double start = page.now_ms;
  int presses = 0;
  // The program only polls; the host sleeps between, and wakes for each repeat by itself:
  // the press, then 300 ms later and every 120 ms: at 0, 300, 420, 540, 660, 780 and 900 ms.
  for (int guard = 0; page.now_ms < start + 1000 && guard < 100000; ++guard) {
    pump();
    for (uint16_t k : keys()) {
      EXPECT_EQ(k, 0x4D00);
      ++presses;
    }
  }
  EXPECT_EQ(presses, 7);
  send(22, 0, 0, 0);  // the pad was disconnected while held
  pump();
  const double gone = page.now_ms;
  for (int guard = 0; page.now_ms < gone + 1000 && guard < 100000; ++guard) pump();
  EXPECT_TRUE(keys().empty());
}

TEST_F(WebHostPadTest, TheRightStickMovesThePointerAtItsSpeed) {
  m_.mouse.host_move(100, 100);
  send(21, 2, 32767, 0);  // the right stick all the way right
  pump();
  const double start = page.now_ms;
  for (int guard = 0; page.now_ms < start + 500 && guard < 100000; ++guard) pump();
  send(21, 2, 0, 0);
  pump();
  // 200 pixels a second, 400 of the driver's columns: 200 columns in half a second.
  EXPECT_GE(m_.mouse.x(), 100 + 190);
  EXPECT_LE(m_.mouse.x(), 100 + 210);
  EXPECT_EQ(m_.mouse.y(), 100);
  const int stopped = m_.mouse.x();
  page.now_ms += 100;
  pump();
  EXPECT_EQ(m_.mouse.x(), stopped);
}

}  // namespace
}  // namespace baize

namespace baize {
namespace {

// The page's touch records: 12 down, 13 move, 14 up (pointer id, position times 16), 16 a page
// button's key (1 press or 2 release, then the scan code).
constexpr int32_t kDown = 12, kUp = 14, kKey = 16;

TEST_F(WebHostTest, ATapThatPicksAChipUpKeepsItUntilTheNextTapPutsItDown) {
  send(kDown, 7, (3 * 100 + 1) * 16, 36 * 50 / 10 * 16 + 8);  // screen (100, 50)
  send(kUp, 7, (3 * 100 + 1) * 16, 36 * 50 / 10 * 16 + 8);
  pump();
  EXPECT_EQ(m_.mouse.buttons(), 1) << "the tap is a press where it went down";
  EXPECT_EQ(m_.mouse.x() / 2, 100);
  EXPECT_EQ(m_.mouse.y(), 50);
  read_mouse();                    // the program sees the press ...
  m_.context.chip_carried = true;  // ... and picks a chip up
  read_mouse();
  pump();
  EXPECT_EQ(m_.mouse.buttons(), 1) << "the chip stays in hand after the finger lifted";
  read_mouse();
  pump();
  EXPECT_EQ(m_.mouse.buttons(), 1);
  send(kDown, 8, (3 * 200 + 1) * 16, 36 * 100 / 10 * 16 + 8);  // screen (200, 100)
  send(kUp, 8, (3 * 200 + 1) * 16, 36 * 100 / 10 * 16 + 8);
  pump();
  EXPECT_EQ(m_.mouse.buttons(), 0) << "the second tap lets go";
  EXPECT_EQ(m_.mouse.x() / 2, 200);
  EXPECT_EQ(m_.mouse.y(), 100);
  EXPECT_EQ(m_.context.last_input, InputDevice::kTouch);
}

TEST_F(WebHostTest, ATapThatPicksNothingUpIsAClickLetGoOnceTheProgramLookedTwice) {
  send(kDown, 1, 301 * 16, 100 * 16);
  send(kUp, 1, 301 * 16, 100 * 16);
  pump();
  read_mouse();
  pump();
  EXPECT_EQ(m_.mouse.buttons(), 1);
  read_mouse();
  pump();
  EXPECT_EQ(m_.mouse.buttons(), 0);
}

TEST_F(WebHostTest, ALongPressIsTheRightButtonAfterHalfASecondThoughNoEventComes) {
  const double t0 = page.now_ms;
  send(kDown, 1, 301 * 16, 100 * 16);
  // The program only polls: the host sleeps, and wakes for the long press.
  for (int i = 0; i < 50 && m_.mouse.buttons() == 0; ++i) {
    read_mouse();
    page.now_ms += 1;
    pump();
  }
  EXPECT_EQ(m_.mouse.buttons(), 2);
  EXPECT_GE(page.now_ms - t0, 500.0);
  EXPECT_LT(page.now_ms - t0, 560.0) << "woken for it, not at the next long sleep";
}

TEST_F(WebHostTest, TheArrowIsLeftOutWhileTheInputIsTouchAndTheMouseBringsItBack) {
  m_.video.set_mode(kModeEga320);           // a graphics screen ...
  uint16_t ax = 1, bx = 0, cx = 0, dx = 0;  // ... with the program's arrow shown
  m_.mouse.call(ax, bx, cx, dx, true);
  pump();
  page.now_ms += 100;
  pump();
  EXPECT_TRUE(g_arrow_drawn) << "the arrow before any touch";
  send(kDown, 1, 301 * 16, 100 * 16);
  pump();
  page.now_ms += 100;
  pump();
  EXPECT_FALSE(g_arrow_drawn);
  send(3, 302 * 16, 100 * 16);  // the mouse moves
  pump();
  page.now_ms += 100;
  pump();
  EXPECT_TRUE(g_arrow_drawn);
  EXPECT_EQ(m_.context.last_input, InputDevice::kMouse);
}

TEST_F(WebHostTest, APageButtonSendsItsKeyAndTellsNoKeyboard) {
  send(kDown, 1, 301 * 16, 100 * 16);
  send(kKey, 1, pc_scan::kCtrl);
  send(kKey, 1, 0x1F);  // S
  send(kKey, 2, 0x1F);
  send(kKey, 2, pc_scan::kCtrl);
  pump();
  uint16_t code = 0;
  ASSERT_TRUE(m_.keyboard.peek(code));
  EXPECT_EQ(code, 0x1F13);  // Ctrl+S: scan 0x1F, character 0x13
  EXPECT_EQ(m_.context.last_input, InputDevice::kTouch);
}

TEST_F(WebHostTest, ThePageIsToldWhichScreenTheProgramShows) {
  m_.context.screen = PlayScreen::kMenuText;
  pump();
  m_.context.screen = PlayScreen::kMenu;
  pump();
  pump();
  ASSERT_GE(page.screens.size(), 2u);
  EXPECT_EQ(page.screens[page.screens.size() - 2], 2);
  EXPECT_EQ(page.screens.back(), 1);
}

TEST_F(WebHostTest, AFirstVisitAsksThePageForItsHintOnceTheTableIsUp) {
  m_.port.help_hint = true;
  m_.context.screen = PlayScreen::kMenu;
  pump();
  EXPECT_TRUE(page.hints.empty());  // not at the menu
  m_.context.screen = PlayScreen::kTable;
  pump();
  m_.context.screen = PlayScreen::kBox;
  pump();
  m_.context.screen = PlayScreen::kTable;
  pump();
  EXPECT_EQ(page.hints, std::vector<int>{3});  // once, at the table (PlayScreen::kTable)
  EXPECT_FALSE(m_.port.help_hint);
}

TEST_F(WebHostTest, ThePictureFillsAPhonesCanvasAsFarAs4By3Allows) {
  // A portrait phone's canvas, 1170 x 2532 device pixels: the picture 1170 wide (a whole
  // multiple would be 960, from x 105), 877 high from y 827.
  page.canvas_w = 1170;
  page.canvas_h = 2532;
  send(9, 1170, 2532, 3000);
  send(3, 117 * 16, (827 + 438) * 16);
  pump();
  EXPECT_EQ(m_.mouse.x() / 2, 32);  // 117 * 320 / 1170
  EXPECT_EQ(m_.mouse.y(), 99);      // 438 * 200 / 877
}

}  // namespace
}  // namespace baize
