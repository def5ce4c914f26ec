// The hang check: a thread that watches the call in progress and, should one
// call run far longer than any call may (a loop that runs away on a huge
// radius or length), prints that call and aborts the test program.  It says
// nothing about speed: the limit is minutes' worth of margin over what a
// bounded call needs, and timing is the benchmarks' business.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace robust {

class Watchdog {
 public:
  // The limit in seconds comes from SHADIX_ROBUST_HANG_SECONDS (default 60).
  Watchdog() : FLimit(Limit()), FThread([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FQuit = true;
    }
    FWake.notify_all();
    FThread.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Marks the start of a call; what describes it for the report is built
  // only when the call has hung.
  template <class Describe>
  void Begin(Describe describe) {
    std::lock_guard<std::mutex> lock(FMutex);
    FDescribe = describe;
    FStart = Clock::now();
    FBusy = true;
  }
  void End() {
    std::lock_guard<std::mutex> lock(FMutex);
    FBusy = false;
  }

  // Runs one call under watch.
  template <class Call, class Describe>
  void Run(Call call, Describe describe) {
    Begin(describe);
    call();
    End();
  }

 private:
  using Clock = std::chrono::steady_clock;

  static std::chrono::seconds Limit() {
    const char* text = std::getenv("SHADIX_ROBUST_HANG_SECONDS");
    const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 60);
  }

  void Watch() {
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FQuit) {
      FWake.wait_for(lock, std::chrono::milliseconds(200));
      if (FBusy && Clock::now() - FStart > FLimit) {
        const std::string what = FDescribe ? FDescribe() : std::string("?");
        std::fprintf(stderr, "\nHANG: a call has run for more than %lld s and does not end:\n  %s\n",
                     static_cast<long long>(FLimit.count()), what.c_str());
        std::fflush(stderr);
        std::abort();
      }
    }
  }

  const std::chrono::seconds FLimit;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FQuit = false;
  bool FBusy = false;
  Clock::time_point FStart;
  std::function<std::string()> FDescribe;
  std::thread FThread;
};

}  // namespace robust
