// The run's event log: one JSON object per line, written when the host was given --events.
#pragma once

#include <cstdio>
#include <string>

namespace baize {

class EventLog {
 public:
  ~EventLog();
  bool open(const std::string& path);  // false when the file cannot be created
  bool active() const { return file_ != nullptr; }
  // Writes one line (a complete JSON object without the line end) and flushes it.
  void write(const std::string& json_object);
  void close();
  // True when a line could not be written (or the file not closed cleanly): the log is then
  // incomplete. `error` gives the system's reason.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace baize
