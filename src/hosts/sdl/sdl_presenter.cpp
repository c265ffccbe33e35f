// SPDX-License-Identifier: MIT
#include "hosts/sdl/sdl_presenter.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "hosts/common/cursor_overlay.h"

namespace baize {

namespace {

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

// Whether a window surface holds 32-bit 0xRRGGBB pixels, as the converted frame does.
bool surface_is_xrgb(const SDL_Surface* s) {
  return s && s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000u &&
         s->format->Gmask == 0x00FF00u && s->format->Bmask == 0x0000FFu;
}

}  // namespace

bool SdlPresenter::choose_renderer(std::string& error) {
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
      return false;
    }
  }
  return true;
}

void SdlPresenter::close() {
  surface_ = nullptr;
  device_reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  window_ = nullptr;
}

void SdlPresenter::device_reset() {
  if (inter_tex_) SDL_DestroyTexture(inter_tex_);
  if (frame_tex_) SDL_DestroyTexture(frame_tex_);
  inter_tex_ = frame_tex_ = nullptr;
  inter_w_ = inter_h_ = frame_tex_w_ = frame_tex_h_ = 0;
}

std::string SdlPresenter::renderer_name() const {
  if (!renderer_) return window_ ? "host scaler on the window surface" : "";
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
  return info.name;
}

void SdlPresenter::output_size(int& w, int& h) const {
  w = h = 0;
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  } else if (SDL_Surface* s = SDL_GetWindowSurface(window_)) {
    w = s->w;
    h = s->h;
  }
}

void SdlPresenter::window_scale(double& sx, double& sy) const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  output_size(ow, oh);
  sx = ww > 0 && ow > 0 ? static_cast<double>(ow) / ww : 1.0;
  sy = wh > 0 && oh > 0 ? static_cast<double>(oh) / wh : 1.0;
}

void SdlPresenter::refresh_layout() {
  int ow = 0, oh = 0;
  output_size(ow, oh);
  layout_ = (fit_ ? layout_fitted_picture : layout_picture)(ow, oh, m_.video.frame_width(),
                                                            m_.video.frame_height(), aspect_);
}

bool SdlPresenter::ensure_textures() {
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

void SdlPresenter::present(bool draw_arrow) {
  if (!window_) return;
  refresh_layout();
  const int fw = m_.video.frame_width(), fh = m_.video.frame_height();
  const auto page = converted_.update(m_.video);
  next_frame_.assign(page.data(), page.data() + page.size());
  if (draw_arrow) draw_driver_cursor(next_frame_.data(), fw, m_.video, m_.mouse);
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
    last_present_us_ = clock_.us();
    if (frames_++ == 0) first_frame_at_ = std::chrono::steady_clock::now();
    if (!full) ++partial_frames_;
  }
  presented_ = observe_shown(m_);
  dirty_ = false;
}

bool SdlPresenter::present_on_surface(bool full, int first, int last) {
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

void SdlPresenter::present_with_renderer(bool full, int first, int last) {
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

void SdlPresenter::maybe_present(uint64_t now, bool draw_arrow) {
  if (!dirty_) return;
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
    // Nothing to see; the window's restore brings a fresh frame.
    presented_ = observe_shown(m_);
    dirty_ = false;
    return;
  }
  if (frames_ == 0 || now - last_present_us_ >= kFrameIntervalUs) present(draw_arrow);
}

}  // namespace baize
