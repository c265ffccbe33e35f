#include "machine/events.h"

#include <cerrno>
#include <cstring>

namespace baize {

EventLog::~EventLog() {
  close();
}

bool EventLog::open(const std::string& path) {
  close();
  error_.clear();
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

void EventLog::write(const std::string& json_object) {
  if (!file_) return;
  if (std::fputs(json_object.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF ||
      std::fflush(file_) != 0) {
    if (error_.empty()) error_ = std::strerror(errno);
  }
}

void EventLog::close() {
  if (file_ && std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
  file_ = nullptr;
}

}  // namespace baize
