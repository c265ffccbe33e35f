// SPDX-License-Identifier: MIT
#include "machine/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "machine/machine.h"
#include "machine/plain_file.h"
#include "machine/ports.h"

namespace baize {

namespace fs = std::filesystem;

namespace {

// Gives the program DOS-style files, a clock, key input and console output on top of the host's
// file system and the machine's devices. A DOS name goes through resolve, which picks the drive's
// host directory and looks for a matching entry; opening, creating, replacing and reading start
// from the path it returns. Open files sit in a fixed table, and a handle is a slot's index until
// close frees it. The time of day is worked out on demand from a start tick plus the machine's
// timer.
constexpr uint32_t kTicksPerDay = 0x1800B0;  // 1,573,040: the BIOS count at midnight
// Ticks to hundredths of a second: hundredths = ticks x kTickHundredths / pit::kClockHz.
constexpr uint64_t kTickHundredths = uint64_t{pit::kFullCount} * 100;

// The cast to unsigned char matters: toupper is undefined for the negative values a plain char can
// hold.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string describe(FileProblem problem, const std::string& host_error) {
  switch (problem) {
    case FileProblem::kNone:
      return "can be read";
    case FileProblem::kMissing:
    case FileProblem::kNoDrive:
      return "is not there";
    case FileProblem::kDirectory:
      return "is a directory, not a file";
    case FileProblem::kNotAFile:
      return "is not a plain file (it is a pipe, a device or a socket)";
    case FileProblem::kNoPermission:
      return "cannot be read: permission denied";
    case FileProblem::kPathTooLong:
      return "cannot be reached: the path of its directory is longer than the system allows";
    case FileProblem::kOther:
      return "cannot be read" + (host_error.empty() ? std::string() : ": " + host_error);
  }
  return "cannot be read";
}

// Closing the streams still open also flushes what was written through them but is still buffered.
Dos::~Dos() {
  for (auto& h : handles_) {
    if (h.file) std::fclose(h.file);
  }
}

void Dos::map_drive(int drive, const fs::path& dir) {
  if (drive < 1 || drive > 26) return;
  drives_[drive] = dir;
}

// An explicit mapping is looked up first, so map_drive can move C: elsewhere; the other drives
// have no default.
std::optional<fs::path> Dos::drive_dir(int drive) const {
  auto it = drives_.find(drive);
  if (it != drives_.end()) return it->second;
  // A hard-disk installation by default. The directory is named relatively, so that files are
  // found however long the path of the current directory is.
  if (drive == 3) return fs::path(".");
  return std::nullopt;
}

void Dos::set_current_drive(int drive) {
  if (drive_dir(drive)) current_drive_ = drive;
}

std::optional<fs::path> Dos::resolve(const std::string& dos_name) const {
  std::string name = dos_name;
  int drive = current_drive_;
  // A drive prefix overrides the current drive for this name only: "b:X.DAT" gives drive 2 and the
  // name "X.DAT".
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    drive = std::toupper(static_cast<unsigned char>(name[0])) - 'A' + 1;
    name = name.substr(2);
  }
  // Tested after the prefix is cut off, so "C:" alone and "C:..\X" are refused too. A NUL inside
  // the name would end the path early once it is passed on as a C string.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  auto dir = drive_dir(drive);
  if (!dir) return std::nullopt;
  const std::string want = upper(name);
  std::error_code ec;
  // With ec, a directory that cannot be opened gives an empty range instead of an exception, and
  // the upper-case path below is returned. If several entries differ only in case, the first in
  // the directory's own order wins.
  for (const auto& entry : fs::directory_iterator(*dir, ec)) {
    const std::string have = entry.path().filename().string();
    if (upper(have) == want) return entry.path();
  }
  return *dir / want;
}

