#include "hosts/sdl/sdl_host.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "hosts/common/cursor_overlay.h"
#include "hosts/common/picture_file.h"
#include "hosts/common/screenshot_place.h"
#include "hosts/common/wav_writer.h"
#include "hosts/sdl/sdl_host_impl.h"
#include "hosts/sdl/sdl_keymap.h"
#include "hosts/sdl/x11_window.h"

namespace baize {

namespace {

// How long a status (a saved screenshot) stays in the window title.
constexpr uint64_t kTitleStatusUs = 3000000;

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

// Whether the arrow can be a desktop cursor: a colour cursor shows each pixel opaque or
// transparent, so no pixel may invert what is under it (both masks set).
bool arrow_is_opaque_or_clear() {
  for (int r = 0; r < 16; ++r) {
    if (MouseDriver::kArrowScreenMask[r] & MouseDriver::kArrowCursorMask[r]) return false;
  }
  return true;
}

// Whether a window surface holds 32-bit 0xRRGGBB pixels, as the converted frame does.
bool surface_is_xrgb(const SDL_Surface* s) {
  return s && s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000u &&
         s->format->Gmask == 0x00FF00u && s->format->Bmask == 0x0000FFu;
}

}  // namespace

std::string SdlHost::renderer_name() const {
  if (!renderer_) return window_ ? "host scaler on the window surface" : "";
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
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
  return clock_us_;
}

uint64_t SdlHost::wall_us() const {
  const auto d = std::chrono::steady_clock::now() - t0_;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

bool SdlHost::start(std::string& error) {
  t0_ = std::chrono::steady_clock::now();
  if (!options_.record.empty() && !open_recording(error)) return false;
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
  // A window that starts fullscreen is made fullscreen before it is shown: how depends on
  // whether a window manager places it, which only the window can tell.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenUnitsW * scale, screen_units_h(aspect) * scale, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError() +
            "; run with --headless or set DISPLAY";
    close_all();
    return false;
  }
  if (options_.fullscreen) {
    set_fullscreen(true);
    SDL_ShowWindow(window_);
  }
  // Keys are read by position; no text composition is wanted.
  SDL_StopTextInput();
  SDL_SetWindowMinimumSize(window_, kScreenUnitsW / 2, screen_units_h(aspect) / 2);
  const bool renderer_chosen = std::getenv("SDL_RENDER_DRIVER") != nullptr;
  if (renderer_chosen || graphics_device_present()) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  }
  // An OpenGL that draws on the processor scales the picture at many times the cost of
  // scaling it here; unless the user chose a renderer, the host draws on the window itself.
  if (renderer_ && !renderer_chosen && software_opengl(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_ && renderer_chosen) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  // Without a graphics device the host scales the picture itself onto the window's surface,
  // redrawing and sending to the display only the rows that changed; SDL's software renderer
  // stands in where the surface holds pixels of another kind.
  if (!renderer_ && !surface_is_xrgb(SDL_GetWindowSurface(window_))) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      error = std::string("cannot draw in the window: ") + SDL_GetError();
      close_all();
      return false;
    }
  }
  // Where the desktop's pointer cannot be moved by the program (a native Wayland session), the
  // arrow stays drawn into the picture.
  arrow_unavailable_ = driver && std::strcmp(driver, "wayland") == 0;

  seen_position_sets_ = m_.mouse.position_sets();
  pointer_inside_ = SDL_GetMouseFocus() == window_;
  present();
  // The sound device opens after the first frame: finding one can take longer than the
  // window did, and nothing plays before the program runs.
  if (!options_.mute) {
    std::string why;
    if (SpeakerOutput::start_audio() != 0) {
      why = SDL_GetError();
    } else if (!audio_.open(wall_us(), why)) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!audio_.is_open()) {
      std::fprintf(stderr, "%s: no sound (cannot open an audio device: %s)\n", title_.c_str(),
                   why.c_str());
    }
  }
  // Machine time starts with the program, as in a headless run: the time the window and the
  // sound device took to open is not the program's, and a recorded session's times are the
  // same in its replay.
  t0_ = std::chrono::steady_clock::now();
  clock_us_ = 0;
  last_present_us_ = 0;
  return true;
}

bool SdlHost::open_recording(std::string& error) {
  return recorder_.open(options_.record, m_.dos.time_of_day(),
                        {"A session recorded in the window by: " + options_.command_line,
                         "Play it again with the same program and arguments, --headless --script " +
                             options_.record + " in place of --record, from the same SCORES."},
                        error);
}

