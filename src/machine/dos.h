// SPDX-License-Identifier: MIT
// DOS services: byte files on drives that map to host directories (names matched without
// regard to case), the current drive, the time of day derived from the timer ticks, a key read
// without echo and console output. Drive numbers are 1 = A:, 2 = B:, 3 = C:.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace baize {

class Machine;

// Why a file could not be read (the host's error, put in the player's terms by `describe`).
enum class FileProblem {
  kNone,
  kMissing,       // no file of that name
  kDirectory,     // the name is a directory
  kNotAFile,      // a pipe, device or socket
  kNoPermission,  // the file is there but may not be read
  kPathTooLong,   // the host path of the file is longer than the host allows
  kNoDrive,       // the name leaves its drive, or the drive is not mapped
  kOther,         // any other host error
};

struct FileRead {
  FileProblem problem = FileProblem::kMissing;
  std::string host_error;  // the host's own words for kOther
  std::vector<uint8_t> bytes;
  bool ok() const { return problem == FileProblem::kNone; }
};

// "is not there", "is a directory", ... : the end of a sentence that begins with the file.
std::string describe(FileProblem problem, const std::string& host_error = {});

struct DosTime {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

// A time of day written HH:MM:SS or HH:MM:SS.hh; false when the text is not one.
bool parse_dos_time(const std::string& text, DosTime& t);
// The time as HH:MM:SS, with .hh when the hundredths are not 0 (or `always_hundredths`).
std::string format_dos_time(const DosTime& t, bool always_hundredths = false);

class Dos {
 public:
  static constexpr int kMaxHandles = 20;
  enum class Whence { kSet = 0, kCurrent = 1, kEnd = 2 };

  explicit Dos(Machine& m) : machine_(m) {}
  ~Dos();

  // Drives. By default C: is the process's current directory and is current.
  void map_drive(int drive, const std::filesystem::path& dir);
  std::optional<std::filesystem::path> drive_dir(int drive) const;
  int current_drive() const { return current_drive_; }
  void set_current_drive(int drive);  // a drive that is not mapped is not made current

  // Resolves a DOS file name ("NAME.EXT" or "X:NAME.EXT") on its drive: the existing host file
  // whose name matches without regard to case, else the name as given in upper case. Names
  // with path separators, "..", or an unmapped drive resolve to nothing.
  std::optional<std::filesystem::path> resolve(const std::string& dos_name) const;
  bool exists(const std::string& dos_name) const;

  // Handles: -1 on failure. Files are untranslated bytes. Only plain files are opened: a pipe
  // or device of that name is refused without waiting on it. `last_open_problem` says why
  // the last open_read failed.
  int open_read(const std::string& dos_name);
  FileProblem last_open_problem() const { return last_open_problem_; }
  int create(const std::string& dos_name);  // create or truncate, for writing
  int32_t read(int handle, void* buffer, int32_t count);
  int32_t write(int handle, const void* buffer, int32_t count);
  int32_t seek(int handle, int32_t offset, Whence whence);  // new position, or -1
  int close(int handle);                                    // 0, or -1 when it failed

  // Replaces a file's whole content safely: a temporary file in the same directory is
  // written, flushed and renamed over the old one. A symbolic link is written through: the
  // file it leads to is replaced, in that file's directory, and the link stays. The file keeps
  // its permission bits. False (old file untouched) on failure. The temporary is the writer's
  // own: NAME.PID-N.tmp (this process's id, a number new for each replacement), made with
  // O_EXCL, so two writers never share one; a writer killed before its rename leaves it.
  bool replace_file(const std::string& dos_name, const std::vector<uint8_t>& bytes);
  // When the host file name `name` is a temporary a replacement of the file named `file` left
  // in its directory: the writer's process id (0 for the old shared name FILE.tmp).
  static std::optional<long> replacement_writer(const std::string& name, const std::string& file);
  // Reads the first `max_bytes` of a plain file (all of it by default), or says why not.
  FileRead read_prefix(const std::string& dos_name, size_t max_bytes = SIZE_MAX) const;
  // The same; nothing when it cannot be read.
  std::optional<std::vector<uint8_t>> read_file(const std::string& dos_name,
                                                size_t max_bytes = SIZE_MAX) const;

  // The file a host path finally names, following symbolic links (relative links from their
  // own directory). A path that is no link is returned as it is.
  static std::filesystem::path follow_links(const std::filesystem::path& path);

  // Time of day. The start is set by the host (from the real clock or --time-of-day); time
  // then runs with the timer ticks, stepping hundredths as DOS does (about 5.49 a tick).
  void set_start_time(DosTime t);
  DosTime time_of_day() const;
  static uint32_t time_to_ticks(DosTime t);  // ticks since midnight
  static DosTime ticks_to_time(uint32_t ticks);

  // Reads one key without echo (waits for one); returns its character, or 0 for an extended
  // key, whose scan code the next call returns.
  int read_key_no_echo();
  // Writes to the console: the text screen in text mode, the graphics text otherwise.
  void write_console(const std::string& text);

 private:
  struct Handle {
    std::FILE* file = nullptr;
  };
  Machine& machine_;
  std::map<int, std::filesystem::path> drives_;
  int current_drive_ = 3;
  FileProblem last_open_problem_ = FileProblem::kNone;
  Handle handles_[kMaxHandles];
  uint32_t start_ticks_ = 0;
  int pending_scan_ = -1;
};

}  // namespace baize
