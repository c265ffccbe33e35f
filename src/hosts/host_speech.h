// SPDX-License-Identifier: MIT
// The spoken table of a run (hosts/common/speech_text.h) and where its sentences go: the text
// file of --speech-log, the speech server on the desktop with --speak, the page's live regions
// on the web.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "hosts/common/run_host.h"
#include "hosts/common/speech_text.h"

namespace baize {

class HostSpeech {
 public:
  explicit HostSpeech(Machine& m) : machine_(m), table_(m.events) {}
  ~HostSpeech();
  HostSpeech(const HostSpeech&) = delete;
  HostSpeech& operator=(const HostSpeech&) = delete;

  // Opens what the options ask for; false with a message when the log cannot be created.
  bool start(const HostOptions& options, std::string& error);
  // Closes the log; false with a message when a line of it could not be written.
  bool finish(std::string& error);

 private:
  static void to_log(void* self, const Sentence& s);
  static void to_speaker(void* self, const Sentence& s);  // the desktop only
  [[maybe_unused]] Machine& machine_;                     // the page reads no choice of speech
  SpokenTable table_;
  std::FILE* log_ = nullptr;
  std::string log_path_;
  std::string log_error_;
  // The desktop's speech client: started at the first sentence said while speech is on
  // (--speak, or S at the menu: machine().port.speak).
  std::shared_ptr<void> speaker_;
};

}  // namespace baize