void SdlHost::close_all() {
  audio_.close();
  if (arrow_cursor_) SDL_FreeCursor(arrow_cursor_);
  arrow_cursor_ = cursor_set_ = nullptr;
  surface_ = nullptr;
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
  // The sound lasted until the window closed, after the program's last call.
  const uint64_t end_us = std::max(now_us(), wall_us());
  close_all();
  if (!recorder_.finish(m_, error)) return false;
  if (!options_.shot.empty() && !write_displayed_picture(options_.shot, m_.video, error)) {
    return false;
  }
  if (!options_.wav.empty() && !write_speaker_wav(options_.wav, m_.speaker.recorded(), end_us,
                                                  SpeakerOutput::kRate, error)) {
    return false;
  }
  return true;
}

bool SdlHost::fullscreen() const {
  return window_ && (own_fullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
}

bool SdlHost::system_arrow() const {
  return !drawn_cursor_forced_ && !arrow_unavailable_;
}

bool SdlHost::arrow_drawn() const {
  return m_.mouse.cursor_shown() && !m_.video.is_text() && !(system_arrow() && pointer_inside_);
}

void SdlHost::output_size(int& w, int& h) const {
  w = h = 0;
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  } else if (SDL_Surface* s = SDL_GetWindowSurface(window_)) {
    w = s->w;
    h = s->h;
  }
}

void SdlHost::window_scale(double& sx, double& sy) const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  output_size(ow, oh);
  sx = ww > 0 && ow > 0 ? static_cast<double>(ow) / ww : 1.0;
  sy = wh > 0 && oh > 0 ? static_cast<double>(oh) / wh : 1.0;
}

void SdlHost::refresh_layout() {
  int ow = 0, oh = 0;
  output_size(ow, oh);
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
  if (!window_) return;
  refresh_layout();
  const int fw = m_.video.frame_width(), fh = m_.video.frame_height();
  next_frame_ = converted_.update(m_.video);
  if (arrow_drawn()) draw_driver_cursor(next_frame_.data(), fw, m_.video, m_.mouse);
  // Only the band of rows that differs from the frame on the screen is drawn again.
  bool full = full_needed_ || shown_frame_.size() != next_frame_.size();
  int first = 0, last = fh - 1;
  if (!full) {
    first = fh;
    last = -1;
    for (int y = 0; y < fh; ++y) {
      const auto row = static_cast<size_t>(y) * fw;
      if (!std::equal(next_frame_.begin() + row, next_frame_.begin() + row + fw,
                      shown_frame_.begin() + row)) {
        first = std::min(first, y);
        last = y;
      }
    }
  }
  bool drawn = false;
  if (full || last >= 0) {
    if (renderer_) {
      present_with_renderer(full, first, last);
      drawn = true;
    } else {
      drawn = present_on_surface(full, first, last);
    }
  }
  if (drawn) {
    shown_frame_.swap(next_frame_);
    full_needed_ = false;
    last_present_us_ = wall_us();
    if (frames_++ == 0) first_frame_at_ = std::chrono::steady_clock::now();
    if (!full) ++partial_frames_;
  }
  presented_ = observe();
  dirty_ = false;
}

bool SdlHost::present_on_surface(bool full, int first, int last) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!surface_is_xrgb(s)) return false;
  if (s != surface_ || s->w != surface_w_ || s->h != surface_h_) {
    surface_ = s;
    surface_w_ = s->w;
    surface_h_ = s->h;
    full = true;
  }
  const int fw = m_.video.frame_width(), fh = m_.video.frame_height();
  const PictureRect& d = layout_.dest;
  if (d.x < 0 || d.y < 0 || d.x + d.w > s->w || d.y + d.h > s->h) return false;
  if (!scaler_.configured_for(fw, fh, layout_)) {
    scaler_.configure(fw, fh, layout_);
    full = true;
  }
  int out_first = 0, out_last = scaler_.out_h();
  if (full) {
    SDL_FillRect(s, nullptr, 0);  // the bars around the picture
  } else {
    scaler_.output_rows_for(first, last, out_first, out_last);
  }
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  auto* origin = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                             static_cast<size_t>(d.y) * s->pitch) +
                 d.x;
  scaler_.scale_rows(next_frame_.data(), origin, s->pitch / 4, out_first, out_last);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (full) return SDL_UpdateWindowSurface(window_) == 0;
  if (out_last <= out_first) return true;
  const SDL_Rect band{d.x, d.y + out_first, d.w, out_last - out_first};
  return SDL_UpdateWindowSurfaceRects(window_, &band, 1) == 0;
}

