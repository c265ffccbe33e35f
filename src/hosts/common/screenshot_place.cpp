// SPDX-License-Identifier: MIT
#include "hosts/common/screenshot_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>

#include "machine/plain_file.h"

namespace baize {

namespace fs = std::filesystem;

namespace {

constexpr const char kPrefix[] = "baize-";
constexpr const char kSuffix[] = ".png";
// Longer numbers are not ours to count on.
constexpr size_t kMaxDigits = 9;
constexpr long kHighestNumber = 999'999'999;
// More than any user-dirs file holds; a longer one is read this far.
constexpr size_t kUserDirsReadLimit = 1 << 20;

std::string value_of(const EnvLookup& env, const char* name) {
  const char* v = env(name);
  return v ? std::string(v) : std::string();
}

// A path without a trailing separator, for comparing directories.
fs::path plain(const fs::path& p) {
  // Normalizing keeps a trailing separator: "/home/a/" has an empty file name, and its parent path
  // is "/home/a"; the root is returned as it is.
  fs::path n = p.lexically_normal();
  if (n.has_filename() || n == n.root_path()) return n;
  return n.parent_path();
}

// The value of an XDG_PICTURES_DIR line, with $HOME put in; nothing when the line is another
// one or not in the file's format.
std::optional<fs::path> pictures_line(const std::string& line, const std::string& home) {
  size_t i = line.find_first_not_of(" \t");
  constexpr const char kKey[] = "XDG_PICTURES_DIR";
  if (i == std::string::npos || line.compare(i, sizeof kKey - 1, kKey) != 0) return std::nullopt;
  i = line.find_first_not_of(" \t", i + sizeof kKey - 1);
  // A longer name that merely begins with the key, such as XDG_PICTURES_DIRS, fails here because
  // the next character is not '='.
  if (i == std::string::npos || line[i] != '=') return std::nullopt;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line[i] != '"') return std::nullopt;
  ++i;
  std::string path;
  // $HOME counts only as a whole word, so "$HOMES/x" falls to the next test and is refused for not
  // starting with '/'.
  if (line.compare(i, 5, "$HOME") == 0 && (i + 5 < line.size()) &&
      (line[i + 5] == '/' || line[i + 5] == '"')) {
    if (home.empty()) return std::nullopt;
    path = home;
    i += 5;
  } else if (i >= line.size() || line[i] != '/') {
    return std::nullopt;  // only absolute paths and paths in the home directory count
  }
  bool closed = false;
  for (; i < line.size(); ++i) {
    if (line[i] == '"') {
      closed = true;
      break;
    }
    // A backslash makes the next character literal, so an escaped quote does not end the value.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    path += line[i];
  }
  if (!closed) return std::nullopt;
  return fs::path(path);
}

}  // namespace

std::optional<fs::path> xdg_pictures_dir(const EnvLookup& env) {
  const std::string home = value_of(env, "HOME");
  fs::path config = value_of(env, "XDG_CONFIG_HOME");
  if (config.empty() || config.is_relative()) {
    if (home.empty()) return std::nullopt;
    config = fs::path(home) / ".config";
  }
  // Read as the player's files are: a pipe or device in the file's place is never waited on.
  const FileRead file = read_plain_file(config / "user-dirs.dirs", kUserDirsReadLimit);
  if (!file.ok()) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
  std::optional<fs::path> found;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line(text.substr(start, end - start));
    if (auto p = pictures_line(line, home)) found = p;  // the last line wins
    start = end + 1;
  }
  if (!found) return std::nullopt;
  // The desktop says "no pictures directory" by naming the home directory.
  if (!home.empty() && plain(*found) == plain(home)) return std::nullopt;
  std::error_code ec;
  if (!fs::is_directory(*found, ec)) return std::nullopt;
  return found;
}

ScreenshotPlace screenshot_place(const std::string& chosen, const EnvLookup& env,
                                 const fs::path& disk) {
  if (!chosen.empty()) return {fs::path(chosen), ScreenshotPlace::Kind::kChosen};
  if (auto pictures = xdg_pictures_dir(env)) {
    return {*pictures, ScreenshotPlace::Kind::kPictures};
  }
  return {disk / "screenshots", ScreenshotPlace::Kind::kDisk};
}

