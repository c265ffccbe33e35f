// SPDX-License-Identifier: MIT
// What the start-up tests share: temporary drive directories, a small synthetic data set with
// every file the table program reads (right sizes, right picture headers, a striped table
// picture), player files, and a host whose input follows a script of steps that can wait for a
// condition (the table on the screen, a prompt waiting for a key).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "startup/scores.h"
#include "startup/startup.h"
#include "table/table_loop.h"
#include "table/table_state.h"

namespace baize::test {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "baize-startup-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::vector<uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

inline void write_bytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A player file: bytes 0..179 and 186.. a pattern the table must carry, then the two fields.
inline std::vector<uint8_t> scores_bytes(int16_t level, int32_t bankroll, size_t length = 198) {
  std::vector<uint8_t> b(length);
  for (size_t i = 0; i < length; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  if (length >= 186) {
    b[180] = static_cast<uint8_t>(level & 0xFF);
    b[181] = static_cast<uint8_t>((level >> 8) & 0xFF);
    for (int k = 0; k < 4; ++k)
      b[182 + k] = static_cast<uint8_t>((uint32_t(bankroll) >> (8 * k)) & 0xFF);
  }
  return b;
}

inline void put_word(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Runs of at most 127 bytes.
inline std::vector<uint8_t> rle(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < bytes.size();) {
    size_t n = 1;
    while (i + n < bytes.size() && n < 127 && bytes[i + n] == bytes[i]) ++n;
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(bytes[i]);
    i += n;
  }
  return out;
}

// The striped colour the synthetic table shows at (x, y).
inline int stripe_colour(int x, int y, int colours) {
  return (x / 20 + y / 25) % colours;
}

// A full-screen table picture in the ImageBuffer format of the video kind.
inline std::vector<uint8_t> table_picture(bool ega) {
  std::vector<uint8_t> p(ega ? 32004 : 16004, 0);
  put_word(p, 0, ega ? 320 : 640);
  put_word(p, 2, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int c = stripe_colour(x, y, ega ? 16 : 4);
      if (ega) {
        for (int plane = 0; plane < 4; ++plane) {
          if (c & (1 << plane)) p[4 + y * 160 + plane * 40 + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
      } else {
        p[4 + y * 80 + x / 4] |= uint8_t(c << (6 - 2 * (x % 4)));
      }
    }
  }
  return p;
}

// The palette header of the synthetic EGA tables: entry i is a valid colour.
inline std::vector<uint8_t> palette_bytes() {
  std::vector<uint8_t> b;
  for (int i = 0; i < 16; ++i) {
    const uint8_t hi = (i & 8) ? 21 : 0;
    b.push_back(static_cast<uint8_t>(((i & 4) ? 42 : 0) + hi));
    b.push_back(static_cast<uint8_t>(((i & 2) ? 42 : 0) + hi));
    b.push_back(static_cast<uint8_t>(((i & 1) ? 42 : 0) + hi));
    b.push_back(0);
  }
  return b;
}

inline std::vector<uint8_t> picture_with_header(size_t size, uint16_t width_field,
                                                uint16_t height) {
  std::vector<uint8_t> p(size, 0);
  put_word(p, 0, width_field);
  put_word(p, 2, height);
  return p;
}

// DICEPART: bytes 0x5A behind the headers of the twenty pictures of each kind (the CGA masks
// past byte 2,088 are kept behind the EGA part).
inline std::vector<uint8_t> dicepart_bytes() {
  std::vector<uint8_t> b(7564, 0x5A);
  const int widths[10] = {18, 24, 21, 29, 22, 30, 15, 26, 16, 26};
  const int heights[10] = {11, 21, 15, 23, 19, 25, 16, 21, 16, 22};
  for (int i = 0; i < 20; ++i) {
    const size_t ega = 2088 + static_cast<size_t>(kDiceOffsetsEga[i]);
    put_word(b, ega, static_cast<uint16_t>(widths[i % 10]));
    put_word(b, ega + 2, static_cast<uint16_t>(heights[i % 10]));
    size_t cga = static_cast<size_t>(kDiceOffsetsCga[i]);
    if (cga + 4 > 2088) cga = 7176 + (cga - 2088);
    put_word(b, cga, static_cast<uint16_t>(2 * widths[i % 10]));
    put_word(b, cga + 2, static_cast<uint16_t>(heights[i % 10]));
  }
  return b;
}

// Writes every data file the table program reads into `dir`.
inline void write_data_set(const fs::path& dir) {
  auto cat = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  write_bytes(dir / "ROULETTE.EGC", cat(palette_bytes(), rle(table_picture(true))));
  write_bytes(dir / "CRAP.EGC", cat(palette_bytes(), rle(table_picture(true))));
  write_bytes(dir / "ROULETTE.CGC", rle(table_picture(false)));
  write_bytes(dir / "CRAP.CGC", rle(table_picture(false)));

  std::vector<uint8_t> wheel = rle(picture_with_header(8964, 640, 112));
  wheel.resize(4890, 0);  // count 0 pairs: nothing
  write_bytes(dir / "WHEEL1", cat(wheel, rle(picture_with_header(17924, 320, 112))));

  std::vector<uint8_t> frames(7784, 0);
  put_word(frames, 0, 144);
  put_word(frames, 2, 54);
  put_word(frames, 3892, 144);
  put_word(frames, 3894, 54);
  write_bytes(dir / "TORVADAT.EGA", frames);
  // Six CGA frames of two blocks; the blocks' width words are not used and stay 0x1111.
  std::vector<uint8_t> cga_frames(24120, 0x11);
  for (size_t f = 0; f < 6; ++f) {
    put_word(cga_frames, f * 4020 + 2, 60);
    put_word(cga_frames, f * 4020 + 2044 + 2, 58);
  }
  write_bytes(dir / "TORVADAT.CGC", rle(cga_frames));

  // TEXTPART: blank chip mask, ball and glyphs with their headers; the software pointers leave
  // the screen as it is (mask all ones, picture zero). The EGA pointers' width words (16) are
  // replaced by the program.
  std::vector<uint8_t> text(6423, 0);
  for (const auto& [at, width_field] :
       {std::pair{564, 11}, std::pair{2187, 11}, std::pair{1715, 22}, std::pair{2153, 22}}) {
    put_word(text, at, static_cast<uint16_t>(width_field));
    put_word(text, at + 2, 10);
  }
  for (size_t g = 0; g < 67; ++g) {
    put_word(text, 3611 + 36 * g, 8);
    put_word(text, 3611 + 36 * g + 2, 8);
    put_word(text, 2271 + 20 * g, 16);
    put_word(text, 2271 + 20 * g + 2, 8);
  }
  auto pointer = [&](size_t at, uint16_t width_field, size_t bytes, uint8_t fill) {
    put_word(text, at, width_field);
    put_word(text, at + 2, 16);
    std::fill(text.begin() + static_cast<long>(at + 4),
              text.begin() + static_cast<long>(at + bytes), fill);
  };
  pointer(6023, 20, 68, 0xFF);
  pointer(6091, 20, 68, 0x00);
  pointer(6159, 16, 132, 0xFF);
  pointer(6291, 16, 132, 0x00);
  write_bytes(dir / "TEXTPART", text);
  write_bytes(dir / "DICEPART", dicepart_bytes());
}

// Set once the program has waited for the player at the table: it has looked for input
// kTablePolls times in a row in a graphics mode. Only the table (and its boxes) wait like that:
// a disk prompt waits for a key between its polls, and the rest of start-up does not poll.
inline bool g_at_table = false;
inline constexpr int kTablePolls = 8;

// A host whose input follows a script. Each step waits for its condition (if any), then for
// its delay in pumps, then acts. Machine time moves one millisecond per pump. When the script
// is used up and the program still runs, the host asks it to quit, so no test waits for ever.
// It notes when the program first waits at the table (g_at_table).
class StartupHost : public Host {
 public:
  using Condition = std::function<bool(PumpReason)>;
  using Action = std::function<void(Machine&)>;

  explicit StartupHost(Machine& m) : m_(m) {}

  void pump(PumpReason reason) override {
    now_ += 1000;
    if (reason == PumpReason::kKeyWait) ++key_waits_;
    polls_in_a_row_ =
        reason == PumpReason::kInputPoll && !m_.video.is_text() ? polls_in_a_row_ + 1 : 0;
    if (polls_in_a_row_ >= kTablePolls) g_at_table = true;
    if (++pumps_ > kPumpLimit) m_.request_quit();  // a step that never comes ends the run
    if (steps_.empty()) {
      if (++idle_ > kIdleLimit) m_.request_quit();
      return;
    }
    Step& s = steps_.front();
    if (s.when && !s.when(reason)) return;
    s.when = nullptr;
    if (--s.delay > 0) return;
    Action act = std::move(s.action);
    steps_.pop_front();
    act(m_);
  }
  uint64_t now_us() const override { return now_; }

  StartupHost& then(Action a, int delay = 3) {
    steps_.push_back({nullptr, delay, std::move(a)});
    return *this;
  }
  // The delay counts from when the condition first holds.
  StartupHost& when(Condition c, Action a, int delay = 10) {
    steps_.push_back({std::move(c), delay, std::move(a)});
    return *this;
  }
  StartupHost& key(uint16_t code, int delay = 3) {
    return then([code](Machine& m) { m.keyboard.push(code); }, delay);
  }
  StartupHost& quit(int delay = 3) {
    return then([](Machine& m) { m.request_quit(); }, delay);
  }
  int key_waits() const { return key_waits_; }
  size_t pending() const { return steps_.size(); }

 private:
  static constexpr int kIdleLimit = 20000;
  static constexpr uint64_t kPumpLimit = 2'000'000;
  struct Step {
    Condition when;
    int delay;
    Action action;
  };
  Machine& m_;
  std::deque<Step> steps_;
  uint64_t now_ = 0;
  uint64_t pumps_ = 0;
  int idle_ = 0;
  int key_waits_ = 0;
  int polls_in_a_row_ = 0;
};

// A player's disk in `dir`: the data set, a SCORES with the level and bankroll, the menu's
// program.
inline void write_player_disk(const fs::path& dir, int16_t level, int32_t bankroll,
                              size_t scores_length = 198) {
  write_data_set(dir);
  write_bytes(dir / "SCORES", scores_bytes(level, bankroll, scores_length));
  write_bytes(dir / "TITLE.EXE", {1});
}

// One run of the table program in this process on a fresh machine.
struct TableRun {
  Machine machine;
  StartupHost host{machine};
  int status = -1;

  TableRun() {
    install_machine(&machine);
    machine.attach_host(&host);
    g_at_table = false;
  }
  ~TableRun() {
    machine.attach_host(nullptr);
    install_machine(nullptr);
  }
  TableRun(const TableRun&) = delete;
  TableRun& operator=(const TableRun&) = delete;

  int run(const std::vector<std::string>& args) {
    status = table_main(args);
    return status;
  }
};

inline bool at_table(PumpReason) {
  return g_at_table;
}
inline bool waiting_for_key(PumpReason r) {
  return r == PumpReason::kKeyWait;
}

// Runs the table program with `args` and leaves with a quit request at the table;
// `at_table_check` runs while the table shows.
inline int run_and_quit_at_table(TableRun& r, const std::vector<std::string>& args,
                                 std::function<void(Machine&)> at_table_check = nullptr) {
  r.host.when(at_table, [check = std::move(at_table_check)](Machine& m) {
    if (check) check(m);
    m.request_quit();
  });
  return r.run(args);
}

// The characters of text-mode row `row` (0-based).
inline std::string text_row(const Machine& m, int row) {
  std::string s;
  for (int c = 0; c < Video::kTextCols; ++c) {
    s.push_back(static_cast<char>(m.video.text()[row * Video::kTextCols + c] & 0xFF));
  }
  return s;
}

inline std::string text_screen(const Machine& m) {
  std::string s;
  for (int r = 0; r < Video::kTextRows; ++r) s += text_row(m, r) + "\n";
  return s;
}

// The text screen as one line: each row's trailing blanks dropped and rows joined by a blank,
// so that a message broken over lines reads as written.
inline std::string text_screen_flat(const Machine& m) {
  std::string s;
  for (int r = 0; r < Video::kTextRows; ++r) {
    std::string row = text_row(m, r);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (row.empty()) continue;
    if (!s.empty()) s += ' ';
    s += row;
  }
  return s;
}

// True when graphics row of text cells `row` (0-based) shows exactly `text` from column 0, as
// the built-in font draws it in colour 15, and nothing else in that band.
inline bool graphics_text_row_is(const Machine& m, int row, const std::string& text) {
  Video ref;
  ref.set_mode(m.video.mode());
  ref.set_cursor(row, 0);
  for (char c : text) ref.teletype(c, 0x0F);
  for (int y = row * 8; y < row * 8 + 8; ++y) {
    for (int x = 0; x < 320; ++x) {
      if ((ref.displayed_colour(x, y) != 0) != (m.video.displayed_colour(x, y) != 0)) return false;
    }
  }
  return true;
}

// True when the text cells from (row, col) (0-based) show `text` as the built-in font draws it.
inline bool graphics_text_at(const Machine& m, int row, int col, const std::string& text) {
  Video ref;
  ref.set_mode(m.video.mode());
  ref.set_cursor(row, col);
  for (char c : text) ref.teletype(c, 0x0F);
  for (int y = row * 8; y < row * 8 + 8; ++y) {
    for (int x = col * 8; x < (col + static_cast<int>(text.size())) * 8 && x < 320; ++x) {
      if ((ref.displayed_colour(x, y) != 0) != (m.video.displayed_colour(x, y) != 0)) return false;
    }
  }
  return true;
}

// The displayed picture as colour numbers.
inline std::vector<int> screen_colours(const Machine& m) {
  std::vector<int> c;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) c.push_back(m.video.displayed_colour(x, y));
  }
  return c;
}

inline std::vector<std::string> read_lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace baize::test