void SdlHost::present_with_renderer(bool full, int first, int last) {
  const SDL_Texture* before = frame_tex_;
  if (!ensure_textures()) return;
  if (frame_tex_ != before) full = true;
  const int fw = m_.video.frame_width(), fh = m_.video.frame_height();
  if (full) {
    first = 0;
    last = fh - 1;
  }
  // Only the changed rows go up to the texture; the renderer scales the whole picture again,
  // since what a renderer keeps of the window after a present is not defined.
  const SDL_Rect rows{0, first, fw, last - first + 1};
  SDL_UpdateTexture(frame_tex_, &rows, next_frame_.data() + static_cast<size_t>(first) * fw,
                    fw * 4);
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
  // The player's disk is the drive the program started on (C: is the current directory unless
  // it is mapped).
  const std::filesystem::path disk =
      m_.dos.drive_dir(options_.start_drive.value_or(3)).value_or(std::filesystem::path("."));
  const ScreenshotPlace place = screenshot_place(
      options_.shot_dir, [](const char* name) { return std::getenv(name); }, disk);
  const auto file = claim_screenshot_file(place, error);
  if (!file) return "";
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(*file, ec).lexically_normal();
  const std::string name = ec ? file->string() : full.string();
  if (!write_displayed_picture(name, m_.video, error)) {
    std::filesystem::remove(*file, ec);  // the claimed name goes back
    return "";
  }
  last_shot_ = name;
  return name;
}

void SdlHost::toggle_fullscreen() {
  if (!window_) return;
  set_fullscreen(!fullscreen());
}

bool SdlHost::window_manager_places_window() const {
  return x11_window_manager_runs(window_).value_or(true);
}

void SdlHost::set_fullscreen(bool on) {
  if (own_fullscreen_ && !on) {
    // Back from the host's own fullscreen (below) to the window's own place and size.
    own_fullscreen_ = false;
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else if (window_manager_places_window()) {
    if (!own_fullscreen_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (!on) {
    SDL_SetWindowFullscreen(window_, 0);
  } else if (!own_fullscreen_) {
    // Nobody carries out SDL's fullscreen request (SDL would leave the window where it was
    // while drawing for the whole display), so the window covers the display itself.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window_, 0);
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
      own_fullscreen_ = true;
    }
  }
  refresh_layout();
  invalidate();
}

void SdlHost::keep_window_on_display() {
  if (fullscreen() || window_manager_places_window()) return;
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  if (x >= display.x && y >= display.y && x + w <= display.x + display.w &&
      y + h <= display.y + display.h) {
    return;
  }
  // With no window manager to keep it on the screen, a window that no longer fits where it is
  // is made to fit and centred on the display.
  const int nw = std::min(w, display.w), nh = std::min(h, display.h);
  if (nw != w || nh != h) SDL_SetWindowSize(window_, nw, nh);
  SDL_SetWindowPosition(window_, display.x + (display.w - nw) / 2,
                        display.y + (display.h - nh) / 2);
}

void SdlHost::move_pointer(int window_x, int window_y) {
  double sx = 1.0, sy = 1.0;
  window_scale(sx, sy);
  int px = 0, py = 0;
  output_to_screen(layout_.dest, (window_x + 0.5) * sx, (window_y + 0.5) * sy, px, py);
  last_px_ = px;
  last_py_ = py;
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
        const std::string path = save_screenshot(why);
        std::string status;
        if (path.empty()) {
          std::fprintf(stderr, "%s: screenshot not saved: %s\n", title_.c_str(), why.c_str());
          status = " - screenshot not saved (see the terminal)";
        } else {
          std::fprintf(stderr, "%s: screenshot saved as %s\n", title_.c_str(), path.c_str());
          // A replay writes the same picture, at the same call, under the same name.
          recorder_.shot(std::filesystem::path(path).filename().string());
          status = " - screenshot saved as " + std::filesystem::path(path).filename().string();
        }
        SDL_SetWindowTitle(window_, (title_ + status).c_str());
        title_reset_us_ = wall_us() + kTitleStatusUs;
      }
      return;
    }
    const uint16_t code = pc_scan_for_key(sc, key.keysym.sym, key.keysym.mod);
    if (code == 0) return;
    if (key.repeat && is_lock_key(code)) return;
    sent_as_[sc] = code;  // its release lets go of the same code
    const uint8_t flags = m_.keyboard.flags();
    m_.keyboard.press(code);
    recorder_.key(code, flags);
  } else {
    if (swallowed_keys_.erase(sc)) return;
    const auto sent = sent_as_.find(sc);
    const uint16_t code = sent != sent_as_.end() ? sent->second : pc_scan_for(sc);
    if (sent != sent_as_.end()) sent_as_.erase(sent);
    if (code != 0) m_.keyboard.release(code);
  }
}

