// SPDX-License-Identifier: MIT
// The desktop host under SDL's dummy video and audio drivers: no real window or sound device
// is ever opened, and the window's pixels can be read back from its software framebuffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_host_impl.h"

namespace baize {
namespace {

const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return true;
}();

// Saves an environment variable and puts it back.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    const char* v = std::getenv(name);
    had_ = v != nullptr;
    if (v) value_ = v;
  }
  ~EnvGuard() {
    if (had_) {
      setenv(name_, value_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string value_;
};

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDummyDrivers);
    install_machine(&m);
  }
  void TearDown() override {
    if (host) {
      std::string error;
      EXPECT_TRUE(host->finish(error)) << error;
    }
    install_machine(nullptr);
  }

  // A muted window in the EGA mode whose program has polled a while, with no event waiting.
  void open_polling_program() {
    HostOptions o;
    o.mute = true;
    open(o);
    m.video.set_mode(kModeEga320);
    for (int i = 0; i < 6; ++i) m.sync(PumpReason::kInputPoll);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void open(HostOptions o = {}) {
    if (o.scale == 0) o.scale = 1;
    host = std::make_unique<SdlHost>(m, o, "test");
    std::string error;
    ASSERT_TRUE(host->start(error)) << error;
    m.attach_host(host.get());
  }

  void push_key(SDL_Scancode sc, bool down, uint16_t mod = KMOD_NONE, bool repeat = false) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.windowID = SDL_GetWindowID(host->window());
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.repeat = repeat ? 1 : 0;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    ev.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }

  void push_motion(int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = SDL_GetWindowID(host->window());
    ev.motion.x = x;
    ev.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }

  void push_button(uint8_t button, bool down, int x, int y) {
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.windowID = SDL_GetWindowID(host->window());
    ev.button.button = button;
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.x = x;
    ev.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }

  // The program's read of the driver's buttons (function 3).
  uint16_t read_mouse() {
    uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
    m.mouse.call(ax, bx, cx, dx, true);
    return bx;
  }

  // The window's own pixels (the dummy driver's software framebuffer).
  uint32_t window_pixel(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(host->window());
    EXPECT_NE(s, nullptr);
    if (!s) return 0;
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    uint32_t p = 0;
    std::memcpy(&p, row + x * 4, 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  }

  // The whole window, as 0xRRGGBB pixels.
  std::vector<uint32_t> window_pixels() {
    SDL_Surface* s = SDL_GetWindowSurface(host->window());
    std::vector<uint32_t> out;
    if (!s) return out;
    for (int y = 0; y < s->h; ++y) {
      for (int x = 0; x < s->w; ++x) out.push_back(window_pixel(x, y));
    }
    return out;
  }

  void show_cursor_at(int x, int y) {
    uint16_t ax = 1, bx = 0, cx = 0, dx = 0;
    m.mouse.call(ax, bx, cx, dx, true);
    ax = 4;
    cx = static_cast<uint16_t>(x);
    dx = static_cast<uint16_t>(y);
    m.mouse.call(ax, bx, cx, dx, true);
  }

  Machine m;
  std::unique_ptr<SdlHost> host;
};

TEST_F(SdlHostTest, OpensAWindowOfTheChosenScaleAndShowsAFrame) {
  HostOptions o;
  o.scale = 2;
  open(o);
  int w = 0, h = 0;
  SDL_GetWindowSize(host->window(), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_GE(host->frames_presented(), 1u);
  EXPECT_EQ(host->layout().dest.h, 480);
}

// A first visit: the title says how to get the help once the table is up, not before, and
// once only; the picture is untouched.
TEST_F(SdlHostTest, AFirstVisitShowsTheHelpHintInTheTitleOnceTheTableIsUp) {
  open();
  const std::string title = SDL_GetWindowTitle(host->window());
  m.port.help_hint = true;
  m.context.screen = PlayScreen::kMenu;
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(host->window())), title);
  EXPECT_TRUE(m.port.help_hint);
  m.context.screen = PlayScreen::kTable;
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(host->window())), title + " - F1: how to play");
  EXPECT_FALSE(m.port.help_hint);
}

