/*
 * One object times one frame: the constructor, Drawn, Shown and Refreshed fill slots 0 to 3 of
 * FTimes, and the line gives the differences between neighbours, so the calls must come in that
 * order.
 */
#include "app/form/FrameLog.h"

#include <cstdio>
#include <cstdlib>

#include "base/Workers.h"

namespace {

// The environment is read once, at the first call, so the heading appears once.
bool LogOn() {
  static const bool on = [] {
    const char* v = std::getenv("SHADIX_FRAME_LOG");
    if (!v || !*v) return false;
    std::fprintf(stderr, "shadix frame log: %d drawing threads\n", shadix::DrawThreads());
    return true;
  }();
  return on;
}

long long Micro(std::chrono::steady_clock::duration d) {
  return static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

}  // namespace

TFrameLog::TFrameLog() : FOn(LogOn()) { Mark(0); }

void TFrameLog::Refreshed() {
  if (!FOn) return;
  Mark(3);
  std::fprintf(stderr, "shadix frame %lld render %lld show %lld refresh %lld\n", Micro(FTimes[3].time_since_epoch()),
               Micro(FTimes[1] - FTimes[0]), Micro(FTimes[2] - FTimes[1]), Micro(FTimes[3] - FTimes[2]));
  std::fflush(stderr);
}
