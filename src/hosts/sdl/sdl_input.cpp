// SPDX-License-Identifier: MIT
#include "hosts/sdl/sdl_input.h"

#include <algorithm>

#include "hosts/common/picture_layout.h"

namespace baize {

namespace {

// Whether the arrow can be a desktop cursor: a colour cursor shows each pixel opaque or
// transparent, so no pixel may invert what is under it (both masks set).
bool arrow_is_opaque_or_clear() {
  for (int r = 0; r < 16; ++r) {
    if (MouseDriver::kArrowScreenMask[r] & MouseDriver::kArrowCursorMask[r]) return false;
  }
  return true;
}

}  // namespace

void SdlInput::start(SDL_Window* window, bool pointer_movable) {
  window_ = window;
  // Touches drive the pointer through the touch rule, not as SDL's made-up mouse events.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  {
    // The rule's distances in 96-dpi pixels, at the display's density.
    float hdpi = 0;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    const double k =
        SDL_GetDisplayDPI(display, nullptr, &hdpi, nullptr) == 0 && hdpi > 96 ? hdpi / 96.0 : 1.0;
    const TouchTuning plain;
    touch_.set_tuning({plain.slop * k, plain.lift * k, plain.long_press_us});
  }
  arrow_unavailable_ = !pointer_movable;
  seen_position_sets_ = m_.mouse.position_sets();
  pointer_inside_ = SDL_GetMouseFocus() == window_;
  open_pads();
}

void SdlInput::close() {
  close_pads();
  if (arrow_cursor_) SDL_FreeCursor(arrow_cursor_);
  arrow_cursor_ = cursor_set_ = nullptr;
}

void SdlInput::begin_pump() {
  follow_program_pointer();
  buttons_.settle();
}

bool SdlInput::arrow_drawn() const {
  return m_.mouse.cursor_shown() && !m_.video.is_text() && !(system_arrow() && pointer_inside_);
}

HostKey SdlInput::key(const SDL_KeyboardEvent& key, bool down, SessionRecorder& recorder) {
  const SDL_Scancode sc = key.keysym.scancode;
  m_.context.last_input = InputDevice::kKeyboard;
  if (down) {
    const HostKey hk = host_key_for(sc, key.keysym.mod);
    if (hk != HostKey::kNone) {
      swallowed_keys_.insert(sc);
      return key.repeat ? HostKey::kNone : hk;
    }
    const uint16_t code = pc_scan_for_key(sc, key.keysym.sym, key.keysym.mod);
    if (code == 0) return HostKey::kNone;
    if (key.repeat && is_lock_key(code)) return HostKey::kNone;
    sent_as_[sc] = code;  // its release lets go of the same code
    const uint8_t flags = m_.keyboard.flags();
    m_.keyboard.press(code);
    recorder.key(code, flags);
  } else {
    if (swallowed_keys_.erase(sc)) return HostKey::kNone;
    const auto sent = sent_as_.find(sc);
    const uint16_t code = sent != sent_as_.end() ? sent->second : pc_scan_for(sc);
    if (sent != sent_as_.end()) sent_as_.erase(sent);
    if (code != 0) m_.keyboard.release(code);
  }
  return HostKey::kNone;
}

void SdlInput::button(const SDL_MouseButtonEvent& b, bool down) {
  uint16_t bit = 0;
  if (b.button == SDL_BUTTON_LEFT) bit = 1;
  if (b.button == SDL_BUTTON_RIGHT) bit = 2;
  if (b.button == SDL_BUTTON_MIDDLE) bit = 4;
  m_.context.last_input = InputDevice::kMouse;
  move_pointer(b.x, b.y);
  if (down) {
    buttons_.press(bit);
  } else {
    buttons_.release(bit);
  }
}

void SdlInput::move_pointer(int window_x, int window_y) {
  double sx = 1.0, sy = 1.0;
  presenter_.window_scale(sx, sy);
  int px = 0, py = 0;
  output_to_screen(presenter_.layout().dest, (window_x + 0.5) * sx, (window_y + 0.5) * sy, px, py);
  // The desktop's pointer following a placement (the program's, a pad's) is no play.
  if (px != last_px_ || py != last_py_) m_.context.last_input = InputDevice::kMouse;
  last_px_ = px;
  last_py_ = py;
  m_.mouse.host_move(px * 2, py);
}

