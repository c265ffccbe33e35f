// SPDX-License-Identifier: MIT
// What the fuzz targets share: one machine for the whole process with drive C: on a scratch
// directory, file writes there, a reader that takes the fields of an input in order, a busy
// picture in all of video memory, and a failure report that stops the run with a message
// saying what was expected.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "machine/machine.h"

namespace baize::fuzz {

namespace fs = std::filesystem;

// Reports a broken expectation and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] inline void fail(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fputs("fuzz expectation failed: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
  std::abort();
}

#define FUZZ_EXPECT(cond, ...)                                        \
  do {                                                                \
    if (!(cond)) {                                                    \
      std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond); \
      ::baize::fuzz::fail(__VA_ARGS__);                               \
    }                                                                 \
  } while (0)

// The fields of one input, taken from the front; a field past the end reads as 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t u16() {
    const uint16_t lo = u8();
    return static_cast<uint16_t>(lo | (u8() << 8));
  }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  // Everything not taken yet.
  std::vector<uint8_t> rest() {
    std::vector<uint8_t> out(data_ + pos_, data_ + size_);
    pos_ = size_;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// The machine of the run: a stepping host and drive C: on a scratch directory that is removed
// when the process ends.
class Bench {
 public:
  static Bench& get() {
    static Bench bench;
    return bench;
  }
  Machine& machine() { return machine_; }
  const fs::path& dir() const { return dir_; }

  void write(const std::string& name, std::span<const uint8_t> bytes) const {
    std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write %s in the scratch directory", name.c_str());
  }
  void remove(const std::string& name) const {
    std::error_code ec;
    fs::remove(dir_ / name, ec);
  }
  std::vector<uint8_t> read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  }

 private:
  Bench() {
    std::string pattern = (fs::temp_directory_path() / "baize-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) fail("cannot make a scratch directory");
    dir_ = pattern;
    machine_.attach_host(&host_);
    install_machine(&machine_);
    machine_.dos.map_drive(3, dir_);
    machine_.dos.set_current_drive(3);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(get().dir_, ec);
    });
  }
  SteppingHost host_;
  Machine machine_;
  fs::path dir_;
};

// Fills all of video memory (the four EGA planes, then CGA memory) with the same busy pattern
// for every input, so that whatever a target draws, or fails to put back, shows.
inline void fill_busy_video(Machine& m) {
  static const std::vector<uint8_t> busy = [] {
    std::vector<uint8_t> b(4 * Video::kEgaPlaneBytes + Video::kCgaBytes);
    uint32_t v = 987654321u;
    for (uint8_t& x : b) {
      v = v * 1103515245u + 12345u;
      x = static_cast<uint8_t>(v >> 16);
    }
    return b;
  }();
  for (int p = 0; p < 4; ++p) {
    std::copy_n(busy.begin() + p * Video::kEgaPlaneBytes, Video::kEgaPlaneBytes, m.video.plane(p));
  }
  std::copy_n(busy.begin() + 4 * Video::kEgaPlaneBytes, Video::kCgaBytes, m.video.cga());
  m.video.touch();
}

inline uint16_t le16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline uint32_t le32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

}  // namespace baize::fuzz