namespace {

// The number of a file named baize-NNN.png; 0 for any other name.
long screenshot_number(const std::string& name) {
  const size_t pre = sizeof kPrefix - 1, suf = sizeof kSuffix - 1;
  // At least one digit must remain between prefix and suffix; "baize-0012.png" leaves "0012",
  // which gives 12.
  if (name.size() <= pre + suf || name.compare(0, pre, kPrefix) != 0 ||
      name.compare(name.size() - suf, suf, kSuffix) != 0) {
    return 0;
  }
  const std::string digits = name.substr(pre, name.size() - pre - suf);
  // The length limit keeps the value at 999999999 or less, so stol cannot go out of range; the
  // digit test rules out signs and blanks.
  if (digits.size() > kMaxDigits || digits.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  return std::stol(digits);
}

std::string numbered_name(long n) {
  char text[32];
  // Padding is a minimum: 7 gives baize-0007.png and 12345 gives baize-12345.png.
  std::snprintf(text, sizeof text, "%s%04ld%s", kPrefix, n, kSuffix);
  return text;
}

std::set<long> numbers_in(const fs::path& dir) {
  std::set<long> used;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (const long n = screenshot_number(entry.path().filename().string()); n > 0) used.insert(n);
  }
  return used;
}

// The number after the highest in use; when the highest is the last number there is, the one
// after the highest that has a free number after it (a stray baize-999999999.png does not stop
// the count), else 1. 0 when every number is taken.
long next_number(const std::set<long>& used) {
  for (auto it = used.rbegin(); it != used.rend(); ++it) {
    if (*it < kHighestNumber && !used.count(*it + 1)) return *it + 1;
  }
  return used.count(1) ? 0 : 1;
}

}  // namespace

std::string next_screenshot_name(const fs::path& dir) {
  const long n = next_number(numbers_in(dir));
  return n > 0 ? numbered_name(n) : std::string();
}

std::optional<fs::path> claim_screenshot_file(const ScreenshotPlace& place, std::string& error) {
  const std::string dir = place.dir.string();
  const std::string elsewhere = place.kind == ScreenshotPlace::Kind::kChosen
                                    ? "name a folder you can write to with --shot-dir"
                                    : "pass --shot-dir DIR to save screenshots in another folder";
  std::error_code ec;
  if (place.kind == ScreenshotPlace::Kind::kDisk && !fs::is_directory(place.dir, ec)) {
    fs::create_directories(place.dir, ec);
    if (ec) {
      error = "cannot make the folder " + dir + ": " + ec.message() + "; " + elsewhere;
      return std::nullopt;
    }
  }
  if (!fs::is_directory(place.dir, ec)) {
    error = "the folder " + dir + " does not exist; make it, or " + elsewhere;
    return std::nullopt;
  }
  // Another program may take a name between the look and the claim: take the next one then.
  std::set<long> used = numbers_in(place.dir);
  for (long n = next_number(used); n > 0; n = next_number(used)) {
    const fs::path file = place.dir / numbered_name(n);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return file;
    }
    if (errno != EEXIST) {
      error = "cannot write " + file.string() + ": " + std::strerror(errno) + "; " + elsewhere;
      return std::nullopt;
    }
    used.insert(n);
  }
  error = "no free screenshot number is left in " + dir + "; " + elsewhere;
  return std::nullopt;
}

std::string screenshot_saved_text(const std::filesystem::path& path, const EnvLookup& env) {
  const std::string folder = path.parent_path().string();
  std::string_view home = env("HOME") ? std::string_view(env("HOME")) : std::string_view();
  while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
  // The folder from the home on: nothing left when it is the home, "/..." when inside it.
  const bool in_home = !home.empty() && folder.size() >= home.size() &&
                       folder.compare(0, home.size(), home) == 0 &&
                       (folder.size() == home.size() || folder[home.size()] == '/');
  std::string text = "screenshot saved as ";
  text.append(path.filename().string());
  text.append(" in ");
  if (in_home) {
    text.push_back('~');
    text.append(folder, home.size(), std::string::npos);
  } else {
    text.append(folder);
  }
  return text;
}

}  // namespace baize