TEST_F(SdlHostTest, KeyEventsReachTheBiosBufferAsPcCodes) {
  open();
  push_key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
  push_key(SDL_SCANCODE_S, true, KMOD_LCTRL);
  push_key(SDL_SCANCODE_S, false, KMOD_LCTRL);
  push_key(SDL_SCANCODE_LCTRL, false);
  push_key(SDL_SCANCODE_B, true);
  push_key(SDL_SCANCODE_B, true, KMOD_NONE, true);  // typematic repeat
  push_key(SDL_SCANCODE_UP, true);
  m.sync(PumpReason::kInputPoll);
  uint16_t code = 0;
  ASSERT_TRUE(m.keyboard.pop(code));
  EXPECT_EQ(code, 0x1F13);
  ASSERT_TRUE(m.keyboard.pop(code));
  EXPECT_EQ(code, 0x3062);
  ASSERT_TRUE(m.keyboard.pop(code));
  EXPECT_EQ(code, 0x3062);
  ASSERT_TRUE(m.keyboard.pop(code));
  EXPECT_EQ(code, 0x4800);
  EXPECT_FALSE(m.keyboard.pop(code));
  EXPECT_EQ(m.keyboard.flags() & Keyboard::kFlagCtrl, 0);
}

TEST_F(SdlHostTest, HeldLockKeyTogglesOnce) {
  open();
  push_key(SDL_SCANCODE_NUMLOCKCLEAR, true);
  push_key(SDL_SCANCODE_NUMLOCKCLEAR, true, KMOD_NONE, true);
  push_key(SDL_SCANCODE_NUMLOCKCLEAR, true, KMOD_NONE, true);
  push_key(SDL_SCANCODE_NUMLOCKCLEAR, false);
  push_key(SDL_SCANCODE_KP_4, true);
  m.sync(PumpReason::kInputPoll);
  uint16_t code = 0;
  ASSERT_TRUE(m.keyboard.pop(code));
  EXPECT_EQ(code, 0x4B34);
}

TEST_F(SdlHostTest, LosingFocusReleasesShiftCtrlAndAlt) {
  open();
  push_key(SDL_SCANCODE_LSHIFT, true);
  push_key(SDL_SCANCODE_RALT, true);
  m.sync(PumpReason::kInputPoll);
  EXPECT_NE(m.keyboard.flags() & (Keyboard::kFlagLeftShift | Keyboard::kFlagAlt), 0);
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.windowID = SDL_GetWindowID(host->window());
  ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&ev);
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(m.keyboard.flags() & (Keyboard::kFlagLeftShift | Keyboard::kFlagAlt), 0);
}

