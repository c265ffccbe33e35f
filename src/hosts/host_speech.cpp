// SPDX-License-Identifier: MIT
#include "hosts/host_speech.h"

#include <cerrno>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include "hosts/web/web_speech.h"
#else
#include "hosts/sdl/sdl_speech.h"
#endif

namespace baize {

// Carries the sentences of the spoken table to a log file and to the speech client or the web
// page. start() registers the sinks with this object as their context, so it must outlive the
// table's use of them. finish() drops the client, closes the log and reports the first write
// error; it also clears log_, so the destructor closes only a log left open.
HostSpeech::~HostSpeech() {
  if (log_) std::fclose(log_);
}

bool HostSpeech::start(const HostOptions& options, std::string& error) {
  if (!options.speech_log.empty()) {
    log_ = std::fopen(options.speech_log.c_str(), "wb");
    if (!log_) {
      error = "cannot write the speech log " + options.speech_log + ": " + std::strerror(errno);
      return false;
    }
    log_path_ = options.speech_log;
    table_.add_sink(&HostSpeech::to_log, this);
  }
#ifdef __EMSCRIPTEN__
  if (!options.headless) table_.add_sink([](void*, const Sentence& s) { web_say(s); }, nullptr);
#else
  if (!options.headless) table_.add_sink(&HostSpeech::to_speaker, this);
#endif
  return true;
}

void HostSpeech::to_log(void* self, const Sentence& s) {
  auto* h = static_cast<HostSpeech*>(self);
  // After the first failure nothing more is written, which keeps that error for finish().
  if (!h->log_ || !h->log_error_.empty()) return;
  // Flushing each sentence brings a write error to light at once.
  if (std::fputs(s.text.c_str(), h->log_) == EOF || std::fputc('\n', h->log_) == EOF ||
      std::fflush(h->log_) != 0) {
    h->log_error_ = std::strerror(errno);
  }
}

#ifndef __EMSCRIPTEN__
void HostSpeech::to_speaker(void* self, const Sentence& s) {
  auto* h = static_cast<HostSpeech*>(self);
  // Read for every sentence, so speech can be switched on or off during the run.
  if (!h->machine_.port.speak) return;
  if (!h->speaker_) {
    auto client = std::make_shared<SpeechClient>();
    client->start();
    h->speaker_ = client;
  }
  static_cast<SpeechClient*>(h->speaker_.get())->say(s);
}
#endif

bool HostSpeech::finish(std::string& error) {
  speaker_.reset();  // what is still queued is dropped: the run is over
  if (!log_) return true;
  // Closing can fail too, but an earlier error takes precedence.
  if (std::fclose(log_) != 0 && log_error_.empty()) log_error_ = std::strerror(errno);
  log_ = nullptr;
  if (log_error_.empty()) return true;
  error = "the speech log " + log_path_ + " could not be written: " + log_error_;
  return false;
}

}  // namespace baize
