// SPDX-License-Identifier: MIT
// The window on a real X server with no window manager (Xvfb): fullscreen and resizes must show
// the whole picture, centred, where the X server really has the window. The picture is read
// back from the screen itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_host_impl.h"

// Last: Xlib's macros (None, Bool, Status) would spoil the headers above.
#include <SDL_syswm.h>

#if defined(BAIZE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>

namespace baize {
namespace {

constexpr int kScreenW = 1024, kScreenH = 768;

// A private X server on a free display, and the environment that makes SDL use it.
class XvfbWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A display number named outright: Xvfb then takes the display's lock file first and ends
    // at once when another server has it, and the next number is tried.
    const int first = 300 + static_cast<int>(::getpid() % 3000);
    for (int display = first; display < first + 20 && server_ < 0; ++display) {
      const int status = start_server(display);
      if (status == 127) GTEST_SKIP() << "Xvfb is not installed";
    }
    ASSERT_GT(server_, 0) << "Xvfb did not start on any display from :" << first;
    save("DISPLAY");
    save("SDL_VIDEODRIVER");
    save("SDL_RENDER_DRIVER");
    setenv("DISPLAY", display_name_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("SDL_RENDER_DRIVER");
    x_ = XOpenDisplay(display_name_.c_str());
    ASSERT_NE(x_, nullptr) << display_name_;
    install_machine(&m);
  }
  void TearDown() override {
    if (host) {
      std::string error;
      EXPECT_TRUE(host->finish(error)) << error;
    }
    install_machine(nullptr);
    if (x_) XCloseDisplay(x_);
    for (auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    if (server_ > 0) {
      ::kill(server_, SIGTERM);
      ::waitpid(server_, nullptr, 0);
    }
  }
  // Starts Xvfb on the display and waits until it is ready; its exit status when it ended
  // instead (127: there is no Xvfb), 0 when it runs.
  int start_server(int display) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const std::string name = ":" + std::to_string(display);
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, 2);  // "server already active" and the like
      // -terminate: the server also ends when the test's connections go, however it ends.
      ::execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
               screen.c_str(), "-br", "-nolisten", "tcp", "-terminate",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The server writes the number and the line's end apart, and dies when the second write
    // finds the pipe closed: read the whole line.
    std::string line;
    char c = 0;
    while (pid > 0 && line.find('\n') == std::string::npos && ::read(fds[0], &c, 1) == 1) {
      line += c;
    }
    ::close(fds[0]);
    if (pid < 0) return -1;
    if (line.empty()) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    server_ = pid;
    display_name_ = name;
    return 0;
  }
  void save(const char* name) {
    const char* v = std::getenv(name);
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }

  // Lets the host take the X server's answers until the window has kept its place for a
  // while (3 s at most), then draws the whole picture.
  void settle() {
    SDL_Rect last = window_on_screen();
    for (int i = 0, still = 0; i < 300 && still < 20; ++i) {
      m.sync(PumpReason::kInputPoll);
      SDL_Delay(10);
      const SDL_Rect now = window_on_screen();
      still = SDL_RectEquals(&now, &last) ? still + 1 : 0;
      last = now;
    }
    host->present();
    XSync(x_, False);
  }

  void alt_enter() {
    for (const auto& [sc, down] :
         {std::pair{SDL_SCANCODE_LALT, true}, std::pair{SDL_SCANCODE_RETURN, true},
          std::pair{SDL_SCANCODE_RETURN, false}, std::pair{SDL_SCANCODE_LALT, false}}) {
      SDL_Event ev{};
      ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      ev.key.windowID = SDL_GetWindowID(host->window());
      ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      ev.key.keysym.scancode = sc;
      ev.key.keysym.mod = sc == SDL_SCANCODE_LALT && !down ? KMOD_NONE : KMOD_LALT;
      ASSERT_EQ(SDL_PushEvent(&ev), 1);
    }
    settle();
  }

