// SPDX-License-Identifier: MIT
// Speech on the desktop: the spoken table's sentences said by the speech server
// (speech-dispatcher), through its own protocol (SSIP) on its Unix socket. A thread of its own
// talks to the server, so the game never waits on it; without a server nothing is said and
// nothing else changes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "hosts/common/speech_text.h"

namespace baize {

// Where the server listens: SPEECHD_ADDRESS ("unix_socket:PATH"), else
// $XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock, else ~/.cache/speech-dispatcher/speechd.sock.
// Empty when none can be named (an inet address, no runtime directory nor home).
std::string speech_socket_path();

// The SSIP text of one message: each line of `text` on a line of its own (CR LF), a line that
// begins with a dot given a second one, and the ending dot line.
std::string ssip_message_body(const std::string& text);

class SpeechClient {
 public:
  SpeechClient() = default;
  // Hands over what is queued for half a second at most, then leaves the server (cutting off a
  // server that does not answer).
  ~SpeechClient();
  SpeechClient(const SpeechClient&) = delete;
  SpeechClient& operator=(const SpeechClient&) = delete;

  void start();  // the thread: connects (starting the server when it is not running)
  // Queues the sentence; never waits for the server.
  void say(const Sentence& sentence);

 private:
  void run();
  bool connect_server();
  bool command(const std::string& line, std::string* reply = nullptr);
  bool speak(const Sentence& sentence);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Sentence> queue_;
  bool stopping_ = false;
  bool done_ = false;  // the thread has left the server
  std::thread thread_;
  std::atomic<int> fd_{-1};
};

}  // namespace baize
