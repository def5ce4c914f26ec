// Splitting one drawing call across the machine's cores.  A call is cut
// into parts whose results do not depend on how many there are; part 0 runs
// on the calling thread and the others on persistent worker threads
// (started once, so a call pays no thread start).
// Plain C++: the drawing core never sees Qt.
#pragma once

#include <cstdint>
#include <functional>

namespace shadix {

// The most threads a drawing call uses, however many cores there are.
constexpr int kMaxDrawThreads = 8;

// How many threads a drawing call may use: 1 to kMaxDrawThreads.  The
// default is the machine's core count, held to that range.
int DrawThreads();
// Sets it (values below 1 count as 1, above kMaxDrawThreads as that); for
// tests and benchmarks that hold every count to the same bytes.
void SetDrawThreads(int count);

// Work over fewer pixels than this is done on the calling thread alone:
// waking workers that have gone to sleep (tens of microseconds on a virtual
// machine) costs about what sharing a million pixels' copy saves.  At
// 800x600 a shared frame copy made a drag step up to 1.4x slower.
constexpr int64_t kSharedPixels = int64_t(1) << 20;

// Runs job(part, parts) for every part = 0 .. parts - 1 and returns when all
// are done.  parts is DrawThreads(), or 1 when the workers are busy with
// another call (or no thread could be started).  The workers run in the
// caller's floating-point environment (rounding, precision and traps).  An
// exception from any part is rethrown here after every part has finished.
void RunParts(const std::function<void(int part, int parts)>& job);

// Makes every RunParts call on this thread run its job as one part, here:
// for a thread that draws in the background and must leave the workers to
// the drawing the user waits for.
void DrawAloneOnThisThread();

}  // namespace shadix