// The status follows symbolic links, so a link to a plain file counts as existing, while a
// directory does not.
bool Dos::exists(const std::string& dos_name) const {
  auto p = resolve(dos_name);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

// Takes the lowest free slot and records the reason for each failure in last_open_problem_; a full
// table is reported as kOther.
int Dos::open_read(const std::string& dos_name) {
  auto p = resolve(dos_name);
  if (!p) {
    last_open_problem_ = FileProblem::kNoDrive;
    return -1;
  }
  for (int i = 0; i < kMaxHandles; ++i) {
    if (handles_[i].file) continue;
    std::string host_error;
    const int fd = open_plain_file(*p, last_open_problem_, host_error);
    if (fd < 0) return -1;
    // On success the stream owns fd, and closing the stream closes it. On failure fd is still ours
    // and has to be closed here.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
      ::close(fd);
      last_open_problem_ = FileProblem::kOther;
      return -1;
    }
    handles_[i].file = f;
    return i;
  }
  last_open_problem_ = FileProblem::kOther;
  return -1;
}

// Since resolve prefers an existing entry, creating "scores.dat" beside "Scores.Dat" truncates
// that file instead of adding a second one. This does not touch last_open_problem_.
int Dos::create(const std::string& dos_name) {
  auto p = resolve(dos_name);
  if (!p) return -1;
  for (int i = 0; i < kMaxHandles; ++i) {
    if (handles_[i].file) continue;
    std::FILE* f = std::fopen(p->c_str(), "wb");
    if (!f) return -1;
    handles_[i].file = f;
    return i;
  }
  return -1;
}

// Returns the bytes actually read, fewer than count at the end of the file and 0 once nothing is
// left.
int32_t Dos::read(int handle, void* buffer, int32_t count) {
  if (handle < 0 || handle >= kMaxHandles || !handles_[handle].file || count < 0) return -1;
  return static_cast<int32_t>(
      std::fread(buffer, 1, static_cast<size_t>(count), handles_[handle].file));
}

// The stream buffers, so a full count does not yet mean the bytes reached the file; a late error
// can show up in close.
int32_t Dos::write(int handle, const void* buffer, int32_t count) {
  if (handle < 0 || handle >= kMaxHandles || !handles_[handle].file || count < 0) return -1;
  return static_cast<int32_t>(
      std::fwrite(buffer, 1, static_cast<size_t>(count), handles_[handle].file));
}

int32_t Dos::seek(int handle, int32_t offset, Whence whence) {
  if (handle < 0 || handle >= kMaxHandles || !handles_[handle].file) return -1;
  const int w = whence == Whence::kSet       ? SEEK_SET
                : whence == Whence::kCurrent ? SEEK_CUR
                                             : SEEK_END;
  if (std::fseek(handles_[handle].file, offset, w) != 0) return -1;
  return static_cast<int32_t>(std::ftell(handles_[handle].file));
}

int Dos::close(int handle) {
  if (handle < 0 || handle >= kMaxHandles || !handles_[handle].file) return -1;
  const int r = std::fclose(handles_[handle].file);
  // The slot is freed even when fclose reports an error, because the stream may not be used after
  // that call. A second close of the same handle returns -1.
  handles_[handle].file = nullptr;
  return r == 0 ? 0 : -1;
}

// Follows one link per turn, and returns the path reached so far when a link cannot be read or the
// hops run out. A link whose target is missing yields that target, so replace_file creates the
// file there.
fs::path Dos::follow_links(const fs::path& path) {
  fs::path p = path;
  // As many links as the host itself follows before it gives up.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) return p;
    // A relative target counts from the link's directory: /a/S linking to ../b/S gives /a/../b/S.
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p;
}

