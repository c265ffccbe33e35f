// SPDX-License-Identifier: MIT
// One table per disk. A table holds an exclusive lock for as long as it runs, and the menu
// holds it while it writes SCORES, so that two programs never both play from one player's file
// and the last to leave overwrites the other's result. The lock is an flock on a file beside
// the player's file ("SCORES.LCK"), not on SCORES itself, which every write replaces by a
// rename. Where the file system refuses flock (ENOLCK, as on NFS without a lock manager) or no
// SCORES.LCK can be opened, the lock is the holder file "SCORES.HOLD" instead: made with O_EXCL,
// it names the process that holds the disk (its id, its start time, the computer), and one
// whose holder is gone is taken over. Within one process every holder of the same disk's lock
// shares it (a menu and a table run in one process do not shut each other out); the lock goes
// when the last lets go.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace baize {

inline constexpr const char* kLockSuffix = ".LCK";
inline constexpr const char* kHolderSuffix = ".HOLD";

enum class DiskLockResult {
  kHeld,    // the lock is ours (or shared with another holder in this process)
  kInUse,   // another process holds it
  kNoLock,  // no lock can be taken here: neither the flock nor the holder file could be made
            // (a folder the player may not write, a read-only disk, a name that is in the way)
};

// The lock file that guards the player's file at `scores` (a host path): beside the file it
// finally names when it is a symbolic link.
std::filesystem::path lock_file_for(const std::filesystem::path& scores);
// The holder file used where the lock file cannot be flocked, beside it.
std::filesystem::path holder_file_for(const std::filesystem::path& scores);

class DiskLock {
 public:
  DiskLock() = default;
  ~DiskLock() { release(); }
  DiskLock(const DiskLock&) = delete;
  DiskLock& operator=(const DiskLock&) = delete;

  // Takes the lock guarding the player's file at `scores`, without waiting. A lock already
  // held is let go first.
  DiskLockResult acquire(const std::filesystem::path& scores);
  void release();
  bool held() const { return held_; }
  // After kNoLock: why, in the host's words ("Read-only file system").
  const std::string& problem() const { return problem_; }

 private:
  bool held_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::string problem_;
};

// Takes the lock of the player's file SCORES on the current drive.
DiskLockResult acquire_scores_lock(DiskLock& lock);

}  // namespace baize