void SdlHost::handle(const SDL_Event& ev) {
  // A key, a button or a window event may be acted on in the program's next pass. Motion is
  // not counted: the program reads the position and acts on it in the same pass, and a moving
  // mouse brings events enough.
  if (ev.type != SDL_MOUSEMOTION) tick_need_.note_input(wall_us());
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
          keep_window_on_display();
          refresh_layout();
          invalidate();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          invalidate();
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
        buttons_.press(bit);
      } else {
        buttons_.release(bit);
      }
      break;
    }
    case SDL_RENDER_DEVICE_RESET:
      // The textures went with the device; they are made again at the next frame.
      if (inter_tex_) SDL_DestroyTexture(inter_tex_);
      if (frame_tex_) SDL_DestroyTexture(frame_tex_);
      inter_tex_ = frame_tex_ = nullptr;
      inter_w_ = inter_h_ = frame_tex_w_ = frame_tex_h_ = 0;
      invalidate();
      break;
    case SDL_RENDER_TARGETS_RESET:
      invalidate();
      break;
    default:
      break;
  }
}

bool SdlHost::ensure_arrow_cursor() {
  static const bool representable = arrow_is_opaque_or_clear();
  if (!representable) arrow_unavailable_ = true;
  if (arrow_unavailable_) return false;
  // The arrow at the window's scale: each screen pixel as large as it shows in the picture, in
  // the palette's colours 0 (the outline) and 15 (3 in CGA; the fill).
  const PictureRect& d = layout_.dest;
  if (d.w <= 0 || d.h <= 0) return arrow_cursor_ != nullptr;
  ArrowLook look;
  look.w = std::max(1, (16 * d.w + 319) / 320);
  look.h = std::max(1, (16 * d.h + 199) / 200);
  const bool ega = m_.video.is_ega();
  look.outline =
      ega ? Video::ega_register_rgb(m_.video.palette_register(0)) : Video::cga_colour_rgb(0);
  look.fill =
      ega ? Video::ega_register_rgb(m_.video.palette_register(15)) : Video::cga_colour_rgb(3);
  if (arrow_cursor_ && look == arrow_look_) return true;
  SDL_Surface* img =
      SDL_CreateRGBSurfaceWithFormat(0, look.w, look.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!img) return arrow_cursor_ != nullptr;
  for (int oy = 0; oy < look.h; ++oy) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(img->pixels) +
                                            static_cast<size_t>(oy) * img->pitch);
    const int r = (2 * oy + 1) * 200 / (2 * d.h);
    for (int ox = 0; ox < look.w; ++ox) {
      const int c = (2 * ox + 1) * 320 / (2 * d.w);
      uint32_t px = 0;  // transparent
      if (r < 16 && c < 16) {
        const uint16_t bit = static_cast<uint16_t>(0x8000u >> c);
        if (!(MouseDriver::kArrowScreenMask[r] & bit)) {
          px = 0xFF000000u | ((MouseDriver::kArrowCursorMask[r] & bit) ? look.fill : look.outline);
        }
      }
      row[ox] = px;
    }
  }
  SDL_Cursor* made = SDL_CreateColorCursor(img, 0, 0);
  SDL_FreeSurface(img);
  if (!made) {
    arrow_unavailable_ = true;
    invalidate();  // the arrow is drawn into the picture from now on
    return false;
  }
  if (arrow_cursor_) {
    if (cursor_set_ == arrow_cursor_) {
      SDL_SetCursor(made);
      cursor_set_ = made;
    }
    SDL_FreeCursor(arrow_cursor_);
  }
  arrow_cursor_ = made;
  arrow_look_ = look;
  return true;
}

