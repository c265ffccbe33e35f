// SPDX-License-Identifier: MIT
#include "startup/disk_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "startup/scores.h"

namespace baize {

namespace {

namespace fs = std::filesystem;

struct Held {
  int fd = -1;      // the flocked lock file; -1 for a holder file
  fs::path holder;  // the holder file this process made, removed when the last lets go
  int holders = 0;
};

// The locks this process holds, by the identity of the file that holds them (the flocked lock
// file, or the holder file): flock locks belong to one open file, so a second open of the same
// lock file in this process would shut out the first. The record is never destroyed: a lock of
// static duration (the table's) may be let go while the process exits, after every local
// static has gone.
// A child made by fork starts with none: the parent's are not its own (the descriptors it got
// are closed, which leaves the parent's flock as it is).
std::map<std::pair<dev_t, ino_t>, Held>& held_locks() {
  static auto* const locks = new std::map<std::pair<dev_t, ino_t>, Held>;
  static pid_t owner = ::getpid();
  if (owner != ::getpid()) {
    for (auto& [key, held] : *locks) {
      if (held.fd >= 0) ::close(held.fd);
    }
    locks->clear();
    owner = ::getpid();
  }
  return *locks;
}

// --- The holder file ---------------------------------------------------------------------------
// One line: "pid=4711 start=123456 host=NAME boot=ID". start is the process's start time in
// clock ticks after boot (/proc/PID/stat), boot the kernel's boot id: together with the pid
// they name one process, even after its id was given to another.

std::string first_line(const char* path) {
  std::string line;
  std::FILE* in = std::fopen(path, "r");
  if (!in) return line;
  for (int c; (c = std::getc(in)) != EOF && c != '\n';) line += static_cast<char>(c);
  std::fclose(in);
  return line;
}

// The words of `text` between white space (space, tab, newline, vertical tab, form feed, return).
std::vector<std::string> words(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  std::vector<std::string> out;
  for (size_t at = text.find_first_not_of(kSpace); at != std::string_view::npos;) {
    const size_t end = std::min(text.find_first_of(kSpace, at), text.size());
    out.emplace_back(text.substr(at, end - at));
    at = text.find_first_not_of(kSpace, end);
  }
  return out;
}

std::string host_name() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "-";
  std::string s(name);
  for (char& c : s) {
    if (c == ' ' || c == '\n') c = '_';
  }
  return s.empty() ? "-" : s;
}

std::string boot_id() {
  const std::string id = first_line("/proc/sys/kernel/random/boot_id");
  return id.empty() || id.find(' ') != std::string::npos ? "-" : id;
}

// The start time of process `pid` (field 22 of /proc/PID/stat); 0 when it cannot be read.
unsigned long long start_time(long pid) {
  const std::string stat = first_line(("/proc/" + std::to_string(pid) + "/stat").c_str());
  const size_t paren = stat.rfind(')');
  if (paren == std::string::npos) return 0;
  const std::vector<std::string> fields = words(std::string_view(stat).substr(paren + 1));
  // The words after the name are fields 3, 4, ...
  return fields.size() >= 20 ? std::strtoull(fields[19].c_str(), nullptr, 10) : 0;
}

struct Holder {
  long pid = 0;
  unsigned long long start = 0;
  std::string host, boot;
};

std::string holder_line(const Holder& h) {
  return "pid=" + std::to_string(h.pid) + " start=" + std::to_string(h.start) + " host=" + h.host +
         " boot=" + h.boot + "\n";
}

Holder this_process() {
  Holder h;
  h.pid = ::getpid();
  h.start = start_time(h.pid);
  h.host = host_name();
  h.boot = boot_id();
  return h;
}

std::optional<Holder> parse_holder(const std::string& text) {
  if (text.empty() || text.back() != '\n') return std::nullopt;  // not written whole yet
  Holder h;
  bool pid = false, start = false, host = false, boot = false;
  for (const std::string& field : words(text)) {
    const size_t eq = field.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
    if (key == "pid") {
      h.pid = std::strtol(value.c_str(), nullptr, 10);
      pid = h.pid > 0;
    } else if (key == "start") {
      h.start = std::strtoull(value.c_str(), nullptr, 10);
      start = true;
    } else if (key == "host") {
      h.host = value;
      host = !value.empty();
    } else if (key == "boot") {
      h.boot = value;
      boot = !value.empty();
    }
  }
  if (!pid || !start || !host || !boot) return std::nullopt;
  return h;
}

// A holder file only half made (its writer may be writing it now) counts as held for this long.
constexpr time_t kHalfMadeHolderSeconds = 10;

// True when the holder file's process may still be running. A holder on another computer
// cannot be asked and counts as running.
bool holder_lives(const std::string& text, const struct stat& st) {
  const auto h = parse_holder(text);
  if (!h) return std::time(nullptr) - st.st_mtime < kHalfMadeHolderSeconds;
  const Holder me = this_process();
  if (h->host != me.host) return true;
  if (h->boot != "-" && me.boot != "-" && h->boot != me.boot) return false;  // since rebooted
  if (::kill(static_cast<pid_t>(h->pid), 0) != 0 && errno == ESRCH) return false;
  // The id is in use: by the holder, unless it was given to a newer process since.
  const unsigned long long now = start_time(h->pid);
  return h->start == 0 || now == 0 || now == h->start;
}

std::string read_small(int fd) {
  std::string text;
  char buf[256];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() > 1024) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

}  // namespace

