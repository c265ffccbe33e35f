#include "hosts/sdl/sdl_host.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "hosts/common/png_writer.h"
#include "hosts/common/wav_writer.h"
#include "hosts/common/cursor_overlay.h"
#include "hosts/sdl/sdl_host_impl.h"
#include "hosts/sdl/sdl_keymap.h"

namespace baize {

namespace {

// After the program hides its cursor, the desktop's pointer stays hidden this long, so that the
// program's hide-draw-show around every drawing does not make it flicker.
constexpr uint64_t kCursorLingerUs = 400000;
// How long a status (a saved screenshot) stays in the window title.
constexpr uint64_t kTitleStatusUs = 3000000;

std::string screenshot_name() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("baize-") + stamp + ".png";
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(name, ec); ++n) {
    name = std::string("baize-") + stamp + "-" + std::to_string(n) + ".png";
  }
  return name;
}

// Whether the renderer is OpenGL rasterised on the processor (Mesa's llvmpipe and softpipe,
// and the like). The renderer's context is current right after it is made.
bool software_opengl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;  // opengl, opengles2
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  const GLubyte* name = get_string(GL_RENDERER);
  if (!name) return false;
  const std::string s(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "GDI Generic"}) {
    if (s.find(soft) != std::string::npos) return true;
  }
  return false;
}

// Whether the machine has a graphics device an OpenGL could draw with. Only Linux tells cheaply
// (the kernel's render nodes, or the proprietary driver's device); elsewhere assume one.
bool graphics_device_present() {
#ifdef __linux__
  std::error_code ec;
  return std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidiactl", ec);
#else
  return true;
#endif
}

}  // namespace

std::string SdlHost::renderer_name() const {
  SDL_RendererInfo info{};
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
  return info.name;
}

SdlHost::SdlHost(Machine& machine, const HostOptions& options, const char* title)
    : m_(machine),
      options_(options),
      title_(title ? title : "Baize"),
      t0_(std::chrono::steady_clock::now()) {}

SdlHost::~SdlHost() {
  close_all();
}

uint64_t SdlHost::now_us() const {
  const auto d = std::chrono::steady_clock::now() - t0_;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

bool SdlHost::start(std::string& error) {
  t0_ = std::chrono::steady_clock::now();
  // The program's runner turns SIGINT, SIGTERM, SIGHUP and SIGQUIT into quit requests itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL's software renderer hands its picture straight to the display rather than through
  // OpenGL (which would cost an OpenGL start for nothing).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A click that brings the window to the front is also a click on the table.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError() +
            "; run with --headless or set DISPLAY";
    SDL_Quit();
    return false;
  }
  sdl_up_ = true;
  // With no display SDL falls back to drivers that show nothing; a window nobody can see is
  // only wanted when asked for by name (tests, benchmarks).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && std::strstr(asked, driver))) {
    error = "cannot open a window: no display found; run with --headless or set DISPLAY";
    close_all();
    return false;
  }

  const bool aspect = !options_.no_aspect;
  int scale = options_.scale;
  if (scale <= 0) {
    SDL_Rect usable{};
    scale =
        SDL_GetDisplayUsableBounds(0, &usable) == 0 ? default_scale(usable.w, usable.h, aspect) : 2;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenUnitsW * scale, screen_units_h(aspect) * scale, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError() +
            "; run with --headless or set DISPLAY";
    close_all();
    return false;
  }
  // Keys are read by position; no text composition is wanted.
  SDL_StopTextInput();
  SDL_SetWindowMinimumSize(window_, kScreenUnitsW / 2, screen_units_h(aspect) / 2);
  if (!std::getenv("SDL_RENDER_DRIVER") && !graphics_device_present()) {
    renderer_ = nullptr;  // an OpenGL could only draw on the processor: go straight to SDL's
  } else {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  }
  // An OpenGL that draws on the processor scales the picture at many times the cost of SDL's
  // own software renderer; unless the user chose a renderer, take SDL's instead.
  if (renderer_ && !std::getenv("SDL_RENDER_DRIVER") && software_opengl(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    close_all();
    return false;
  }

  if (!options_.mute) {
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
    } else if (!audio_.open(now_us(), why)) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!audio_.is_open()) {
      std::fprintf(stderr, "%s: no sound (cannot open an audio device: %s)\n", title_.c_str(),
                   why.c_str());
    }
  }
  seen_position_sets_ = m_.mouse.position_sets();
  pointer_inside_ = SDL_GetMouseFocus() == window_;
  present();
  return true;
}