void SdlHost::update_system_cursor(uint64_t now) {
  // The driver's hide counter is looked at once per pump, so a hide, a drawing and a show in
  // between two pumps leave the pointer as it was.
  const bool shown = m_.mouse.cursor_shown() && !m_.video.is_text();
  if (shown) {
    cursor_last_shown_us_ = now;
    cursor_ever_shown_ = true;
  }
  SDL_Cursor* want = SDL_GetDefaultCursor();
  bool visible = true;
  if (shown) {
    if (system_arrow() && ensure_arrow_cursor()) {
      want = arrow_cursor_;
    } else {
      visible = false;  // the arrow is drawn into the picture
    }
  } else if (cursor_ever_shown_ && m_.mouse.installed() && !m_.video.is_text() &&
             now - cursor_last_shown_us_ < kCursorLingerUs) {
    // Hidden by the program a moment ago: no pointer, as the program wants, for a while.
    visible = false;
  }
  if (visible && want && want != cursor_set_) {
    SDL_SetCursor(want);
    cursor_set_ = want;
  }
  if (visible == system_cursor_hidden_) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    system_cursor_hidden_ = !visible;
  }
}

void SdlHost::update_title(uint64_t now) {
  if (title_reset_us_ != 0 && now >= title_reset_us_) {
    SDL_SetWindowTitle(window_, title_.c_str());
    title_reset_us_ = 0;
  }
}

void SdlHost::wait_for_something(uint64_t now) {
  // Sound still to play keeps the ticks coming (the device is parked from a pump once it has
  // played out).
  const bool ticks_matter = tick_need_.ticks_matter(m_, now, audio_.playing());
  const uint64_t due = Timer::ticks_at(now);
  if (ticks_matter && due > m_.timer.ticks()) return;  // a tick is due: deliver it first
  // Without them nothing can happen before the next desktop event. The ticks that pass are
  // counted at the next machine call (the program's next read of the clock sees them all).
  uint64_t wake = ticks_matter ? Timer::tick_time_us(due + 1) : now + kLongSleepUs;
  if (dirty_) wake = std::min(wake, last_present_us_ + kFrameIntervalUs);
  if (title_reset_us_ != 0) wake = std::min(wake, title_reset_us_);
  if (system_cursor_hidden_ && !m_.mouse.cursor_shown()) {
    wake = std::min(wake, cursor_last_shown_us_ + kCursorLingerUs);
  }
  if (wake <= now) return;
  ++sleeps_;
  if (!ticks_matter) ++long_sleeps_;
  // SDL counts the timeout in whole milliseconds and may return a little early: wait on until
  // the wake time is reached or something arrives.
  for (uint64_t t = now; t < wake; t = wall_us()) {
    const int ms = static_cast<int>((wake - t + 999) / 1000);
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, ms)) {
      handle(ev);
      while (SDL_PollEvent(&ev)) handle(ev);
      break;
    }
  }
  const uint64_t after = wall_us();
  if (!(observe() == presented_)) dirty_ = true;
  maybe_present(after);
  update_system_cursor(after);
  update_title(after);
}

void SdlHost::pump(PumpReason reason) {
  if (!window_) return;
  const uint64_t now = wall_us();
  tick_need_.note_pump(reason, now);
  recorder_.begin_call(m_);
  follow_program_pointer();
  buttons_.settle();
  bool news = false;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    handle(ev);
    news = true;
  }
  const std::vector<SpeakerChange> changes = m_.speaker.take_changes();
  audio_.feed(changes, now);  // dropped when there is no sound device

  // A tick delivered since the last pump may have changed what the program waits for (its
  // clock, a value its tick hook sets), and a key it took may be acted on in its next pass: it
  // gets a full pass to look before the host sleeps.
  const Shown s = observe();
  const int keys = m_.keyboard.count();
  const bool changed =
      !(s == prev_pump_) || m_.timer.ticks() != prev_pump_ticks_ || keys != prev_pump_keys_;
  prev_pump_ = s;
  prev_pump_ticks_ = m_.timer.ticks();
  prev_pump_keys_ = keys;
  if (!(s == presented_)) dirty_ = true;
  maybe_present(now);
  update_system_cursor(now);
  update_title(now);
  if (!news && !changed && last_pump_end_us_ != 0 && now - last_pump_end_us_ < kSpinGapUs) {
    wait_for_something(now);
  }
  last_pump_end_us_ = wall_us();
  // The machine time the program sees until its next call, and what this call handed over.
  clock_us_ = std::max(clock_us_, last_pump_end_us_);
  recorder_.end_call(m_, last_px_, last_py_, clock_us_);
}

std::unique_ptr<RunHost> make_sdl_host(Machine& machine, const HostOptions& options,
                                       const char* title) {
  return std::make_unique<SdlHost>(machine, options, title);
}

}  // namespace baize