void SdlInput::follow_program_pointer() {
  const uint64_t sets = m_.mouse.position_sets();
  if (sets == seen_position_sets_) return;
  seen_position_sets_ = sets;
  // The desktop's pointer is only moved while it is over the window.
  if (!pointer_inside_) return;
  // Motion that happened before the program placed the pointer must not undo the placement.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_MOUSEMOTION);
  double ox = 0, oy = 0, sx = 1.0, sy = 1.0;
  screen_to_output(presenter_.layout().dest, m_.mouse.x() / 2, m_.mouse.y(), ox, oy);
  presenter_.window_scale(sx, sy);
  SDL_WarpMouseInWindow(window_, static_cast<int>(ox / sx), static_cast<int>(oy / sy));
}

void SdlInput::release_modifiers() {
  for (uint16_t k : {pc_scan::kLeftShift, pc_scan::kRightShift, pc_scan::kCtrl, pc_scan::kAlt}) {
    m_.keyboard.release(k);
  }
}

bool SdlInput::ensure_arrow_cursor() {
  static const bool representable = arrow_is_opaque_or_clear();
  if (!representable) arrow_unavailable_ = true;
  if (arrow_unavailable_) return false;
  // The arrow at the window's scale: each screen pixel as large as it shows in the picture, in
  // the palette's colours 0 (the outline) and 15 (3 in CGA; the fill).
  const PictureRect& d = presenter_.layout().dest;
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
    presenter_.invalidate();  // the arrow is drawn into the picture from now on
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

void SdlInput::update_system_cursor(uint64_t now) {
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

// --- Gamepads ----------------------------------------------------------------------------

namespace {

// SDL's game controller buttons as the pad's; false for the centre button and the extra ones.
bool pad_button_of(uint8_t button, PadButton& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      out = PadButton::kA;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = PadButton::kB;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      out = PadButton::kX;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      out = PadButton::kY;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = PadButton::kBack;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      out = PadButton::kStart;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      out = PadButton::kLeftStick;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      out = PadButton::kRightStick;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      out = PadButton::kLeftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      out = PadButton::kRightShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = PadButton::kUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = PadButton::kDown;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = PadButton::kLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = PadButton::kRight;
      return true;
    default:
      return false;
  }
}

bool pad_axis_of(uint8_t axis, PadAxis& out) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      out = PadAxis::kLeftX;
      return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
      out = PadAxis::kLeftY;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      out = PadAxis::kRightX;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      out = PadAxis::kRightY;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      out = PadAxis::kLeftTrigger;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      out = PadAxis::kRightTrigger;
      return true;
    default:
      return false;
  }
}

}  // namespace

void SdlInput::open_pads() {
  // SDL knows many pads by itself and reads the player's own mappings from the variables
  // SDL_GAMECONTROLLERCONFIG and SDL_GAMECONTROLLERCONFIG_FILE; Debian ships no database of
  // them (docs/desktop.md).
  if (!pads_inited_) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;  // no pads: keys and mouse
    pads_inited_ = true;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) pad_added(i);
}

