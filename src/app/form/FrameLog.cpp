#include "app/form/FrameLog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "base/Workers.h"

void LogFrameShown() {
  static const bool on = [] {
    const char* v = std::getenv("SHADIX_FRAME_LOG");
    if (!v || !*v) return false;
    std::fprintf(stderr, "shadix frame log: %d drawing threads\n", shadix::DrawThreads());
    return true;
  }();
  if (!on) return;
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch());
  std::fprintf(stderr, "shadix frame %lld\n", static_cast<long long>(us.count()));
  std::fflush(stderr);
}
