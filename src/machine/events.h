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

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace baize
