#include "machine/events.h"

namespace baize {

EventLog::~EventLog() {
  close();
}

bool EventLog::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

void EventLog::write(const std::string& json_object) {
  if (!file_) return;
  std::fputs(json_object.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

void EventLog::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace baize
