// SPDX-License-Identifier: MIT
#include "hosts/common/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/common/speaker_synth.h"

namespace baize {

namespace {

void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, each half low byte first: 0x12345678 goes out as 78 56 34 12 whatever the host's
// byte order.
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, static_cast<uint16_t>(v));
  put16(b, static_cast<uint16_t>(v >> 16));
}

void put_tag(std::vector<uint8_t>& b, const char* tag) {
  b.insert(b.end(), tag, tag + 4);
}

// Samples as little-endian bytes.
void append_samples(std::vector<uint8_t>& b, const int16_t* s, size_t n) {
  // The cast keeps the bits of a negative sample: -2 becomes 0xFFFE, written FE FF.
  for (size_t i = 0; i < n; ++i) put16(b, static_cast<uint16_t>(s[i]));
}

// Owns the open file, so a caller may return early on a failure and the destructor closes it.
// open() must succeed before write() or close() is called. Failures put their message in the
// caller's string, which must outlive the object.
class WavFile {
 public:
  WavFile(const std::string& path, std::string& error) : path_(path), error_(error) {}
  ~WavFile() {
    if (file_) std::fclose(file_);
  }
  bool open() {
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) return fail("cannot create the file");
    return true;
  }
  bool write(const std::vector<uint8_t>& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
      return fail("cannot write the WAV file");
    }
    return true;
  }
  bool close() {
    std::FILE* f = file_;
    // Forgotten before the close: the handle is invalid after fclose even when that fails, and the
    // destructor would close it again.
    file_ = nullptr;
    // Buffered bytes may reach the disk only now, so a full disk can show up here after every
    // write succeeded.
    if (std::fclose(f) != 0) return fail("cannot write the WAV file");
    return true;
  }

 private:
  bool fail(const char* what) {
    error_ = path_ + ": " + what + " (" + std::strerror(errno) + ")";
    return false;
  }
  std::string path_;
  std::string& error_;
  std::FILE* file_ = nullptr;
};

// A WAV file holds at most 4 GB; 16-bit samples leave room for just under 2^31 of them.
constexpr uint64_t kMaxSamples = (0xFFFFFFFFull - 36) / 2;

}  // namespace

// `samples` must be at most kMaxSamples: at that limit, 2147483629, the data takes 4294967258
// bytes and the size with 36 added still fits in 32 bits.
std::vector<uint8_t> wav_header(uint32_t samples, int rate) {
  std::vector<uint8_t> b;
  b.reserve(44);
  const uint32_t data_bytes = samples * 2;
  put_tag(b, "RIFF");
  // The RIFF size leaves out its tag and itself: 44 - 8 = 36 header bytes.
  put32(b, 36 + data_bytes);
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put32(b, 16);                               // format chunk size
  put16(b, 1);                                // PCM
  put16(b, 1);                                // mono
  put32(b, static_cast<uint32_t>(rate));      // sample rate
  put32(b, static_cast<uint32_t>(rate) * 2);  // bytes a second
  put16(b, 2);                                // bytes a frame
  put16(b, 16);                               // bits a sample
  put_tag(b, "data");
  put32(b, data_bytes);
  return b;
}

bool write_wav(const std::string& path, const int16_t* samples, size_t count, int rate,
               std::string& error) {
  if (rate <= 0 || count > kMaxSamples) {
    error = path + ": too much sound for a WAV file";
    return false;
  }
  WavFile file(path, error);
  if (!file.open()) return false;
  std::vector<uint8_t> bytes = wav_header(static_cast<uint32_t>(count), rate);
  append_samples(bytes, samples, count);
  return file.write(bytes) && file.close();
}

bool write_speaker_wav(const std::string& path, const std::vector<SpeakerChange>& changes,
                       uint64_t end_us, int rate, std::string& error) {
  if (rate <= 0) {
    error = path + ": bad sample rate";
    return false;
  }
  // Multiplied before dividing, then rounded down: 1500 us at 44100 gives 66 samples, from 66.15.
  const uint64_t total = end_us * static_cast<uint64_t>(rate) / 1000000u;
  if (total > kMaxSamples) {
    error = path + ": too much sound for a WAV file";
    return false;
  }
  WavFile file(path, error);
  if (!file.open()) return false;
  // The header gives the final size before any sample exists, so the loop below must write exactly
  // `total` of them.
  if (!file.write(wav_header(static_cast<uint32_t>(total), rate))) return false;

  SpeakerSynth synth(rate, 0);
  for (const SpeakerChange& c : changes) synth.push(c);
  constexpr size_t kChunk = 16384;
  std::vector<int16_t> samples(kChunk);
  std::vector<uint8_t> bytes;
  for (uint64_t done = 0; done < total;) {
    // The last piece may be shorter: a total of 20000 goes out as 16384 and then 3616.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, total - done));
    synth.render(samples.data(), n);
    bytes.clear();
    append_samples(bytes, samples.data(), n);
    if (!file.write(bytes)) return false;
    done += n;
  }
  return file.close();
}

}  // namespace baize
