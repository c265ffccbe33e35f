// SPDX-License-Identifier: MIT
// A FIFO in the place of a file the programs read, and a watch that sees whether the code under
// test waits on it. A plain open of a FIFO waits until another program opens its other end; a
// read waits for data. The watch runs the code; when it has not come back after a few seconds,
// the watch opens and closes the FIFO's ends itself until it does, so a test of code that waits
// fails instead of hanging the suite.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace baize::test {

inline bool make_fifo(const std::filesystem::path& path) {
  return ::mkfifo(path.c_str(), 0644) == 0;
}

// Runs `code`; true when it waited on the FIFO at `fifo` and had to be let go.
inline bool waits_on_fifo(const std::filesystem::path& fifo, const std::function<void()>& code) {
  std::signal(SIGPIPE, SIG_IGN);  // a writer let go by a reader that closes at once
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false, released = false;
  std::thread watch([&] {
    std::unique_lock lock(mutex);
    if (cv.wait_for(lock, std::chrono::seconds(3), [&] { return done; })) return;
    released = true;
    while (!done) {
      lock.unlock();
      const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (w >= 0) ::close(w);
      const int r = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      if (r >= 0) {
        char buf[256];
        while (::read(r, buf, sizeof buf) > 0) {
        }
        ::close(r);
      }
      lock.lock();
      cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
    }
  });
  code();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  cv.notify_all();
  watch.join();
  return released;
}

}  // namespace baize::test