TEST_F(SdlHostTest, HostKeysStayWithTheHost) {
  const auto old = std::filesystem::current_path();
  const auto dir =
      std::filesystem::temp_directory_path() / ("baize-sdl-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  // A home without a pictures directory: the shots go to the disk (here the current directory).
  EnvGuard home("HOME"), config("XDG_CONFIG_HOME");
  setenv("HOME", dir.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  open();
  m.video.set_mode(kModeEga320);
  push_key(SDL_SCANCODE_F12, true);
  push_key(SDL_SCANCODE_F12, false);
  push_key(SDL_SCANCODE_LALT, true, KMOD_LALT);
  push_key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
  push_key(SDL_SCANCODE_RETURN, false, KMOD_LALT);
  push_key(SDL_SCANCODE_LALT, false);
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(m.keyboard.count(), 0);
  EXPECT_TRUE(host->fullscreen());
  const auto shot = dir / "screenshots" / "baize-0001.png";
  EXPECT_EQ(host->last_screenshot(), shot.string());
  ASSERT_TRUE(std::filesystem::exists(shot));
  EXPECT_GT(std::filesystem::file_size(shot), 60u);
  EXPECT_STREQ(SDL_GetWindowTitle(host->window()),
               "test - screenshot saved as baize-0001.png in ~/screenshots");
  // The next one is numbered after it.
  std::string error;
  EXPECT_EQ(host->save_screenshot(error), (dir / "screenshots" / "baize-0002.png").string())
      << error;

  push_key(SDL_SCANCODE_LALT, true, KMOD_LALT);
  push_key(SDL_SCANCODE_KP_ENTER, true, KMOD_LALT);
  m.sync(PumpReason::kInputPoll);
  EXPECT_FALSE(host->fullscreen());
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

// F7 and F8 turn the volume down and up, F9 mutes and unmutes: the keys stay with the host,
// change the machine's port options (marked to be remembered) and are said in the title.
TEST_F(SdlHostTest, TheSoundKeysSetTheVolumeAndTheMuteAndSaySo) {
  open();
  m.video.set_mode(kModeEga320);
  m.port.volume = 60;
  push_key(SDL_SCANCODE_F7, true);
  push_key(SDL_SCANCODE_F7, false);
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(m.port.volume, 50);
  EXPECT_TRUE(m.port.sound_changed);
  EXPECT_STREQ(SDL_GetWindowTitle(host->window()), "test - volume 50%");
  push_key(SDL_SCANCODE_F8, true);
  push_key(SDL_SCANCODE_F8, false);
  push_key(SDL_SCANCODE_F8, true);
  push_key(SDL_SCANCODE_F8, false);
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(m.port.volume, 70);
  push_key(SDL_SCANCODE_F9, true);
  push_key(SDL_SCANCODE_F9, false);
  m.sync(PumpReason::kInputPoll);
  EXPECT_TRUE(m.port.muted);
  EXPECT_EQ(m.port.volume, 70);
  EXPECT_STREQ(SDL_GetWindowTitle(host->window()), "test - sound muted (F9)");
  EXPECT_EQ(m.keyboard.count(), 0);  // none reached the program
}

TEST_F(SdlHostTest, F12SavesInThePicturesDirectoryOrWhereTheOptionSays) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("baize-sdl-shots-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "home" / ".config");
  fs::create_directories(dir / "home" / "Pictures");
  fs::create_directories(dir / "chosen");
  fs::create_directories(dir / "disk");
  std::ofstream(dir / "home" / ".config" / "user-dirs.dirs")
      << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
  std::ofstream(dir / "home" / "Pictures" / "baize-0004.png") << "someone else's";
  EnvGuard home("HOME"), config("XDG_CONFIG_HOME");
  setenv("HOME", (dir / "home").c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  struct Case {
    const char* what;
    std::string shot_dir;
    fs::path expected;
  };
  const Case cases[] = {
      {"the pictures directory", "", dir / "home" / "Pictures" / "baize-0005.png"},
      {"--shot-dir", (dir / "chosen").string(), dir / "chosen" / "baize-0001.png"},
  };
  for (const auto& c : cases) {
    HostOptions o;
    o.mute = true;
    o.shot_dir = c.shot_dir;
    m.dos.map_drive(3, dir / "disk");
    open(o);
    m.video.set_mode(kModeEga320);
    push_key(SDL_SCANCODE_F12, true);
    push_key(SDL_SCANCODE_F12, false);
    m.sync(PumpReason::kInputPoll);
    EXPECT_EQ(host->last_screenshot(), c.expected.string()) << c.what;
    EXPECT_TRUE(fs::exists(c.expected)) << c.what;
    std::string error;
    EXPECT_TRUE(host->finish(error)) << error;
    host.reset();
  }
  EXPECT_FALSE(fs::exists(dir / "disk" / "screenshots"));
  // With neither, the start drive's folder.
  fs::remove(dir / "home" / ".config" / "user-dirs.dirs");
  HostOptions o;
  o.mute = true;
  o.start_drive = 1;
  m.dos.map_drive(1, dir / "disk");
  m.dos.map_drive(3, dir / "elsewhere");
  open(o);
  std::string error;
  EXPECT_EQ(host->save_screenshot(error),
            (dir / "disk" / "screenshots" / "baize-0001.png").string())
      << error;
  fs::remove_all(dir);
}

TEST_F(SdlHostTest, WindowCloseRequestsQuit) {
  open();
  EXPECT_FALSE(m.quit_requested());
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
  m.sync(PumpReason::kKeyWait);
  EXPECT_TRUE(m.quit_requested());
}

TEST_F(SdlHostTest, QuitUnwindsWhenTheProgramAskedForThat) {
  open();
  m.set_quit_unwinds(true);
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
  EXPECT_THROW(m.sync(PumpReason::kInputPoll), QuitRequest);
}

TEST_F(SdlHostTest, MouseMovesTheDriverInScreenPixels) {
  HostOptions o;
  o.scale = 2;  // 640 x 480 window: a screen pixel is 2 x 2.4 window pixels
  open(o);
  push_motion(201, 121);
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(m.mouse.x(), 200);  // screen x 100
  EXPECT_EQ(m.mouse.y(), 50);
  push_button(SDL_BUTTON_LEFT, true, 201, 121);
  push_button(SDL_BUTTON_RIGHT, true, 201, 121);
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(m.mouse.buttons(), 3);
  read_mouse();
  push_button(SDL_BUTTON_LEFT, false, 201, 121);
  push_button(SDL_BUTTON_MIDDLE, true, 201, 121);
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(m.mouse.buttons(), 6);
  push_motion(5000, -20);
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(m.mouse.x(), 638);
  EXPECT_EQ(m.mouse.y(), 0);
}

// A finger of a touch screen at window position (x, y) of a 640 x 480 window.
void push_finger(uint32_t type, int64_t finger, int x, int y) {
  SDL_Event ev{};
  ev.type = type;
  ev.tfinger.touchId = 1;
  ev.tfinger.fingerId = finger;
  ev.tfinger.x = static_cast<float>(x) / 640.0f;
  ev.tfinger.y = static_cast<float>(y) / 480.0f;
  ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

TEST_F(SdlHostTest, ATouchScreenPlaysByTheTouchRule) {
  HostOptions o;
  o.scale = 2;  // 640 x 480 window: a screen pixel is 2 x 2.4 window pixels
  open(o);
  // A tap that picks a chip up: the button stays down after the finger lifted.
  push_finger(SDL_FINGERDOWN, 3, 201, 121);
  push_finger(SDL_FINGERUP, 3, 201, 121);
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(m.mouse.buttons(), 1);
  EXPECT_EQ(m.mouse.x(), 200);  // screen x 100
  EXPECT_EQ(m.mouse.y(), 50);
  read_mouse();
  m.context.chip_carried = true;
  read_mouse();
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(m.mouse.buttons(), 1);
  EXPECT_EQ(m.context.last_input, InputDevice::kTouch);
  // SDL's mouse events made up from a touch move nothing.
  SDL_Event ev{};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.which = SDL_TOUCH_MOUSEID;
  ev.motion.x = 5;
  ev.motion.y = 5;
  ASSERT_EQ(SDL_PushEvent(&ev), 1);
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(m.mouse.x(), 200);
  // The next tap puts the chip down there.
  push_finger(SDL_FINGERDOWN, 4, 401, 241);
  push_finger(SDL_FINGERUP, 4, 401, 241);
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(m.mouse.buttons(), 0);
  EXPECT_EQ(m.mouse.x(), 400);  // screen x 200
  EXPECT_EQ(m.mouse.y(), 100);
}

TEST_F(SdlHostTest, RecordsWhatTheMachineWasHandedAsAScript) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("baize-sdl-record-" + std::to_string(::getpid()) + ".txt");
  HostOptions o;
  o.scale = 2;
  o.mute = true;
  o.record = path.string();
  o.command_line = "baize-table r x e --record " + path.string();
  m.dos.set_start_time(DosTime{9, 30, 0, 0});
  open(o);
  push_motion(201, 121);  // screen pixel (100, 50)
  push_button(SDL_BUTTON_LEFT, true, 201, 121);
  push_key(SDL_SCANCODE_LCTRL, true);
  push_key(SDL_SCANCODE_S, true, KMOD_LCTRL);
  push_key(SDL_SCANCODE_S, false, KMOD_LCTRL);
  push_key(SDL_SCANCODE_LCTRL, false);
  m.sync(PumpReason::kInputPoll);
  read_mouse();
  push_button(SDL_BUTTON_LEFT, false, 201, 121);
  m.sync(PumpReason::kInputPoll);
  std::string error;
  ASSERT_TRUE(host->finish(error)) << error;
  host.reset();

  std::ifstream in(path);
  std::vector<std::string> commands;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("clock ", 0) == 0) line = "clock";  // the window's own time
    if (line.rfind("# A", 0) != 0 && line.rfind("# P", 0) != 0) commands.push_back(line);
  }
  // Each call's input at its call: the release at the second call, after the program read
  // the press, and the script's end after the last call.
  const std::vector<std::string> want = {"time-of-day 09:30:00.01",
                                         "clock",
                                         "mouse 100 50",
                                         "press left",
                                         "key ctrl+s",
                                         "calls 1",
                                         "release left",
                                         "calls 1",
                                         "# the program ended here"};
  EXPECT_EQ(commands, want);
  std::filesystem::remove(path);
}

TEST_F(SdlHostTest, AQuickClickIsHeldUntilTheProgramHasReadIt) {
  open();
  push_button(SDL_BUTTON_LEFT, true, 10, 10);
  push_button(SDL_BUTTON_LEFT, false, 10, 10);  // both between two reads of the program
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(read_mouse(), 1);
  m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(read_mouse(), 0);
}

TEST_F(SdlHostTest, DesktopPointerFollowsTheProgramsSetPosition) {
  HostOptions o;
  o.scale = 2;
  open(o);
  // The pointer comes over the window.
  SDL_Event enter{};
  enter.type = SDL_WINDOWEVENT;
  enter.window.windowID = SDL_GetWindowID(host->window());
  enter.window.event = SDL_WINDOWEVENT_ENTER;
  SDL_PushEvent(&enter);
  m.sync(PumpReason::kInputPoll);
  push_motion(20, 20);  // an old movement, still queued when the program places the pointer
  uint16_t ax = 4, bx = 0, cx = 300, dx = 150;
  m.mouse.call(ax, bx, cx, dx, true);
  m.sync(PumpReason::kInputPoll);
  m.sync(PumpReason::kInputPoll);
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  EXPECT_EQ(x, 301);  // centre of screen pixel 150
  EXPECT_EQ(y, 361);  // centre of screen row 150
  EXPECT_EQ(m.mouse.x(), 300);
  EXPECT_EQ(m.mouse.y(), 150);
}

TEST_F(SdlHostTest, SystemPointerHiddenWhileTheDriverShowsItsCursor) {
  open();
  m.video.set_mode(kModeEga320);
  m.sync(PumpReason::kInputPoll);
  EXPECT_FALSE(host->system_cursor_hidden());
  show_cursor_at(100, 100);
  m.sync(PumpReason::kInputPoll);
  EXPECT_TRUE(host->system_cursor_hidden());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  m.video.set_mode(kModeText80);
  m.sync(PumpReason::kInputPoll);
  EXPECT_FALSE(host->system_cursor_hidden());
}

TEST_F(SdlHostTest, PresentsAfterAChangeAndNotWithout) {
  open();
  m.video.set_mode(kModeEga320);
  const uint64_t before = host->frames_presented();
  for (int i = 0; i < 4 && host->frames_presented() == before; ++i) m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(host->frames_presented(), before + 1);
  const uint64_t after = host->frames_presented();
  for (int i = 0; i < 4; ++i) m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(host->frames_presented(), after);
  // Moving the shown cursor changes the picture too.
  show_cursor_at(10, 10);
  for (int i = 0; i < 4 && host->frames_presented() == after; ++i) m.sync(PumpReason::kInputPoll);
  EXPECT_EQ(host->frames_presented(), after + 1);
}

void count_tick() {}

TEST_F(SdlHostTest, IdlePollsSleepUntilTheNextTickWhileTimeMatters) {
  // Each reason the ticks matter to a program that is only waiting: the host then wakes at the
  // next tick, never sleeps until the next desktop event.
  struct Case {
    const char* name;
    PumpReason reason;  // how the program calls while it waits
    bool hook;          // a tick hook installed
    bool key_waiting;   // a key in the BIOS buffer, typed long before
  };
  const Case cases[] = {
      {"tick hook", PumpReason::kInputPoll, true, false},
      {"clock read", PumpReason::kTimeRead, false, false},
      {"counted delay", PumpReason::kIdle, false, false},
      {"key waiting", PumpReason::kInputPoll, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.timer = Timer{};  // each window's machine time starts at 0: so do its ticks
    HostOptions o;
    o.mute = true;
    open(o);
    m.video.set_mode(kModeEga320);
    if (c.hook) m.timer.set_user_vector(&count_tick);
    if (c.key_waiting) {
      push_key(SDL_SCANCODE_A, true);
      push_key(SDL_SCANCODE_A, false);
    }
    m.sync(PumpReason::kInputPoll);
    ASSERT_EQ(m.keyboard.count(), c.key_waiting ? 1 : 0);
    // Nothing happens on the desktop from here on, and the window's opening and the key are
    // long past the while fresh input keeps the ticks coming: only the case's reason is left.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < 6; ++i) m.sync(c.reason);
    // Poll until one poll sleeps.
    uint64_t sleeps = host->idle_sleeps();
    uint64_t ticks = m.timer.ticks();
    const uint64_t long_sleeps = host->long_sleeps();
    for (int i = 0; i < 4 && host->idle_sleeps() == sleeps; ++i) {
      ticks = m.timer.ticks();
      m.sync(c.reason);
    }
    ASSERT_EQ(host->idle_sleeps(), sleeps + 1);
    EXPECT_EQ(host->long_sleeps(), long_sleeps);
    EXPECT_EQ(m.timer.ticks(), ticks + 1);  // it slept until the next tick
    // The program gets one pass to look at what the tick brought, then the host sleeps again.
    m.sync(c.reason);
    EXPECT_EQ(host->idle_sleeps(), sleeps + 1);
    m.sync(c.reason);
    EXPECT_EQ(host->idle_sleeps(), sleeps + 2);
    EXPECT_EQ(m.timer.ticks(), ticks + 2);
    m.timer.set_user_vector(nullptr);
    m.keyboard.clear();
    std::string error;
    EXPECT_TRUE(host->finish(error)) << error;
    host.reset();
  }
}

TEST_F(SdlHostTest, OnlyPollingSleepsUntilTheNextEventAndTheClockCatchesUp) {
  open_polling_program();
  // A key arrives a while later, over several ticks.
  std::thread typist([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    push_key(SDL_SCANCODE_A, true);
  });
  const uint64_t ticks = m.timer.ticks();
  uint16_t code = 0;
  for (int i = 0; i < 100 && !m.keyboard.peek(code); ++i) m.sync(PumpReason::kInputPoll);
  typist.join();
  ASSERT_TRUE(m.keyboard.peek(code));
  EXPECT_EQ(code, 0x1E61);
  EXPECT_GE(host->long_sleeps(), 1u);
  // The host slept through the ticks; the machine counted every one of them on waking.
  EXPECT_GE(m.timer.ticks(), ticks + 5);
  const uint64_t read_at = host->now_us();
  m.sync(PumpReason::kTimeRead);
  EXPECT_GE(m.timer.ticks(), Timer::ticks_at(read_at));
}

TEST_F(SdlHostTest, InputIsActedOnWithoutWaitingForTheNextEvent) {
  // A program that reads a key in one pass of its loop and acts on it in the next polls in
  // between: the host must not take those polls for a program with nothing to do.
  open_polling_program();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // long after the last input
  push_key(SDL_SCANCODE_S, true);
  m.sync(PumpReason::kInputPoll);
  const uint64_t long_sleeps = host->long_sleeps();
  m.sync(PumpReason::kInputPoll);  // the key still waits in the buffer
  uint16_t code = 0;
  ASSERT_TRUE(m.keyboard.pop(code));
  for (int i = 0; i < 4; ++i) m.sync(PumpReason::kInputPoll);  // the next pass
  EXPECT_EQ(host->long_sleeps(), long_sleeps);
}

TEST_F(SdlHostTest, PictureIsCrispAcrossAndTallerDown) {
  open();  // scale 1 at 4:3: 320 x 240
  m.video.set_mode(kModeEga320);
  // Alternate colour 1 and colour 14 columns; rows 0..99 only.
  for (int y = 0; y < 100; ++y) {
    for (int xb = 0; xb < 40; ++xb) {
      for (int p = 0; p < 4; ++p) {
        const uint8_t ones = (1 & (1 << p)) ? 0xAA : 0, fourteens = (14 & (1 << p)) ? 0x55 : 0;
        m.video.plane(p)[y * 40 + xb] = static_cast<uint8_t>(ones | fourteens);
      }
    }
  }
  m.video.touch();
  host->present();
  const uint32_t c1 = Video::ega_register_rgb(m.video.palette_register(1));
  const uint32_t c14 = Video::ega_register_rgb(m.video.palette_register(14));
  for (int x = 0; x < 320; ++x) {
    ASSERT_EQ(window_pixel(x, 60), x % 2 == 0 ? c1 : c14) << x;
  }
  EXPECT_EQ(window_pixel(5, 200), 0u);  // screen row 166 is black
  // 200 rows become 240: the boundary after row 99 sits near window row 120.
  EXPECT_EQ(window_pixel(0, 115), c1);
  EXPECT_EQ(window_pixel(0, 125), 0u);
}

TEST_F(SdlHostTest, TextModeFillsTheSameArea) {
  open();  // 320 x 240
  m.video.set_mode(kModeText80);
  m.video.text()[0] = 0x0FDB;             // a white full block at the top left
  m.video.text()[79] = 0x0FDB;            // and at the top right
  m.video.text()[24 * 80 + 79] = 0x0FDB;  // and at the bottom right
  m.video.touch();
  host->present();
  EXPECT_EQ(host->layout().dest.w, 320);
  EXPECT_EQ(host->layout().dest.h, 240);
  // A cell of 8 x 8 text pixels shows as 4 x 9.6 window pixels.
  EXPECT_EQ(window_pixel(1, 4), 0xFFFFFFu);
  EXPECT_EQ(window_pixel(318, 4), 0xFFFFFFu);
  EXPECT_EQ(window_pixel(318, 235), 0xFFFFFFu);
  EXPECT_EQ(window_pixel(8, 4), 0u);
  EXPECT_EQ(window_pixel(1, 20), 0u);
}

TEST_F(SdlHostTest, ResizedWindowLetterboxesAWholeMultiple) {
  HostOptions o;
  o.no_aspect = true;
  open(o);
  m.video.set_mode(kModeEga320);
  for (int p = 0; p < 4; ++p) std::fill(m.video.plane(p), m.video.plane(p) + 8000, 0xFF);
  m.video.touch();
  SDL_SetWindowSize(host->window(), 700, 500);
  m.sync(PumpReason::kInputPoll);
  host->present();
  const PictureRect d = host->layout().dest;
  EXPECT_EQ(d.w, 640);
  EXPECT_EQ(d.h, 400);
  EXPECT_EQ(d.x, 30);
  EXPECT_EQ(d.y, 50);
  EXPECT_EQ(window_pixel(10, 250), 0u);          // bar
  EXPECT_EQ(window_pixel(40, 250), 0xFFFFFFu);   // picture
  EXPECT_EQ(window_pixel(669, 449), 0xFFFFFFu);  // its last pixel
  EXPECT_EQ(window_pixel(670, 450), 0u);
}

// --scale fit: the same window is filled at 4:3, 933 x 700 in 1200 x 700, the picture's sharp
// left edge at column 133.
TEST_F(SdlHostTest, FitScaleFillsAResizedWindowAtFourToThree) {
  HostOptions o;
  o.scale_fit = true;
  open(o);
  m.video.set_mode(kModeEga320);
  for (int p = 0; p < 4; ++p) std::fill(m.video.plane(p), m.video.plane(p) + 8000, 0xFF);
  m.video.touch();
  SDL_SetWindowSize(host->window(), 1200, 700);
  m.sync(PumpReason::kInputPoll);
  host->present();
  const PictureRect d = host->layout().dest;
  EXPECT_EQ(d.w, 933);
  EXPECT_EQ(d.h, 700);
  EXPECT_EQ(d.x, 133);
  EXPECT_EQ(d.y, 0);
  EXPECT_EQ(window_pixel(132, 350), 0u);          // bar
  EXPECT_EQ(window_pixel(133, 350), 0xFFFFFFu);   // picture
  EXPECT_EQ(window_pixel(1065, 699), 0xFFFFFFu);  // its last pixel
  EXPECT_EQ(window_pixel(1066, 350), 0u);
}

TEST_F(SdlHostTest, CursorIsInTheWindowButNotInVideoMemory) {
  open();
  m.video.set_mode(kModeEga320);
  show_cursor_at(100, 40);  // screen (50, 40)
  host->present();
  EXPECT_EQ(m.video.displayed_colour(51, 41), 0);
  // Arrow rows 4 and 5 (screen rows 44, 45) are white at arrow column 1, so window row 53,
  // which lies between them, is white; column 51 is window column 51.
  EXPECT_EQ(window_pixel(51, 53), 0xFFFFFFu);
  EXPECT_EQ(window_pixel(50, 53), 0x000000u);  // the outline
}

// Every colour number in bands a few rows high, different on every row of a band's edge, so
// that the smooth vertical stretch blends different colours there.
void draw_bands(Video& v, int shift) {
  for (int y = 0; y < 200; ++y) {
    for (int xb = 0; xb < 40; ++xb) {
      const int c = (y / 3 + xb + shift) & 15;
      for (int p = 0; p < 4; ++p) v.plane(p)[y * 40 + xb] = (c & (1 << p)) ? 0xF0 : 0x0F;
    }
  }
  v.touch();
}

TEST_F(SdlHostTest, APartialPresentShowsWhatAWholeOneWould) {
  struct Case {
    const char* renderer;  // nullptr: the host draws on the window surface itself
    int scale;
    bool no_aspect;
  };
  for (const Case& c : {Case{nullptr, 4, false}, Case{nullptr, 3, false}, Case{nullptr, 2, true},
                        Case{"software", 4, false}}) {
    SCOPED_TRACE(std::string(c.renderer ? c.renderer : "surface") + " scale " +
                 std::to_string(c.scale));
    EnvGuard driver("SDL_RENDER_DRIVER");
    if (c.renderer) setenv("SDL_RENDER_DRIVER", c.renderer, 1);
    HostOptions o;
    o.scale = c.scale;
    o.no_aspect = c.no_aspect;
    open(o);
    m.video.set_mode(kModeEga320);
    draw_bands(m.video, 0);
    show_cursor_at(300, 90);
    host->present();
    // A few rows change: one alone, and a band next to rows of other colours.
    for (int p = 0; p < 4; ++p) {
      std::fill_n(m.video.plane(p) + 61 * 40, 40, p == 1 ? 0xFF : 0x00);
      std::fill_n(m.video.plane(p) + 130 * 40, 3 * 40, p == 2 ? 0xAA : 0x11);
    }
    m.video.touch();
    m.mouse.host_move(120, 140);  // and the drawn arrow moves
    const uint64_t partial = host->partial_frames();
    host->present();
    EXPECT_EQ(host->partial_frames(), partial + 1);
    const std::vector<uint32_t> after_partial = window_pixels();
    host->invalidate();
    host->present();
    EXPECT_EQ(host->partial_frames(), partial + 1);
    const std::vector<uint32_t> after_full = window_pixels();
    ASSERT_EQ(after_partial.size(), after_full.size());
    size_t differ = 0;
    for (size_t i = 0; i < after_full.size(); ++i) differ += after_partial[i] != after_full[i];
    EXPECT_EQ(differ, 0u);
    std::string error;
    EXPECT_TRUE(host->finish(error)) << error;
    host.reset();
  }
}

TEST_F(SdlHostTest, AFrameWithNothingChangedIsNotPresented) {
  open();
  m.video.set_mode(kModeEga320);
  host->present();
  const uint64_t frames = host->frames_presented();
  m.video.touch();  // written, but to the same values
  host->present();
  EXPECT_EQ(host->frames_presented(), frames);
}

TEST_F(SdlHostTest, SpeakerChangesAreDrainedWithOrWithoutSound) {
  for (bool mute : {true, false}) {
    HostOptions o;
    o.mute = mute;
    open(o);
    EXPECT_EQ(host->audio_open(), !mute);
    m.speaker.out(0x43, 0xB6, host->now_us());
    m.speaker.out(0x42, 0x34, host->now_us());
    m.speaker.out(0x42, 0x12, host->now_us());
    m.speaker.out(0x61, 0x03, host->now_us());
    m.sync(PumpReason::kInputPoll);
    EXPECT_TRUE(m.speaker.take_changes().empty());
    std::string error;
    EXPECT_TRUE(host->finish(error)) << error;
    host.reset();
  }
}

TEST_F(SdlHostTest, WritesTheSpeakerRecordWhenAskedTo) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("baize-sdl-test-" + std::to_string(::getpid()) + ".wav");
  HostOptions o;
  o.mute = true;
  o.wav = path.string();
  m.speaker.set_recording(true);
  open(o);
  m.speaker.out(0x61, 0x03, host->now_us());
  // Machine time starts as the window is ready: let some of it pass with the speaker on.
  SDL_Delay(10);
  std::string error;
  EXPECT_TRUE(host->finish(error)) << error;
  host.reset();
  EXPECT_GT(std::filesystem::file_size(path), 44u);
  std::filesystem::remove(path);
}

TEST(SdlHostStart, NoDisplayIsAClearError) {
  EnvGuard video("SDL_VIDEODRIVER");
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  Machine m;
  auto host = make_sdl_host(m, HostOptions{}, "test");
  std::string error;
  EXPECT_FALSE(host->start(error));
  EXPECT_EQ(error.rfind("cannot open a window: ", 0), 0u) << error;
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

TEST(SdlHostStart, AnInvisibleWindowIsNoWindow) {
  // With no display at all, SDL would fall back to a driver that shows nothing.
  EnvGuard video("SDL_VIDEODRIVER"), display("DISPLAY"), wayland("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Machine m;
  auto host = make_sdl_host(m, HostOptions{}, "test");
  std::string error;
  EXPECT_FALSE(host->start(error));
  EXPECT_EQ(error.rfind("cannot open a window: ", 0), 0u) << error;
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

}  // namespace
}  // namespace baize
