// SPDX-License-Identifier: MIT
#include "menu/player_disk.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#include "machine/plain_file.h"

namespace baize {

namespace fs = std::filesystem;

namespace {

// title_exe_launcher puts this at the start of the script's second line, and prepare_player_disk
// looks for it there to tell a launcher from a TITLE.EXE of the player's. If the text changed,
// launchers already on disks would no longer be recognised and would stay as they are.
constexpr const char* kLauncherMark = "# baize-launcher";

// A file of the data set or the disk, read as SCORES is: a pipe or device of the name is
// never waited on and counts as unreadable.
std::optional<std::string> read_whole(const fs::path& path) {
  const FileRead r = read_plain_file(path);
  if (!r.ok()) return std::nullopt;
  return std::string(r.bytes.begin(), r.bytes.end());
}

// Writes `path` through a file beside it, renamed over it.
bool replace_with(const fs::path& path, const std::string& bytes, fs::perms perms,
                  std::string& error) {
  const fs::path tmp = path.string() + ".new";
  {
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    bool written = f != nullptr;
    if (f) {
      written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
      // fclose stands first in the condition so that the file is closed even after a short write.
      // Its result counts too, because buffered bytes may fail only when they are flushed there.
      written = std::fclose(f) == 0 && written;
    }
    if (!written) {
      error = "cannot write " + tmp.string();
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::permissions(tmp, perms, ec);
  fs::rename(tmp, path, ec);
  if (ec) {
    // The message is built before the remove, which overwrites `ec`.
    error = "cannot replace " + path.string() + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

bool same_name(std::string a, std::string b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The disk's plain file named `name` without regard to case.
std::optional<fs::path> on_disk(const fs::path& disk, const std::string& name) {
  std::error_code ec;
  // A folder that cannot be opened yields no entries, the same answer as a file that is not there.
  // The names are compared by hand because "wheel1" and "WHEEL1" are different files on a
  // case-sensitive host.
  for (const auto& entry : fs::directory_iterator(disk, ec)) {
    if (same_name(entry.path().filename().string(), name) && entry.is_regular_file(ec)) {
      return entry.path();
    }
  }
  return std::nullopt;
}

constexpr std::array<uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must be 1 to 31, since 0 would make the second shift 32, which is undefined for a 32-bit
// value. The callers use 2 to 25.
uint32_t rotr(uint32_t x, int n) {
  return (x >> n) | (x << (32 - n));
}

}  // namespace

std::string sha256_hex(const std::string& bytes) {
  std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::string msg = bytes;
  const uint64_t bits = uint64_t{bytes.size()} * 8;
  // The padding is one 0x80 byte, zeros up to 56 past a multiple of 64, then the message's length
  // in bits as eight bytes, high byte first. Three bytes become 64 (3 + 1 + 52 + 8); 56 bytes
  // leave no room for the length in their block and become 128.
  msg += static_cast<char>(0x80);
  while (msg.size() % 64 != 56) msg += '\0';
  for (int i = 7; i >= 0; --i) msg += static_cast<char>((bits >> (8 * i)) & 0xff);
  for (size_t block = 0; block < msg.size(); block += 64) {
    std::array<uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i) {
      for (int b = 0; b < 4; ++b) {
        // Words are built high byte first whatever the host's order: the bytes 61 62 63 80 give
        // 0x61626380. The cast stops a signed char from spreading its sign bit over the word.
        w[i] = (w[i] << 8) | static_cast<uint8_t>(msg[block + 4 * i + b]);
      }
    }
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    auto v = h;
    for (int i = 0; i < 64; ++i) {
      const uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
      const uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
      const uint32_t t1 = v[7] + s1 + ch + kRoundConstants[i] + w[i];
      const uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
      const uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
      const uint32_t t2 = s0 + maj;
      // The whole right side is worked out from the old `v` before the assignment, so the values
      // can move along one place without temporaries. The sums wrap modulo 2^32, as the algorithm
      // requires.
      v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (int i = 0; i < 8; ++i) h[i] += v[i];
  }
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (uint32_t word : h) {
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(word >> shift) & 0xf];
  }
  return out;
}

std::string title_exe_launcher(const std::string& menu_program) {
  // The quotes keep a path with spaces one word. The script changes to its own folder before exec,
  // so a relative path with a slash in it would be looked up from the disk, not from where the
  // user stood.
  const std::string exec = menu_program.empty() ? "baize" : "'" + menu_program + "'";
  return "#!/bin/sh\n" + std::string(kLauncherMark) +
         ": the title menu of this player's disk.\ncd \"$(dirname \"$0\")\" && exec " + exec +
         " \"$@\"\n";
}

std::optional<fs::path> player_disk_dir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME counts as unset, and HOME is tried instead.
  if (data && *data == '/') return fs::path(data) / "baize";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "baize";
  return std::nullopt;
}

std::optional<fs::path> data_set_for(const fs::path& program_dir) {
  // The installed layout is tried first, then dataset/ beside the program's folder: build/dataset
  // for a program in build/menu. Only the first data file is looked for; prepare_player_disk finds
  // out later whether the others can be read.
  for (const fs::path& dir : {(program_dir / BAIZE_DATA_FROM_PROGRAMS).lexically_normal(),
                              program_dir.parent_path() / "dataset"}) {
    std::error_code ec;
    if (fs::is_regular_file(dir / kDataFiles[0], ec)) return dir;
  }
  return std::nullopt;
}

DiskPreparation prepare_player_disk(const fs::path& disk, const fs::path& data_set,
                                    const std::string& menu_program) {
  DiskPreparation result;
  std::error_code ec;
  fs::create_directories(disk, ec);
  if (!fs::is_directory(disk, ec)) {
    result.error = "cannot make the player's disk " + disk.string();
    return result;
  }
  const std::string manifest = read_whole(disk / kDiskManifest).value_or("");
  auto in_manifest = [&](const std::string& line) {
    // The manifest's lines, the last one with or without its newline.
    for (size_t at = 0; at < manifest.size();) {
      size_t end = manifest.find('\n', at);
      if (end == std::string::npos) end = manifest.size();
      // The whole line must match, hash and name together, so a file changed by a single byte no
      // longer counts as the routine's copy.
      if (std::string_view(manifest).substr(at, end - at) == line) return true;
      at = end + 1;
    }
    return false;
  };

  constexpr fs::perms kFilePerms = fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::others_read;
  std::string new_manifest;
  std::vector<const char*> names(std::begin(kDataFiles), std::end(kDataFiles));
  // The chip marks' file goes along when the data set holds it (an older set has none).
  if (fs::is_regular_file(data_set / kChipMarksDataFile, ec)) names.push_back(kChipMarksDataFile);
  for (const char* name : names) {
    // The data set is read before the disk is looked at, so a file missing from it stops the
    // preparation even when the player has one of their own.
    const FileRead from_set = read_plain_file(data_set / name);
    if (!from_set.ok()) {
      result.error = "the data set's " + (data_set / name).string() + " " +
                     describe(from_set.problem, from_set.host_error);
      return result;
    }
    const std::string bytes(from_set.bytes.begin(), from_set.bytes.end());
    if (const auto have = on_disk(disk, name)) {
      const std::string have_name = have->filename().string();
      const auto have_bytes = read_whole(*have);
      // A file is replaced only when its present bytes hash to a line of the old manifest. An
      // edited copy, one on a disk without a manifest, or one that cannot be read is taken as the
      // player's and kept.
      if (!have_bytes || !in_manifest(sha256_hex(*have_bytes) + "  " + have_name)) {
        result.kept.push_back(have_name);
        continue;
      }
      if (have_name != name) fs::remove(*have, ec);
    }
    if (!replace_with(disk / name, bytes, kFilePerms, result.error)) return result;
    new_manifest += sha256_hex(bytes) + "  " + name + "\n";
  }
  // The player's own files stay out of the manifest, so they are never replaced later.
  if (!replace_with(disk / kDiskManifest, new_manifest, kFilePerms, result.error)) return result;

  // TITLE.EXE: the menu under its DOS name. The table looks for it before it writes SCORES.
  const auto title = on_disk(disk, "TITLE.EXE");
  bool ours = !title;
  if (title) {
    const std::string text = read_whole(*title).value_or("");
    const size_t eol = text.find('\n');
    // A file that has no newline or cannot be read is not a launcher. `eol + 1` is at most the
    // text's size, a position compare accepts, so a file that ends at its first newline simply
    // does not match.
    ours = eol != std::string::npos &&
           text.compare(eol + 1, std::string(kLauncherMark).size(), kLauncherMark) == 0;
  }
  if (ours) {
    if (title && title->filename() != "TITLE.EXE") fs::remove(*title, ec);
    const std::string script = title_exe_launcher(menu_program);
    // An existing launcher is written again each time, so it follows `menu_program` when that
    // changes. The execute bits let it be started as a program.
    if (!replace_with(
            disk / "TITLE.EXE", script,
            kFilePerms | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
            result.error)) {
      return result;
    }
  }
  result.ok = true;
  return result;
}

}  // namespace baize
