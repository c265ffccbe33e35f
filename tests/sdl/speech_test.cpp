// SPDX-License-Identifier: MIT
// The desktop's speech client (hosts/sdl/sdl_speech.h) against a speech server of the test's
// own on a Unix socket, answering as speech-dispatcher does: each sentence arrives as one SSIP
// message at its priority, in order; a server that never answers holds up nothing; no server
// at all is harmless. And the SSIP text of a message and where the client looks for the server.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sdl/sdl_speech.h"

namespace baize {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the scope, and puts the one before back.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before, had_ = true;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvScope() {
    if (had_) {
      setenv(name_, before_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string before_;
  bool had_ = false;
};

TEST(SsipMessage, EachLineEndsInCrLfADotLineIsDoubledAndADotEndsIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"17 black.", "17 black.\r\n.\r\n"},
      {".5 chip", "..5 chip\r\n.\r\n"},
      {"one\ntwo", "one\r\ntwo\r\n.\r\n"},
      {"one\r\n.", "one\r\n..\r\n.\r\n"},
      {"", "\r\n.\r\n"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(ssip_message_body(text), want) << text;
}

TEST(SpeechSocket, TheAddressThenTheRuntimeDirectoryThenTheHome) {
  struct Case {
    const char* address;
    const char* runtime;
    const char* home;
    std::string want;
  };
  const Case cases[] = {
      {"unix_socket:/tmp/s.sock", "/run/user/7", "/home/a", "/tmp/s.sock"},
      {nullptr, "/run/user/7", "/home/a", "/run/user/7/speech-dispatcher/speechd.sock"},
      {nullptr, nullptr, "/home/a", "/home/a/.cache/speech-dispatcher/speechd.sock"},
      {"inet_socket:127.0.0.1:6560", "/run/user/7", "/home/a", ""},
      {"unix_socket", "/run/user/7", "/home/a", "/run/user/7/speech-dispatcher/speechd.sock"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    const EnvScope a("SPEECHD_ADDRESS", c.address), r("XDG_RUNTIME_DIR", c.runtime),
        h("HOME", c.home);
    EXPECT_EQ(speech_socket_path(), c.want) << (c.address ? c.address : "-");
  }
}

// A speech server of one connection: answers each command as speech-dispatcher does (or not
// at all) and keeps what it was sent.
class FakeServer {
 public:
  explicit FakeServer(bool answers) : answers_(answers) {
    path_ = (fs::temp_directory_path() / ("baize_ssip_" + std::to_string(::getpid()))).string();
    fs::remove(path_);
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    path_.copy(a.sun_path, sizeof a.sun_path - 1);
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(listen(listener_, 1), 0);
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    if (thread_.joinable()) thread_.join();
    fs::remove(path_);
  }
  const std::string& path() const { return path_; }
  // Everything the client sent, once it has left.
  std::string received() {
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  void serve() {
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    std::string pending;
    bool in_message = false;
    char buffer[512];
    for (;;) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      received_.append(buffer, static_cast<size_t>(n));
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 2);
        if (!answers_) continue;
        std::string reply;
        if (in_message) {
          if (line == ".") {
            in_message = false;
            reply = "225-1\r\n225 OK MESSAGE QUEUED\r\n";
          }
        } else if (line == "SPEAK") {
          in_message = true;
          reply = "230 OK RECEIVING DATA\r\n";
        } else if (line == "QUIT") {
          reply = "231 HAPPY HACKING\r\n";
        } else {
          reply = "208 OK SET\r\n";
        }
        if (!reply.empty()) send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
    }
    close(fd);
  }

  bool answers_;
  std::string path_;
  int listener_ = -1;
  std::thread thread_;
  std::string received_;
};

TEST(SpeechClient, SaysEachSentenceInTurnAtItsPriority) {
  FakeServer server(true);
  const EnvScope a("SPEECHD_ADDRESS", ("unix_socket:" + server.path()).c_str());
  {
    SpeechClient client;
    client.start();
    client.say({"17 black.", Urgency::kPolite});
    client.say({"Leave roulette? Are You Sure? Buttons Yes, No.", Urgency::kAssertive});
    client.say({".5", Urgency::kPolite});
  }
  EXPECT_EQ(server.received(),
            "SET self CLIENT_NAME user:baize:table\r\n"
            "SET self PRIORITY message\r\nSPEAK\r\n17 black.\r\n.\r\n"
            "SET self PRIORITY important\r\nSPEAK\r\n"
            "Leave roulette? Are You Sure? Buttons Yes, No.\r\n.\r\n"
            "SET self PRIORITY message\r\nSPEAK\r\n..5\r\n.\r\n"
            "QUIT\r\n");
}

TEST(SpeechClient, AServerThatNeverAnswersHoldsUpNoSentence) {
  FakeServer server(false);
  const EnvScope a("SPEECHD_ADDRESS", ("unix_socket:" + server.path()).c_str());
  SpeechClient client;
  client.start();
  // Far more sentences than the queue keeps: each is only queued, never waited on.
  for (int n = 0; n < 1000; ++n) client.say({"Won 5. Bankroll " + std::to_string(n) + ".", {}});
  SUCCEED() << "say() came back each time";
}

TEST(SpeechClient, NoServerIsHarmless) {
  const fs::path nowhere = fs::temp_directory_path() / "baize_no_speech_server.sock";
  const EnvScope a("SPEECHD_ADDRESS", ("unix_socket:" + nowhere.string()).c_str());
  const EnvScope p("PATH", "/nonexistent");  // no speech-dispatcher to start either
  SpeechClient client;
  client.start();
  client.say({"17 black.", Urgency::kPolite});
}

}  // namespace
}  // namespace baize