void SdlHost::close_all() {
  audio_.close();
  if (inter_tex_) SDL_DestroyTexture(inter_tex_);
  if (frame_tex_) SDL_DestroyTexture(frame_tex_);
  inter_tex_ = frame_tex_ = nullptr;
  inter_w_ = inter_h_ = frame_tex_w_ = frame_tex_h_ = 0;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdl_up_) SDL_Quit();
  sdl_up_ = false;
}

bool SdlHost::finish(std::string& error) {
  // Whatever the program left in the speaker's queue is not played any more.
  (void)m_.speaker.take_changes();
  const uint64_t end_us = now_us();
  close_all();
  if (!options_.wav.empty() && !write_speaker_wav(options_.wav, m_.speaker.recorded(), end_us,
                                                  SpeakerOutput::kRate, error)) {
    return false;
  }
  return true;
}

SdlHost::Shown SdlHost::observe() const {
  Shown s;
  s.generation = m_.video.generation();
  s.mode = m_.video.mode();
  s.cursor = m_.mouse.cursor_shown() && !m_.video.is_text();
  if (s.cursor) {
    s.cursor_x = m_.mouse.x() / 2;
    s.cursor_y = m_.mouse.y();
  }
  return s;
}

bool SdlHost::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlHost::window_scale(double& sx, double& sy) const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  sx = ww > 0 && ow > 0 ? static_cast<double>(ow) / ww : 1.0;
  sy = wh > 0 && oh > 0 ? static_cast<double>(oh) / wh : 1.0;
}

void SdlHost::refresh_layout() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  layout_ =
      layout_picture(ow, oh, m_.video.frame_width(), m_.video.frame_height(), !options_.no_aspect);
}

bool SdlHost::ensure_textures() {
  const int fw = m_.video.frame_width(), fh = m_.video.frame_height();
  if (!frame_tex_ || frame_tex_w_ != fw || frame_tex_h_ != fh) {
    if (frame_tex_) SDL_DestroyTexture(frame_tex_);
    frame_tex_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, fw, fh);
    if (!frame_tex_) return false;
    SDL_SetTextureScaleMode(frame_tex_, SDL_ScaleModeNearest);
    frame_tex_w_ = fw;
    frame_tex_h_ = fh;
  }
  if (layout_.direct()) return true;
  if (!inter_tex_ || inter_w_ != layout_.inter_w || inter_h_ != layout_.inter_h) {
    if (inter_tex_) SDL_DestroyTexture(inter_tex_);
    inter_tex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                   layout_.inter_w, layout_.inter_h);
    inter_w_ = inter_h_ = 0;
    if (inter_tex_) {
      SDL_SetTextureScaleMode(inter_tex_, SDL_ScaleModeLinear);
      inter_w_ = layout_.inter_w;
      inter_h_ = layout_.inter_h;
    }
  }
  return true;
}

void SdlHost::present() {
  if (!renderer_) return;
  refresh_layout();
  if (!ensure_textures()) return;
  // The page is converted again only when video memory, the palette or the mode changed; a
  // frame for a moved cursor reuses the last conversion.
  const int fw = m_.video.frame_width(), fh = m_.video.frame_height();
  if (converted_generation_ != m_.video.generation() || converted_w_ != fw) {
    converted_.resize(static_cast<size_t>(fw) * fh);
    m_.video.render(converted_.data(), fw);
    converted_generation_ = m_.video.generation();
    converted_w_ = fw;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frame_tex_, nullptr, &pixels, &pitch) == 0) {
    auto* rgb = static_cast<uint32_t*>(pixels);
    const int stride = pitch / 4;
    for (int y = 0; y < fh; ++y) {
      std::copy_n(converted_.data() + static_cast<size_t>(y) * fw, fw, rgb + y * stride);
    }
    draw_driver_cursor(rgb, stride, m_.video, m_.mouse);
    SDL_UnlockTexture(frame_tex_);
  }
  const SDL_Rect dst{layout_.dest.x, layout_.dest.y, layout_.dest.w, layout_.dest.h};
  // Nearest-neighbour to a whole multiple of the frame, then a smooth stretch of what remains
  // (the 1.2 of the 4:3 picture's taller pixels). With no intermediate image (or none to be
  // had) the frame goes straight to the window.
  const bool staged = !layout_.direct() && inter_tex_;
  if (staged) {
    SDL_SetRenderTarget(renderer_, inter_tex_);
    SDL_RenderCopy(renderer_, frame_tex_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, staged ? inter_tex_ : frame_tex_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
  presented_ = observe();
  dirty_ = false;
  last_present_us_ = now_us();
  ++frames_;
}

void SdlHost::maybe_present(uint64_t now) {
  if (!dirty_) return;
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
    // Nothing to see; the window's restore brings a fresh frame.
    presented_ = observe();
    dirty_ = false;
    return;
  }
  if (frames_ == 0 || now - last_present_us_ >= kFrameIntervalUs) present();
}

