#include "startup/disk_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <utility>

#include "machine/machine.h"
#include "startup/scores.h"

namespace baize {

namespace {

namespace fs = std::filesystem;

struct Held {
  int fd = -1;
  int holders = 0;
};

// The locks this process holds, by the lock file's identity: flock locks belong to one open
// file, so a second open of the same lock file in this process would shut out the first. The
// record is never destroyed: a lock of static duration (the table's) may be let go while the
// process exits, after every local static has gone.
std::map<std::pair<dev_t, ino_t>, Held>& held_locks() {
  static auto* const locks = new std::map<std::pair<dev_t, ino_t>, Held>;
  return *locks;
}

}  // namespace

fs::path lock_file_for(const fs::path& scores) {
  fs::path file = Dos::follow_links(scores);
  file += kLockSuffix;
  return file;
}

DiskLockResult DiskLock::acquire(const fs::path& scores) {
  release();
  const fs::path path = lock_file_for(scores);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a lock file we may not write
  if (fd < 0) return DiskLockResult::kNoLock;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return DiskLockResult::kNoLock;
  }
  const auto key = std::make_pair(st.st_dev, st.st_ino);
  auto& locks = held_locks();
  if (auto it = locks.find(key); it != locks.end()) {
    ::close(fd);
    ++it->second.holders;
  } else {
    int r;
    do {
      r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
      const int e = errno;
      ::close(fd);
      return e == EWOULDBLOCK ? DiskLockResult::kInUse : DiskLockResult::kNoLock;
    }
    locks[key] = Held{fd, 1};
  }
  held_ = true;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return DiskLockResult::kHeld;
}

void DiskLock::release() {
  if (!held_) return;
  held_ = false;
  auto& locks = held_locks();
  auto it = locks.find({device_, inode_});
  if (it == locks.end()) return;
  if (--it->second.holders > 0) return;
  // Closing the only descriptor of the open file lets the lock go.
  ::close(it->second.fd);
  locks.erase(it);
}

DiskLockResult acquire_scores_lock(DiskLock& lock) {
  auto path = machine().dos.resolve(kScoresName);
  if (!path) return DiskLockResult::kNoLock;
  return lock.acquire(*path);
}

}  // namespace baize
