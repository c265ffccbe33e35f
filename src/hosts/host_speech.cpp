#include "hosts/host_speech.h"

#include <cerrno>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include "hosts/web/web_speech.h"
#else
#include "hosts/sdl/sdl_speech.h"
#endif

namespace baize {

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
    table_.add_sink([this](const Sentence& s) {
      if (!log_ || !log_error_.empty()) return;
      if (std::fputs(s.text.c_str(), log_) == EOF || std::fputc('\n', log_) == EOF ||
          std::fflush(log_) != 0) {
        log_error_ = std::strerror(errno);
      }
    });
  }
#ifdef __EMSCRIPTEN__
  if (!options.headless) table_.add_sink(web_say);
#else
  if (!options.headless) {
    table_.add_sink([this](const Sentence& s) {
      if (!machine_.port.speak) return;
      if (!speaker_) {
        auto client = std::make_shared<SpeechClient>();
        client->start();
        speaker_ = client;
      }
      static_cast<SpeechClient*>(speaker_.get())->say(s);
    });
  }
#endif
  return true;
}

bool HostSpeech::finish(std::string& error) {
  speaker_.reset();  // what is still queued is dropped: the run is over
  if (!log_) return true;
  if (std::fclose(log_) != 0 && log_error_.empty()) log_error_ = std::strerror(errno);
  log_ = nullptr;
  if (log_error_.empty()) return true;
  error = "the speech log " + log_path_ + " could not be written: " + log_error_;
  return false;
}

}  // namespace baize