std::string SdlHost::save_screenshot(std::string& error) {
  const int w = m_.video.frame_width(), h = m_.video.frame_height();
  std::vector<uint32_t> rgb(static_cast<size_t>(w) * h);
  m_.video.render(rgb.data(), w);
  const std::string name = screenshot_name();
  if (!write_png(name, rgb.data(), w, h, 1, error)) return "";
  last_shot_ = name;
  return name;
}

void SdlHost::toggle_fullscreen() {
  if (!window_) return;
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  refresh_layout();
  dirty_ = true;
}

void SdlHost::move_pointer(int window_x, int window_y) {
  double sx = 1.0, sy = 1.0;
  window_scale(sx, sy);
  int px = 0, py = 0;
  output_to_screen(layout_.dest, (window_x + 0.5) * sx, (window_y + 0.5) * sy, px, py);
  m_.mouse.host_move(px * 2, py);
}

void SdlHost::follow_program_pointer() {
  const uint64_t sets = m_.mouse.position_sets();
  if (sets == seen_position_sets_) return;
  seen_position_sets_ = sets;
  // The desktop's pointer is only moved while it is over the window.
  if (!pointer_inside_) return;
  // Motion that happened before the program placed the pointer must not undo the placement.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_MOUSEMOTION);
  double ox = 0, oy = 0, sx = 1.0, sy = 1.0;
  screen_to_output(layout_.dest, m_.mouse.x() / 2, m_.mouse.y(), ox, oy);
  window_scale(sx, sy);
  SDL_WarpMouseInWindow(window_, static_cast<int>(ox / sx), static_cast<int>(oy / sy));
}

void SdlHost::release_modifiers() {
  for (uint16_t k : {pc_scan::kLeftShift, pc_scan::kRightShift, pc_scan::kCtrl, pc_scan::kAlt}) {
    m_.keyboard.release(k);
  }
}

void SdlHost::handle_key(const SDL_KeyboardEvent& key, bool down) {
  const SDL_Scancode sc = key.keysym.scancode;
  if (down) {
    const HostKey hk = host_key_for(sc, key.keysym.mod);
    if (hk != HostKey::kNone) {
      swallowed_keys_.insert(sc);
      if (key.repeat) return;
      if (hk == HostKey::kToggleFullscreen) {
        toggle_fullscreen();
      } else {
        std::string why;
        const std::string name = save_screenshot(why);
        if (name.empty()) {
          std::fprintf(stderr, "%s: screenshot not saved: %s\n", title_.c_str(), why.c_str());
        } else {
          std::fprintf(stderr, "%s: screenshot saved as %s\n", title_.c_str(), name.c_str());
          SDL_SetWindowTitle(window_, (title_ + " - screenshot saved as " + name).c_str());
          title_reset_us_ = now_us() + kTitleStatusUs;
        }
      }
      return;
    }
    const uint16_t code = pc_scan_for(sc);
    if (code == 0) return;
    if (key.repeat && is_lock_key(code)) return;
    m_.keyboard.press(code);
  } else {
    if (swallowed_keys_.erase(sc)) return;
    const uint16_t code = pc_scan_for(sc);
    if (code != 0) m_.keyboard.release(code);
  }
}

