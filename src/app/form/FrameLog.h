// A line on standard error for every frame the window draws and shows,
// when SHADIX_FRAME_LOG is set (to anything but empty), for measuring how
// fast the window draws live (scripts/window-bench):
//   shadix frame T render R show S refresh F
// T is the frame's end on the steady clock, R, S and F how long the
// drawing, ShowGradient and Refresh took, all in microseconds.  The first
// line names the drawing threads.  Nothing else changes.
#pragma once

#include <chrono>

class TFrameLog {
 public:
  TFrameLog();
  void Drawn() { Mark(1); }
  void Shown() { Mark(2); }
  // Refresh has returned: the line is written.
  void Refreshed();

 private:
  void Mark(int i) {
    if (FOn) FTimes[i] = std::chrono::steady_clock::now();
  }
  bool FOn;
  std::chrono::steady_clock::time_point FTimes[4];
};