bool Dos::replace_file(const std::string& dos_name, const std::vector<uint8_t>& bytes) {
  auto named = resolve(dos_name);
  if (!named) return false;
  // Through a link, the file it leads to is replaced in its own directory.
  const fs::path target = follow_links(*named);
  struct stat st {};
  const bool existed = ::stat(target.c_str(), &st) == 0;
  // Every writer has a temporary of its own ("SCORES.4711-1.tmp"), made afresh: one writer's
  // temporary is never cut short or renamed by another. A new file gets the usual 0644 (less
  // what the umask takes); an old one keeps its bits.
  static unsigned serial = 0;
  fs::path tmp;
  int fd = -1;
  // Only a name already taken is worth another try, with the next serial; any other error ends the
  // attempt at once.
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    std::string suffix(1, '.');
    suffix += std::to_string(::getpid());
    suffix += '-';
    suffix += std::to_string(++serial);
    suffix += ".tmp";
    tmp = target;
    tmp += suffix;
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  size_t done = 0;
  // The mode given to open is reduced by the umask, so the old file's bits are set explicitly,
  // before any content is written. The mask drops the file-type bits that st_mode also carries.
  bool ok = !existed || ::fchmod(fd, st.st_mode & 07777) == 0;
  // One write may take only part of the data, so the loop goes on from done. Empty content skips
  // it and leaves an empty file.
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The data must be on disk before the rename; otherwise a crash could leave the final name
  // pointing at incomplete content.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  std::error_code ec;
  if (ok) {
    fs::rename(tmp, target, ec);
    ok = !ec;
  }
  if (!ok) {
    fs::remove(tmp, ec);
    return false;
  }
  // Make the rename itself durable.
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  // The new file is already in place here, so a failure to open or sync the directory does not
  // change the result.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// Works on host names and compares them with regard to case. For "SCORES.4711-1.tmp" and the file
// "SCORES", rest is "4711-1.tmp", the dash is at 4, pid is "4711" and serial is "1", so the result
// is 4711.
std::optional<long> Dos::replacement_writer(const std::string& name, const std::string& file) {
  if (name.size() <= file.size() + 1 || name.compare(0, file.size(), file) != 0 ||
      name[file.size()] != '.') {
    return std::nullopt;
  }
  const std::string rest = name.substr(file.size() + 1);
  if (rest == "tmp") return 0;  // the one name every writer shared before
  const size_t dash = rest.find('-');
  // The dash may not come first, and at least one serial character plus ".tmp" must follow it,
  // hence dash + 6: "4711-1.tmp" has exactly the 10 characters needed.
  if (dash == 0 || dash == std::string::npos || rest.size() < dash + 6 ||
      rest.compare(rest.size() - 4, 4, ".tmp") != 0) {
    return std::nullopt;
  }
  const std::string pid = rest.substr(0, dash);
  const std::string serial = rest.substr(dash + 1, rest.size() - 4 - dash - 1);
  auto digits = [](const std::string& s) {
    return !s.empty() && s.size() <= 10 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(pid) || !digits(serial)) return std::nullopt;
  return std::stol(pid);
}

FileRead Dos::read_prefix(const std::string& dos_name, size_t max_bytes) const {
  FileRead r;
  auto p = resolve(dos_name);
  if (!p) {
    r.problem = FileProblem::kNoDrive;
    return r;
  }
  return read_plain_file(*p, max_bytes);
}

std::optional<std::vector<uint8_t>> Dos::read_file(const std::string& dos_name,
                                                   size_t max_bytes) const {
  FileRead r = read_prefix(dos_name, max_bytes);
  if (!r.ok()) return std::nullopt;
  // The move is needed because a member of a local is not moved implicitly on return; without it
  // the bytes would be copied.
  return std::move(r.bytes);
}

// Each turn reads one field and then its separator, and t is assigned only once the whole text has
// passed.
bool parse_dos_time(const std::string& text, DosTime& t) {
  // H:M:S or H:M:S.h, each field one or two digits, nothing before or after.
  int fields[4] = {0, 0, 0, 0};
  int count = 0;
  size_t i = 0;
  for (;;) {
    const size_t start = i;
    int v = 0;
    // Reads up to three digits so that a third one is noticed and refused below, while v stays
    // small.
    while (i < text.size() && i - start < 3 && text[i] >= '0' && text[i] <= '9') {
      v = v * 10 + (text[i++] - '0');
    }
    if (i == start || i - start > 2) return false;
    fields[count++] = v;
    if (i == text.size()) break;
    // After the first two fields a colon must follow, after the third a point, and after the
    // fourth nothing: "12:30:15:20" fails here, "12:30" at the count check.
    if (count == 4 || text[i] != (count < 3 ? ':' : '.')) return false;
    ++i;
  }
  if (count < 3 || fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return false;
  t = DosTime{fields[0], fields[1], fields[2], fields[3]};
  return true;
}

std::string format_dos_time(const DosTime& t, bool always_hundredths) {
  char text[32];
  if (t.hundredths != 0 || always_hundredths) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", t.hours, t.minutes, t.seconds,
                  t.hundredths);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
  }
  return text;
}