void SdlHost::handle(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
      m_.request_quit();
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          m_.request_quit();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          release_modifiers();
          break;
        case SDL_WINDOWEVENT_ENTER:
          pointer_inside_ = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          pointer_inside_ = false;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          refresh_layout();
          dirty_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          dirty_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handle_key(ev.key, ev.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      move_pointer(ev.motion.x, ev.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint16_t bit = 0;
      if (ev.button.button == SDL_BUTTON_LEFT) bit = 1;
      if (ev.button.button == SDL_BUTTON_RIGHT) bit = 2;
      if (ev.button.button == SDL_BUTTON_MIDDLE) bit = 4;
      move_pointer(ev.button.x, ev.button.y);
      if (ev.type == SDL_MOUSEBUTTONDOWN) {
        buttons_ |= bit;
        deferred_release_ &= static_cast<uint16_t>(~bit);
        press_reads_ = m_.mouse.state_reads();
      } else if ((buttons_ & bit) && m_.mouse.state_reads() == press_reads_) {
        deferred_release_ |= bit;
      } else {
        buttons_ &= static_cast<uint16_t>(~bit);
      }
      m_.mouse.host_buttons(buttons_);
      break;
    }
    case SDL_RENDER_DEVICE_RESET:
      // The textures went with the device; they are made again at the next frame.
      if (inter_tex_) SDL_DestroyTexture(inter_tex_);
      if (frame_tex_) SDL_DestroyTexture(frame_tex_);
      inter_tex_ = frame_tex_ = nullptr;
      inter_w_ = inter_h_ = frame_tex_w_ = frame_tex_h_ = 0;
      dirty_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      dirty_ = true;
      break;
    default:
      break;
  }
}

void SdlHost::update_system_cursor(uint64_t now) {
  const bool shown = m_.mouse.cursor_shown() && !m_.video.is_text();
  if (shown) {
    cursor_last_shown_us_ = now;
    cursor_ever_shown_ = true;
  }
  const bool hide = shown || (cursor_ever_shown_ && m_.mouse.installed() && !m_.video.is_text() &&
                              now - cursor_last_shown_us_ < kCursorLingerUs);
  if (hide != system_cursor_hidden_) {
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    system_cursor_hidden_ = hide;
  }
}

void SdlHost::update_title(uint64_t now) {
  if (title_reset_us_ != 0 && now >= title_reset_us_) {
    SDL_SetWindowTitle(window_, title_.c_str());
    title_reset_us_ = 0;
  }
}

void SdlHost::wait_for_something(uint64_t now) {
  const uint64_t due = Timer::ticks_at(now);
  if (due > m_.timer.ticks()) return;  // a tick is due: let the machine deliver it first
  uint64_t wake = Timer::tick_time_us(due + 1);
  if (dirty_) wake = std::min(wake, last_present_us_ + kFrameIntervalUs);
  if (title_reset_us_ != 0) wake = std::min(wake, title_reset_us_);
  if (system_cursor_hidden_ && !observe().cursor) {
    wake = std::min(wake, cursor_last_shown_us_ + kCursorLingerUs);
  }
  if (wake <= now) return;
  ++sleeps_;
  // SDL counts the timeout in whole milliseconds and may return a little early: wait on until
  // the wake time is reached or something arrives.
  for (uint64_t t = now; t < wake; t = now_us()) {
    const int ms = static_cast<int>(std::min<uint64_t>((wake - t + 999) / 1000, 1000));
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, ms)) {
      handle(ev);
      while (SDL_PollEvent(&ev)) handle(ev);
      break;
    }
  }
  const uint64_t after = now_us();
  if (!(observe() == presented_)) dirty_ = true;
  maybe_present(after);
  update_system_cursor(after);
  update_title(after);
}

void SdlHost::pump(PumpReason) {
  if (!window_) return;
  const uint64_t now = now_us();
  follow_program_pointer();
  if (deferred_release_ && m_.mouse.state_reads() != press_reads_) {
    buttons_ &= static_cast<uint16_t>(~deferred_release_);
    deferred_release_ = 0;
    m_.mouse.host_buttons(buttons_);
  }
  bool news = false;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    handle(ev);
    news = true;
  }
  const std::vector<SpeakerChange> changes = m_.speaker.take_changes();
  audio_.feed(changes, now);  // dropped when there is no sound device

  // A tick delivered since the last pump may have changed what the program waits for (its
  // clock, a value its tick hook sets); it gets a full pass to look before the host sleeps.
  const Shown s = observe();
  const bool changed = !(s == prev_pump_) || m_.timer.ticks() != prev_pump_ticks_;
  prev_pump_ = s;
  prev_pump_ticks_ = m_.timer.ticks();
  if (!(s == presented_)) dirty_ = true;
  maybe_present(now);
  update_system_cursor(now);
  update_title(now);
  if (!news && !changed && last_pump_end_us_ != 0 && now - last_pump_end_us_ < kSpinGapUs) {
    wait_for_something(now);
  }
  last_pump_end_us_ = now_us();
}

std::unique_ptr<RunHost> make_sdl_host(Machine& machine, const HostOptions& options,
                                       const char* title) {
  return std::make_unique<SdlHost>(machine, options, title);
}

}  // namespace baize
