// SPDX-License-Identifier: MIT
#include "machine/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace baize {

namespace fs = std::filesystem;

FileProblem file_problem_of_errno(int e) {
  switch (e) {
    case ENOENT:
    // A component of the path that is not a directory means that the name cannot exist below it,
    // so this counts as missing.
    case ENOTDIR:
      return FileProblem::kMissing;
    case EISDIR:
      return FileProblem::kDirectory;
    case EACCES:
    case EPERM:
      return FileProblem::kNoPermission;
    case ENAMETOOLONG:
      return FileProblem::kPathTooLong;
    default:
      return FileProblem::kOther;
  }
}

namespace {

// Reads from `fd` at `offset` until `max_bytes` or the end; false with `r` saying why.
bool read_from(int fd, uint64_t offset, size_t max_bytes, FileRead& r) {
  uint8_t buf[65536];
  while (r.bytes.size() < max_bytes) {
    const size_t want = std::min(sizeof buf, max_bytes - r.bytes.size());
    // The offset moves on with the bytes gathered so far, so a short read simply continues where
    // it stopped. With max_bytes 100000, full reads take 65536 and then 34464.
    const ssize_t n = ::pread(fd, buf, want, static_cast<off_t>(offset + r.bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved at once, because later library calls may change errno.
      const int e = errno;
      r.problem = file_problem_of_errno(e);
      r.host_error = std::strerror(e);
      // The file is already open here, so it cannot be reported as missing.
      if (r.problem == FileProblem::kMissing) r.problem = FileProblem::kOther;
      // A failed read hands back no partial content.
      r.bytes.clear();
      return false;
    }
    if (n == 0) break;
    r.bytes.insert(r.bytes.end(), buf, buf + n);
  }
  return true;
}

}  // namespace

int open_plain_file(const fs::path& path, FileProblem& problem, std::string& host_error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    problem = file_problem_of_errno(e);
    host_error = std::strerror(e);
    return -1;
  }
  struct stat st {};
  // The check is made on the open descriptor, not on the path, so the file examined is the one
  // that gets read. `st` starts zeroed: if fstat fails, the mode is no directory and the answer is
  // kNotAFile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = S_ISDIR(st.st_mode) ? FileProblem::kDirectory : FileProblem::kNotAFile;
    ::close(fd);
    return -1;
  }
  // Reads of a plain file never wait; the flag only kept the open itself from waiting.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  problem = FileProblem::kNone;
  return fd;
}

FileRead read_plain_file(const fs::path& path, size_t max_bytes) {
  FileRead r;
  const int fd = open_plain_file(path, r.problem, r.host_error);
  if (fd < 0) return r;
  // The result needs no check here, since a failure is already recorded in `r`. An empty file
  // gives no bytes and kNone.
  read_from(fd, 0, max_bytes, r);
  ::close(fd);
  return r;
}

FileRead read_plain_file_end(const fs::path& path, size_t max_bytes, uint64_t& start) {
  FileRead r;
  start = 0;
  const int fd = open_plain_file(path, r.problem, r.host_error);
  if (fd < 0) return r;
  struct stat st {};
  // A file of 1000 bytes with max_bytes 300 is read from offset 700; one of 300 bytes or fewer
  // from 0.
  if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > max_bytes) {
    start = static_cast<uint64_t>(st.st_size) - max_bytes;
  }
  // After a failed read there is no first byte, so the offset goes back to 0.
  if (!read_from(fd, start, max_bytes, r)) start = 0;
  ::close(fd);
  return r;
}

}  // namespace baize