  ::Window xwindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    EXPECT_TRUE(SDL_GetWindowWMInfo(host->window(), &info));
    return info.info.x11.window;
  }

  // Where the X server has the window, in screen pixels.
  SDL_Rect window_on_screen() {
    XWindowAttributes a{};
    XGetWindowAttributes(x_, xwindow(), &a);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(x_, xwindow(), DefaultRootWindow(x_), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
  }

  // The smallest rectangle of the screen holding every white pixel, and how many there are.
  struct White {
    SDL_Rect box{};
    long count = 0;
  };
  White white_on_screen() {
    XImage* img =
        XGetImage(x_, DefaultRootWindow(x_), 0, 0, kScreenW, kScreenH, AllPlanes, ZPixmap);
    White w;
    if (!img) {
      ADD_FAILURE() << "cannot read the screen";
      return w;
    }
    int x0 = kScreenW, y0 = kScreenH, x1 = -1, y1 = -1;
    for (int y = 0; y < kScreenH; ++y) {
      for (int x = 0; x < kScreenW; ++x) {
        if ((XGetPixel(img, x, y) & 0xFFFFFF) != 0xFFFFFF) continue;
        ++w.count;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
    XDestroyImage(img);
    w.box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return w;
  }

  // The whole picture is on the screen at `where` and nothing of it anywhere else.
  void expect_picture_at(const SDL_Rect& where, const char* what) {
    const White w = white_on_screen();
    EXPECT_EQ(w.box.x, where.x) << what;
    EXPECT_EQ(w.box.y, where.y) << what;
    EXPECT_EQ(w.box.w, where.w) << what;
    EXPECT_EQ(w.box.h, where.h) << what;
    EXPECT_EQ(w.count, static_cast<long>(where.w) * where.h) << what;
  }
  void expect_window_at(const SDL_Rect& where, const char* what) {
    const SDL_Rect r = window_on_screen();
    EXPECT_EQ(r.x, where.x) << what;
    EXPECT_EQ(r.y, where.y) << what;
    EXPECT_EQ(r.w, where.w) << what;
    EXPECT_EQ(r.h, where.h) << what;
  }

  Machine m;
  std::unique_ptr<SdlHost> host;
  // A muted window at scale 2 (fullscreen when asked) showing an all-white EGA picture, at rest.
  void open_white_picture(bool fullscreen) {
    HostOptions o;
    o.scale = 2;
    o.mute = true;
    o.fullscreen = fullscreen;
    host = std::make_unique<SdlHost>(m, o, "test");
    std::string error;
    ASSERT_TRUE(host->start(error)) << error;
    m.attach_host(host.get());
    m.video.set_mode(kModeEga320);
    for (int p = 0; p < 4; ++p) std::fill(m.video.plane(p), m.video.plane(p) + 8000, 0xFF);
    m.video.touch();
    settle();
  }

  pid_t server_ = -1;
  std::string display_name_;
  Display* x_ = nullptr;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(XvfbWindowTest, FullscreenAndResizesShowTheWholePictureCentred) {
  open_white_picture(false);
  if (HasFatalFailure()) return;
  // 640 x 480, centred on the 1024 x 768 screen.
  expect_window_at({192, 144, 640, 480}, "at the start");
  expect_picture_at({192, 144, 640, 480}, "at the start");

  alt_enter();
  EXPECT_TRUE(host->fullscreen());
  expect_window_at({0, 0, 1024, 768}, "fullscreen");
  // Three times 320 x 240, centred between bars.
  expect_picture_at({32, 24, 960, 720}, "fullscreen");

  alt_enter();
  EXPECT_FALSE(host->fullscreen());
  expect_window_at({192, 144, 640, 480}, "back in the window");
  expect_picture_at({192, 144, 640, 480}, "back in the window");

  // Resized by someone else, as xdotool windowsize does: the picture is centred in the window.
  XResizeWindow(x_, xwindow(), 700, 560);
  XSync(x_, False);
  settle();
  expect_window_at({192, 144, 700, 560}, "resized");
  expect_picture_at({222, 184, 640, 480}, "resized");

  // Resized past the screen's edge: the window is put back on the screen, centred.
  XResizeWindow(x_, xwindow(), 1000, 700);
  XSync(x_, False);
  settle();
  expect_window_at({12, 34, 1000, 700}, "resized past the edge");
  expect_picture_at({192, 144, 640, 480}, "resized past the edge");
}

TEST_F(XvfbWindowTest, StartingFullscreenCoversTheScreen) {
  open_white_picture(true);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(host->fullscreen());
  expect_window_at({0, 0, 1024, 768}, "started fullscreen");
  expect_picture_at({32, 24, 960, 720}, "started fullscreen");
  alt_enter();
  expect_window_at({192, 144, 640, 480}, "out of fullscreen");
  expect_picture_at({192, 144, 640, 480}, "out of fullscreen");
}

}  // namespace
}  // namespace baize

#endif
