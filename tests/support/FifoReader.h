// A reader at the far end of a FIFO, on a thread of its own: it opens the
// FIFO without waiting (so a writer finds a reader there), reads until the
// writer closes its end (or, with closeAtOnce, goes away after the first
// bytes, as a reader that quits early does), and gives up after 20 s.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

class FifoReader {
 public:
  explicit FifoReader(const std::string& path, bool closeAtOnce = false)
      : FFd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    FThread = std::thread([this, closeAtOnce] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      char buffer[4096];
      while (FFd >= 0 && std::chrono::steady_clock::now() < until) {
        const ssize_t n = read(FFd, buffer, sizeof buffer);
        if (n > 0) FBytes.append(buffer, size_t(n));
        if ((n > 0 && closeAtOnce) || (n == 0 && !FBytes.empty())) break;  // or: the writer has closed
        if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // no writer yet, or no data
      }
      if (FFd >= 0) close(FFd);
      FFd = -1;
    });
  }
  ~FifoReader() {
    if (FThread.joinable()) FThread.join();
  }
  // The bytes read, once the writer has closed its end.
  const std::string& Join() {
    FThread.join();
    return FBytes;
  }

 private:
  int FFd;
  std::string FBytes;
  std::thread FThread;
};

}  // namespace testsupport