void SdlInput::close_pads() {
  pad_.release_all();
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  if (pads_inited_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  pads_inited_ = false;
}

void SdlInput::pad_added(int device_index) {
  if (!pads_inited_ || !SDL_IsGameController(device_index)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  if (id < 0 || pads_.count(id)) return;  // opened at the start already
  if (SDL_GameController* pad = SDL_GameControllerOpen(device_index)) pads_[id] = pad;
}

void SdlInput::pad_removed(SDL_JoystickID instance) {
  const auto it = pads_.find(instance);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
  pad_.release_all();
}

void SdlInput::pad_release() {
  pad_.release_all();
}

void SdlInput::pad_button(const SDL_ControllerButtonEvent& b, bool down, uint64_t now,
                          SessionRecorder& recorder) {
  PadButton button{};
  if (!pads_.count(b.which) || !pad_button_of(b.button, button)) return;
  m_.context.last_input = InputDevice::kGamepad;
  pad_.button(button, down, now, m_.context);
  pad_tick(now, recorder);
}

void SdlInput::pad_axis(const SDL_ControllerAxisEvent& a, uint64_t now, SessionRecorder& recorder) {
  PadAxis axis{};
  if (!pads_.count(a.which) || !pad_axis_of(a.axis, axis)) return;
  const bool moving = pad_.pointer_moving();
  pad_.axis(axis, a.value, now, m_.context);
  const bool pressed = pad_tick(now, recorder);
  // A stick at rest that reports small values is no play; one that moves or presses is.
  if (pressed || moving != pad_.pointer_moving()) m_.context.last_input = InputDevice::kGamepad;
}

bool SdlInput::pad_tick(uint64_t now, SessionRecorder& recorder) {
  pad_.advance(now, m_.context);
  bool news = false;
  for (const PadKey& k : pad_.take_keys()) {
    press_pad_key(m_.keyboard, k, [&](uint16_t scan, uint8_t flags) { recorder.key(scan, flags); });
    news = true;
  }
  int32_t columns = 0, rows = 0;
  pad_.take_motion(columns, rows);
  if (columns != 0 || rows != 0) {
    pad_move_pointer(columns, rows);
    news = true;
  }
  return news;
}

void SdlInput::pad_move_pointer(int32_t columns, int32_t rows) {
  if (!m_.mouse.installed()) return;
  const int x = std::clamp(m_.mouse.x() + columns, 0, 2 * Video::kWidth - 1);
  const int y = std::clamp(m_.mouse.y() + rows, 0, Video::kHeight - 1);
  m_.mouse.host_move(x, y);
  last_px_ = m_.mouse.x() / 2;
  last_py_ = m_.mouse.y();
  m_.context.last_input = InputDevice::kGamepad;
  // The desktop's pointer shows the arrow: it goes where the arrow went, and its own motion
  // that echoes the move is not taken for the mouse's.
  if (!pointer_inside_ || !window_) return;
  double ox = 0, oy = 0, sx = 1.0, sy = 1.0;
  screen_to_output(presenter_.layout().dest, last_px_, last_py_, ox, oy);
  presenter_.window_scale(sx, sy);
  SDL_WarpMouseInWindow(window_, static_cast<int>(ox / sx), static_cast<int>(oy / sy));
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_MOUSEMOTION);
}

}  // namespace baize

namespace baize {

// --- Touch -----------------------------------------------------------------------------------

TouchProgramView SdlInput::touch_view() const {
  return {m_.context.chip_carried, m_.mouse.state_reads()};
}

void SdlInput::finger(const SDL_TouchFingerEvent& f, uint64_t now) {
  // A touchpad's fingers are the desktop's pointer already; only a screen's are taps.
  const SDL_TouchDeviceType type = SDL_GetTouchDeviceType(f.touchId);
  if (type == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || type == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE) {
    return;
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const double x = f.x * w, y = f.y * h;
  const TouchProgramView view = touch_view();
  if (f.type == SDL_FINGERDOWN) {
    touch_.down(f.fingerId, x, y, now, view);
  } else if (f.type == SDL_FINGERMOTION) {
    touch_.move(f.fingerId, x, y, now, view);
  } else if (f.type == SDL_FINGERUP) {
    touch_.up(f.fingerId, x, y, now, view);
  }
  m_.context.last_input = InputDevice::kTouch;
  apply_touch();
}

bool SdlInput::touch_tick(uint64_t now) {
  if (!touch_.active()) return false;
  touch_.tick(now, touch_view());
  return apply_touch();
}

bool SdlInput::apply_touch() {
  bool changed = false;
  if (touch_.pointer_sets() != touch_sets_) {
    changed = true;
    touch_sets_ = touch_.pointer_sets();
    move_pointer(static_cast<int>(touch_.x()), static_cast<int>(touch_.y()));
  }
  if (buttons_.follow(touch_buttons_, touch_.buttons())) changed = true;
  return changed;
}

}  // namespace baize
