// SPDX-License-Identifier: MIT
// The start-up's check of the data files: the built data set with one file replaced by any
// bytes (or taken away), checked for each game, video kind and pointer kind. A problem must
// name the file that was changed (the others are good); a file that passes must be usable as
// the start-up reads it: each run-length picture decodes to its whole length with the header
// its picture needs, each raw file holds every byte read from it.
//
// Input: what is checked, which file, then the file's bytes.
//   what bit 0  craps (else roulette)     what bit 1  EGA (else CGA)
//   what bit 2  a mouse is present        what bit 3  the second check (the roulette files
//                                                     read after the disk-two prompt)
//   which       the file, 0..8 of kFiles; bit 7: the file is taken away instead
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "presentation/graphics.h"
#include "startup/data_checks.h"
#include "startup/picture_files.h"
#include "startup/startup.h"
#include "table/table_state.h"

namespace {

using baize::fuzz::Bench;
using baize::fuzz::le16;

constexpr std::array<const char*, 9> kFiles = {"ROULETTE.EGC", "CRAP.EGC", "ROULETTE.CGC",
                                               "CRAP.CGC",     "WHEEL1",   "TORVADAT.EGA",
                                               "TORVADAT.CGC", "TEXTPART", "DICEPART"};

// What the start-up reads of a file: a run-length picture (its start, budget, the width field
// and height it must decode to; height 0: no single picture) or raw bytes up to `raw_end`.
struct Read {
  bool rle;
  int32_t at;
  uint16_t budget;
  uint16_t width_field, height;
  size_t raw_end;
};

std::vector<Read> reads_of(const std::string& file, bool ega, bool mouse) {
  if (file == "ROULETTE.EGC" || file == "CRAP.EGC") return {{true, 0, 32004, 320, 200, 0}};
  if (file == "ROULETTE.CGC" || file == "CRAP.CGC") return {{true, 0, 16004, 640, 200, 0}};
  if (file == "WHEEL1") {
    return {ega ? Read{true, 4890, 17924, 320, 112, 0} : Read{true, 0, 8964, 640, 112, 0}};
  }
  if (file == "TORVADAT.CGC") return {{true, 0, 24120, 0, 0, 0}};
  if (file == "TORVADAT.EGA") return {{false, 0, 0, 0, 0, 7784}};
  if (file == "TEXTPART") {
    // Chip mask, ball and font; the pointer pictures only without a mouse.
    const size_t font_end = ega ? 3611 + 2412 : 2271 + 1340;
    const size_t pointer_end = ega ? 6291 + 132 : 6091 + 68;
    return {{false, 0, 0, 0, 0, mouse ? font_end : std::max(font_end, pointer_end)}};
  }
  // DICEPART: the CGA part (with its masks that run past 2,088 bytes) or the EGA part.
  return {{false, 0, 0, 0, 0, ega ? size_t{2088 + 5088} : size_t{2088}}};
}

// The files each check covers.
bool covered(const std::string& file, bool craps, bool ega, bool second) {
  if (second) {
    return file == (ega ? "ROULETTE.EGC" : "ROULETTE.CGC") || (!ega && file == "TORVADAT.CGC");
  }
  if (file == "TEXTPART") return true;
  if (craps) return file == "DICEPART" || file == (ega ? "CRAP.EGC" : "CRAP.CGC");
  return file == "WHEEL1" || (ega && file == "TORVADAT.EGA");
}

class DataSet {
 public:
  DataSet() {
    for (const char* name : kFiles) {
      const auto path = baize::fuzz::fs::path(BAIZE_DATASET_DIR) / name;
      std::ifstream in(path, std::ios::binary);
      if (!in) baize::fuzz::fail("the data set has no %s (build the dataset target)", name);
      files_[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      Bench::get().write(name, files_[name]);
    }
  }
  void restore(const std::string& name) { Bench::get().write(name, files_[name]); }

 private:
  std::map<std::string, std::vector<uint8_t>> files_;
};

std::optional<std::string> check(bool craps, bool ega, bool mouse, bool second) {
  const baize::GameKind game = craps ? baize::GAME_CRAPS : baize::GAME_ROULETTE;
  const baize::VideoKind kind = ega ? baize::VIDEO_EGA : baize::VIDEO_CGA;
  baize::graphics.video_kind = kind;
  return second ? baize::check_second_data_files(kind)
                : baize::check_first_data_files(game, kind, mouse);
}

// The file as the start-up would read it.
void expect_usable(const std::string& name, const std::vector<uint8_t>& file, bool ega,
                   bool mouse) {
  for (const Read& r : reads_of(name, ega, mouse)) {
    if (!r.rle) {
      FUZZ_EXPECT(file.size() >= r.raw_end, "%s passed with %zu bytes, %zu are read", name.c_str(),
                  file.size(), r.raw_end);
      if (name == "TORVADAT.EGA") {
        for (size_t f = 0; f < 2; ++f) {
          FUZZ_EXPECT(le16(file, f * 3892) == 144 && le16(file, f * 3892 + 2) == 54,
                      "TORVADAT.EGA passed with a frame %zu header of %u x %u", f,
                      le16(file, f * 3892), le16(file, f * 3892 + 2));
        }
      }
      continue;
    }
    const bool header = ega && r.budget == 32004;
    std::vector<uint8_t> picture((header ? 64 : 0) + size_t{r.budget});
    const baize::RleLoadResult got =
        baize::load_rle_image_counted(name.c_str(), picture, r.budget, r.at);
    FUZZ_EXPECT(got.opened && got.decoded == r.budget && (!header || got.header_bytes == 64),
                "%s passed but decodes %u of %u bytes (header %u)", name.c_str(), got.decoded,
                r.budget, got.header_bytes);
    if (header) {
      for (int i = 0; i < 16; ++i) {
        uint32_t c = 0;
        for (int k = 3; k >= 0; --k) c = (c << 8) | picture[4 * i + k];
        FUZZ_EXPECT(baize::rgb_to_palette_register(c) >= 0,
                    "%s passed with palette entry %d not a colour", name.c_str(), i);
      }
    }
    if (r.height != 0) {
      const size_t at = header ? 64 : 0;
      FUZZ_EXPECT(le16(picture, at) == r.width_field && le16(picture, at + 2) == r.height,
                  "%s passed with a picture header of %u x %u, not %u x %u", name.c_str(),
                  le16(picture, at), le16(picture, at + 2), r.width_field, r.height);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataSet data_set;
  static const bool good_set_passes = [] {
    for (int what = 0; what < 16; ++what) {
      if (auto problem = check(what & 1, what & 2, what & 4, what & 8)) {
        baize::fuzz::fail("the built data set fails check %d: %s", what, problem->c_str());
      }
    }
    return true;
  }();
  (void)good_set_passes;

  baize::fuzz::Input in(data, size);
  const uint8_t what = in.u8();
  const uint8_t which = in.u8();
  const std::vector<uint8_t> file = in.rest();
  const bool craps = what & 1, ega = what & 2, mouse = what & 4, second = what & 8;
  const std::string name = kFiles[(which & 0x7F) % kFiles.size()];
  const bool removed = which & 0x80;
  if (removed) {
    Bench::get().remove(name);
  } else {
    Bench::get().write(name, file);
  }

  const std::optional<std::string> problem = check(craps, ega, mouse, second);
  if (problem) {
    FUZZ_EXPECT(problem->find(name) != std::string::npos, "the problem with %s is told as: %s",
                name.c_str(), problem->c_str());
    FUZZ_EXPECT(!problem->empty() && problem->back() == '.', "not a sentence: %s",
                problem->c_str());
  } else if (covered(name, craps, ega, second)) {
    FUZZ_EXPECT(!removed, "the check passed without %s", name.c_str());
    expect_usable(name, file, ega, mouse);
  }
  data_set.restore(name);
  return 0;
}
