// SPDX-License-Identifier: MIT
// Files read the way the player's SCORES is read: opened without ever waiting and only when they
// are plain files. A pipe, a device or a socket of the name is opened without blocking, seen for
// what it is and closed again, so a FIFO where a file was expected is refused at once instead of
// waiting for a writer that never comes. Every file the programs read goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "machine/dos.h"

namespace baize {

// What a host error number means for a file (ENOENT: kMissing, EACCES: kNoPermission, ...).
FileProblem file_problem_of_errno(int e);

// Opens `path` for reading: a file descriptor, or -1 with `problem` (and the host's own words
// in `host_error`) saying why not.
int open_plain_file(const std::filesystem::path& path, FileProblem& problem,
                    std::string& host_error);

// The first `max_bytes` of the plain file at `path` (all of it by default), or why not.
FileRead read_plain_file(const std::filesystem::path& path, size_t max_bytes = SIZE_MAX);

// The last `max_bytes` of the plain file at `path` (all of it when it is no longer);
// `start` is set to the offset in the file of the first byte read.
FileRead read_plain_file_end(const std::filesystem::path& path, size_t max_bytes, uint64_t& start);

}  // namespace baize