fs::path lock_file_for(const fs::path& scores) {
  fs::path file = Dos::follow_links(scores);
  file += kLockSuffix;
  return file;
}

fs::path holder_file_for(const fs::path& scores) {
  fs::path file = Dos::follow_links(scores);
  file += kHolderSuffix;
  return file;
}

DiskLockResult DiskLock::acquire(const fs::path& scores) {
  release();
  problem_.clear();
  auto& locks = held_locks();
  auto hold = [&](const struct stat& st) {
    held_ = true;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return DiskLockResult::kHeld;
  };

  // The flock on the lock file.
  const fs::path path = lock_file_for(scores);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a lock file we may not write
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
      const auto key = std::make_pair(st.st_dev, st.st_ino);
      if (auto it = locks.find(key); it != locks.end()) {
        ::close(fd);
        ++it->second.holders;
        return hold(st);
      }
      int r;
      do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
      } while (r != 0 && errno == EINTR);
      if (r == 0) {
        locks[key] = Held{fd, {}, 1};
        return hold(st);
      }
      if (errno == EWOULDBLOCK) {
        ::close(fd);
        return DiskLockResult::kInUse;
      }
    }
    // The file system refuses the flock (ENOLCK and the like): the holder file instead.
    ::close(fd);
  }

  // The holder file: whoever makes it holds the disk.
  const fs::path holder = holder_file_for(scores);
  const Holder me = this_process();
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int h =
        ::open(holder.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (h >= 0) {
      const std::string line = holder_line(me);
      bool ok = ::write(h, line.data(), line.size()) == static_cast<ssize_t>(line.size());
      ok = ::fsync(h) == 0 && ok;
      struct stat st {};
      ok = ::fstat(h, &st) == 0 && ok;
      ok = ::close(h) == 0 && ok;
      if (!ok) {
        problem_ = std::strerror(errno);
        ::unlink(holder.c_str());
        return DiskLockResult::kNoLock;
      }
      locks[{st.st_dev, st.st_ino}] = Held{-1, holder, 1};
      return hold(st);
    }
    if (errno != EEXIST) {
      problem_ = std::strerror(errno);
      return DiskLockResult::kNoLock;
    }
    // Someone's holder file: this process's own, a running program's, or one left behind.
    const int r = ::open(holder.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (r < 0) {
      if (errno == ENOENT) continue;  // let go meanwhile
      problem_ = std::strerror(errno);
      return DiskLockResult::kNoLock;
    }
    struct stat st {};
    if (::fstat(r, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(r);
      problem_ = "the holder file is not a plain file";
      return DiskLockResult::kNoLock;
    }
    if (auto it = locks.find({st.st_dev, st.st_ino}); it != locks.end()) {
      ::close(r);
      ++it->second.holders;
      return hold(st);
    }
    const std::string text = read_small(r);
    ::close(r);
    if (holder_lives(text, st)) return DiskLockResult::kInUse;
    // Its holder is gone. Moved aside under a name of this process's own first, it is removed
    // only when it is still the file that was read (not a new holder's, made meanwhile).
    fs::path aside = holder;
    aside += ".stale-" + std::to_string(me.pid);
    if (::rename(holder.c_str(), aside.c_str()) != 0) {
      if (errno == ENOENT) continue;
      problem_ = std::strerror(errno);
      return DiskLockResult::kNoLock;
    }
    struct stat moved {};
    if (::stat(aside.c_str(), &moved) == 0 &&
        (moved.st_dev != st.st_dev || moved.st_ino != st.st_ino)) {
      ::rename(aside.c_str(), holder.c_str());  // a new holder's: put back
      return DiskLockResult::kInUse;
    }
    ::unlink(aside.c_str());
  }
  return DiskLockResult::kInUse;
}

void DiskLock::release() {
  if (!held_) return;
  held_ = false;
  auto& locks = held_locks();
  auto it = locks.find({device_, inode_});
  if (it == locks.end()) return;
  if (--it->second.holders > 0) return;
  if (it->second.fd >= 0) {
    // Closing the only descriptor of the open file lets the lock go.
    ::close(it->second.fd);
  } else {
    // The holder file goes, when it is still the one this process made.
    struct stat st {};
    if (::lstat(it->second.holder.c_str(), &st) == 0 && st.st_dev == device_ &&
        st.st_ino == inode_) {
      ::unlink(it->second.holder.c_str());
    }
  }
  locks.erase(it);
}

DiskLockResult acquire_scores_lock(DiskLock& lock) {
  auto path = machine().dos.resolve(kScoresName);
  if (!path) return DiskLockResult::kNoLock;
  return lock.acquire(*path);
}

}  // namespace baize
