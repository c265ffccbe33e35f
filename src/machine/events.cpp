// SPDX-License-Identifier: MIT
#include "machine/events.h"

#include <cerrno>
#include <cstring>

namespace baize {

std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    // Plain char may be signed, and a UTF-8 byte such as 0xC3 would then compare as negative and
    // be escaped as a control character. The unsigned copy lets it pass through unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// body_ stays without its closing brace, which str() adds to a copy, so members can still be added
// after a call to str().
EventLine::EventLine(std::string_view event) : body_("{\"event\":" + json_string(event)) {}

void EventLine::key(std::string_view k) {
  body_ += ',';
  body_ += json_string(k);
  body_ += ':';
}

EventLine& EventLine::number(std::string_view k, int64_t value) {
  key(k);
  body_ += std::to_string(value);
  return *this;
}

EventLine& EventLine::text(std::string_view k, std::string_view value) {
  key(k);
  body_ += json_string(value);
  return *this;
}

EventLog::~EventLog() {
  close();
}

bool EventLog::open(const std::string& path) {
  // Closing comes before the clear, so a failure to close the previous file is not counted against
  // the new log.
  close();
  error_.clear();
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

void EventLog::write(const EventLine& line) {
  note(line);
  if (!file_) return;
  if (std::fputs(line.str().c_str(), file_) == EOF || std::fputc('\n', file_) == EOF ||
      std::fflush(file_) != 0) {
    // The first failure is kept; later ones do not replace its reason.
    if (error_.empty()) error_ = std::strerror(errno);
  }
}

void EventLog::close() {
  if (file_ && std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
  file_ = nullptr;
}

}  // namespace baize