// The product needs 64 bits, as a day has 8,640,000 hundredths. Adding the divisor less one rounds
// up: 00:00:00.01 becomes tick 1, which reads back as 00:00:00.05. The final modulo wraps a time
// rounded up to the day's count or beyond to just after midnight.
uint32_t Dos::time_to_ticks(DosTime t) {
  const uint64_t hundredths =
      ((uint64_t(t.hours) * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
  // The clock counts whole ticks, so a time set between two ticks starts at the later one: the
  // time read back right after setting it is the set time, or up to one tick (5.49 hundredths)
  // after it when the set time falls between ticks.
  return static_cast<uint32_t>((hundredths * pit::kClockHz + kTickHundredths - 1) /
                               kTickHundredths) %
         kTicksPerDay;
}

// Rounds down to whole hundredths: tick 100 is about 549.2 hundredths and gives 00:00:05.49.
DosTime Dos::ticks_to_time(uint32_t ticks) {
  ticks %= kTicksPerDay;
  // Hundredths since midnight: a tick is about 5.49 hundredths.
  const uint64_t h = (uint64_t(ticks) * kTickHundredths) / pit::kClockHz;
  DosTime t;
  t.hundredths = static_cast<int>(h % 100);
  t.seconds = static_cast<int>((h / 100) % 60);
  t.minutes = static_cast<int>((h / 6000) % 60);
  t.hours = static_cast<int>((h / 360000) % 24);
  return t;
}

// The time given belongs to timer count 0, not to the moment of the call, since time_of_day adds
// the timer's full count to it.
void Dos::set_start_time(DosTime t) {
  start_ticks_ = time_to_ticks(t);
}

DosTime Dos::time_of_day() const {
  return ticks_to_time(
      static_cast<uint32_t>((start_ticks_ + machine_.timer.ticks()) % kTicksPerDay));
}

int Dos::read_key_no_echo() {
  // -1 means that no scan code is waiting; a held one is returned before the keyboard is looked
  // at.
  if (pending_scan_ >= 0) {
    const int s = pending_scan_;
    pending_scan_ = -1;
    return s;
  }
  uint16_t code = 0;
  for (;;) {
    // Polls first and enters the waiting sync only when no key is there. The quit test comes last,
    // so a key that has arrived is still delivered.
    machine_.sync(PumpReason::kInputPoll);
    if (machine_.keyboard.pop(code)) break;
    machine_.sync(PumpReason::kKeyWait);
    if (machine_.keyboard.pop(code)) break;
    // This 0 leaves pending_scan_ at -1, so unlike the 0 of an extended key it has no scan code to
    // follow.
    if (machine_.quit_requested() && !machine_.quit_unwinds()) return 0;
  }
  const int ch = code & 0xFF;
  // The low byte is the character and the high byte the scan code: 0x3B00 returns 0 now and 0x3B
  // on the next call.
  if (ch == 0) pending_scan_ = code >> 8;
  return ch;
}

void Dos::write_console(const std::string& text) {
  const uint8_t attr = machine_.video.is_text() ? 0x07 : 0x0F;
  for (char c : text) {
    // Callers write a bare '\n'; the carriage return sent before it brings the cursor back to the
    // line's start.
    if (c == '\n') machine_.video.teletype('\r', attr);
    machine_.video.teletype(c, attr);
  }
}

}  // namespace baize
