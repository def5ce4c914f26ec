// Splitting one drawing call across the machine's cores.  A call is cut
// into parts whose results do not depend on how many there are; part 0 runs
// on the calling thread and part 1, when two threads are in use, on one
// persistent worker thread (started once, so a call pays no thread start).
// Plain C++: the drawing core never sees Qt.
#pragma once

#include <functional>

namespace urgbhsx {

// How many threads a drawing call may use: 1 or 2.  The default is 2 when
// the machine has at least two cores.
int DrawThreads();
// Sets it (values below 1 count as 1, above 2 as 2); for tests and
// benchmarks that hold both counts to the same bytes.
void SetDrawThreads(int count);

// Runs job(part, parts) for every part = 0 .. parts - 1 and returns when all
// are done.  parts is DrawThreads(), or 1 when the worker is busy with
// another call.  The worker runs in the caller's floating-point environment
// (rounding, precision and traps).  An exception from any part is rethrown
// here after every part has finished.
void RunParts(const std::function<void(int part, int parts)>& job);

}  // namespace urgbhsx
