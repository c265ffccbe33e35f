// SPDX-License-Identifier: MIT
// The alert box with any string: alert_box run from the keyboard over a busy screen. The
// answer follows from the string's groups and the keys pressed (Tab and the right arrow move
// the highlight on, the left arrow back, Enter chooses), a string without its three groups or
// with a fourth draws nothing, a box that opens draws something, and when the box has closed
// video memory is exactly what it was before it opened.
//
// Input: default button, keys, pointer x, pointer y, then the alert string.
//   keys bit 0     EGA (else CGA)
//   keys bits 1-4  how many keys are pressed before Enter; each takes one more byte:
//                  0 Tab, 1 right arrow, 2 left arrow, 3 a key the box drops
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/alert_box.h"
#include "fuzz_support.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "support/scripted_host.h"

namespace {

using baize::Video;

constexpr uint16_t kTab = 0x0F09, kRight = 0x4D00, kLeft = 0x4B00, kLetterX = 0x2D78,
                   kEnter = 0x1C0D;

std::vector<uint8_t> memory(const Video& v) {
  std::vector<uint8_t> out;
  for (int p = 0; p < 4; ++p) out.insert(out.end(), v.plane(p), v.plane(p) + Video::kEgaPlaneBytes);
  out.insert(out.end(), v.cga(), v.cga() + Video::kCgaBytes);
  return out;
}

// How many buttons the string gives, or 0 when the box must refuse it: the first '[' opens the
// icon group and the character after it is passed over; the second and third open the text and
// button groups, each running to the next ']' (or the end), where scanning goes on; a fourth
// '[' or fewer than three groups is refused. The buttons are the button group cut at its bars,
// at most three.
int buttons_of(std::string_view s) {
  int groups = 0;
  std::string_view buttons;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '[') {
      ++i;
      continue;
    }
    if (++groups == 1) {
      i += 2;
      continue;
    }
    if (groups > 3) return 0;
    size_t end = s.find(']', i + 1);
    if (end == std::string_view::npos) end = s.size();
    if (groups == 3) buttons = s.substr(i + 1, end - i - 1);
    i = end;
  }
  if (groups != 3) return 0;
  return std::min<int>(3, static_cast<int>(std::count(buttons.begin(), buttons.end(), '|')) + 1);
}

// A plain software pointer: a filled 10 x 16 block of the highest colour.
struct Pointer {
  std::vector<uint8_t> mask, picture, save;
  void install(bool ega) {
    const size_t row = ega ? 8 : 3;
    mask.assign(4 + 16 * row, 0);
    picture.assign(4 + 16 * row, 0xFF);
    for (auto* img : {&mask, &picture}) {
      (*img)[0] = ega ? 10 : 20;
      (*img)[1] = 0;
      (*img)[2] = 16;
      (*img)[3] = 0;
    }
    save.assign(132, 0);
    baize::pointer.pointer_mask = mask;
    baize::pointer.pointer_picture = picture;
    baize::pointer.pointer_save = save;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  baize::Machine& m = baize::fuzz::Bench::get().machine();
  static baize::test::ScriptedHost host(m, 2, 5000);
  static Pointer pointer;
  m.attach_host(&host);
  m.set_quit_unwinds(true);

  baize::fuzz::Input in(data, size);
  const int16_t default_button = static_cast<int8_t>(in.u8());
  const uint8_t keys = in.u8();
  const int16_t px = static_cast<int16_t>(in.u8() % 300), py = static_cast<int16_t>(in.u8() % 180);
  std::vector<uint16_t> pressed;
  for (int k = 0; k < ((keys >> 1) & 15); ++k) {
    static constexpr uint16_t kKeys[] = {kTab, kRight, kLeft, kLetterX};
    pressed.push_back(kKeys[in.u8() & 3]);
  }
  const std::vector<uint8_t> rest = in.rest();
  std::string alert(rest.begin(), rest.end());
  const std::string_view shown(alert.c_str());  // what the box sees: up to the first NUL

  const bool ega = keys & 1;
  baize::graphics.video_kind = ega ? baize::VIDEO_EGA : baize::VIDEO_CGA;
  baize::set_video_mode(ega ? 0x0D : 0x04);
  baize::fuzz::fill_busy_video(m);
  m.keyboard.clear();
  m.mouse.set_installed(false);
  baize::detect_mouse();
  baize::pointer.button_state = 0;
  baize::pointer.pointer_x = px;
  baize::pointer.pointer_y = py;
  pointer.install(ega);
  host.reset();
  baize::show_pointer(px, py);
  const std::vector<uint8_t> before = memory(m.video);

  const int count = buttons_of(shown);
  int highlighted = default_button >= 1 && default_button <= count ? default_button - 1 : 0;
  for (uint16_t key : pressed) {
    host.key(key);
    if (count == 0) continue;
    if (key == kTab || key == kRight) highlighted = (highlighted + 1) % count;
    if (key == kLeft) highlighted = (highlighted + count - 1) % count;
  }
  host.key(kEnter);
  bool drew = false, looked = false;
  host.on_pump = [&](baize::PumpReason) {
    if (looked) return;
    looked = true;
    drew = memory(m.video) != before;
  };

  int16_t answer = 0;
  try {
    answer = baize::alert_box(default_button, alert.c_str());
  } catch (const baize::QuitRequest&) {
    baize::fuzz::fail("the box did not close after Enter");
  }
  host.on_pump = nullptr;
  const int want = count == 0 ? -1 : highlighted + 1;
  FUZZ_EXPECT(answer == want, "the box answered %d, not %d (%d buttons)", answer, want, count);
  FUZZ_EXPECT(count == 0 || drew, "the box drew nothing");
  const std::vector<uint8_t> after = memory(m.video);
  if (after != before) {
    size_t first = 0;
    while (after[first] == before[first]) ++first;
    baize::fuzz::fail("video memory differs after the box closed, first at byte %zu (%s)", first,
                      ega ? "EGA planes, 64 KB each, then CGA" : "EGA planes, then CGA");
  }
  return 0;
}
