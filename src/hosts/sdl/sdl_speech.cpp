// SPDX-License-Identifier: MIT
#include "hosts/sdl/sdl_speech.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Speaks queued sentences through a speech server on a Unix socket, on a thread of its own. say()
// only queues; run(), on the thread that start() makes, connects, takes sentences in order and
// sends each with speak(), which goes through command() and waits for replies. mutex_ guards the
// queue and the stopping_ and done_ flags, and wake_ signals changes to them. The destructor asks
// the thread to stop, allows it a short time, then cuts the socket, joins and closes.
extern char** environ;

namespace baize {

namespace {

constexpr size_t kMostQueued = 64;  // older sentences are dropped past this
// Applies to each wait for data, so a reply arriving in pieces may take longer in total.
constexpr int kReplyTimeoutMs = 2000;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Returns a connected descriptor that the caller must close, or -1.
int open_socket(const std::string& path) {
  sockaddr_un address{};
  // The path must leave room for its terminating zero, which the copy below includes.
  if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Asks the speech server to start itself (it goes into the background once it listens), the
// way its own clients do; nothing when it is not installed.
void spawn_server() {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char arg0[] = "speech-dispatcher";
  char arg1[] = "--spawn";
  char* argv[] = {arg0, arg1, nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, arg0, &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    // Reaps the child so no zombie stays behind; its status is ignored, since connecting shows
    // whether a server listens.
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

std::string speech_socket_path() {
  const std::string address = env("SPEECHD_ADDRESS");
  if (!address.empty()) {
    const std::string kind = "unix_socket";
    if (address.rfind(kind, 0) != 0) return "";
    // "unix_socket:/tmp/s" gives "/tmp/s"; a bare "unix_socket" falls through to the default
    // places.
    if (address.size() > kind.size() + 1 && address[kind.size()] == ':') {
      return address.substr(kind.size() + 1);
    }
  }
  const std::string runtime = env("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return runtime + "/speech-dispatcher/speechd.sock";
  const std::string home = env("HOME");
  if (!home.empty()) return home + "/.cache/speech-dispatcher/speechd.sock";
  return "";
}

// A lone dot ends the message, so a line starting with a dot gets a second one: "Hi\n.5" becomes
// "Hi\r\n..5\r\n.\r\n".
std::string ssip_message_body(const std::string& text) {
  std::string out;
  size_t from = 0;
  // With <=, empty text still yields one empty line before the closing dot.
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '.') out += '.';
    out += line + "\r\n";
    from = end + 1;
  }
  return out + ".\r\n";
}

SpeechClient::~SpeechClient() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    wake_.notify_all();
    if (thread_.joinable()) {
      // Slightly longer than the 500 ms run() allows for sentences still queued.
      wake_.wait_for(lock, std::chrono::milliseconds(600), [this] { return done_; });
    }
  }
  // A server that still holds the thread up (a reply that does not come) is cut off: its wait
  // ends at once.
  const int fd = fd_.load();
  // Shutdown wakes a blocked poll or recv but keeps the descriptor number reserved until the
  // thread is joined.
  if (fd >= 0) shutdown(fd, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) close(fd_);
}

void SpeechClient::start() {
  // Call at most once: assigning over a running std::thread terminates the program.
  thread_ = std::thread([this] { run(); });
}

void SpeechClient::say(const Sentence& sentence) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.size() >= kMostQueued) queue_.pop_front();
    queue_.push_back(sentence);
  }
  wake_.notify_one();
}

bool SpeechClient::connect_server() {
  const std::string path = speech_socket_path();
  fd_ = open_socket(path);
  if (fd_ < 0) {
    spawn_server();
    for (int tries = 0; tries < 30 && fd_ < 0; ++tries) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // Up to 30 waits of 100 ms, about 3 seconds; waiting on wake_ lets the destructor end them
        // early.
        if (wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping_; })) {
          return false;
        }
      }
      fd_ = open_socket(path);
    }
  }
  if (fd_ < 0) {
    std::fprintf(stderr, "baize: --speak: no speech server answers at %s; nothing is said\n",
                 path.empty() ? "(no socket named)" : path.c_str());
    return false;
  }
  return command("SET self CLIENT_NAME user:baize:table\r\n");
}

// Sends `text` and reads the reply up to its last line ("NNN text", where the lines before it
// are "NNN-text"). True for a reply in the 200s.
bool SpeechClient::command(const std::string& text, std::string* reply) {
  size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE.
    const ssize_t n = send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  std::string got;
  for (;;) {
    // The search starts before the final newline, to find where the last line begins. In
    // "200-a\r\n200 OK\r\n" it finds index 6, so begin is 7 and the space at index 10 marks the
    // end of the reply.
    const size_t last = got.rfind('\n', got.empty() ? 0 : got.size() - 2);
    const size_t begin = last == std::string::npos ? 0 : last + 1;
    if (!got.empty() && got.back() == '\n' && got.size() - begin >= 4 && got[begin + 3] == ' ') {
      if (reply) *reply = got;
      return got[begin] == '2';
    }
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, kReplyTimeoutMs) <= 0) return false;
    char buffer[256];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    got.append(buffer, static_cast<size_t>(n));
  }
}

bool SpeechClient::speak(const Sentence& s) {
  // A box waiting for an answer cuts in; everything else is said in turn.
  const char* priority = s.urgency == Urgency::kAssertive ? "important" : "message";
  // The && chain sends the text only once SPEAK is accepted; otherwise the server would read it as
  // commands.
  return command(std::string("SET self PRIORITY ") + priority + "\r\n") && command("SPEAK\r\n") &&
         command(ssip_message_body(s.text));
}

void SpeechClient::run() {
  bool connected = connect_server();
  std::chrono::steady_clock::time_point deadline{};
  for (;;) {
    Sentence next;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      const auto now = std::chrono::steady_clock::now();
      // Set once, on the first pass that sees stopping_, so all remaining sentences share one
      // deadline.
      if (stopping_ && deadline == std::chrono::steady_clock::time_point{}) {
        deadline = now + std::chrono::milliseconds(500);
      }
      if (queue_.empty() || (stopping_ && now > deadline)) break;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    // The server went away (or never came): the rest is not said.
    if (connected && !speak(next)) connected = false;
  }
  if (connected) command("QUIT\r\n");
  std::lock_guard<std::mutex> lock(mutex_);
  // Set under the mutex so the destructor's timed wait cannot miss it.
  done_ = true;
  wake_.notify_all();
}

}  // namespace baize
