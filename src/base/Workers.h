// Splitting one drawing call across the processors.  A call is cut into
// parts whose results do not depend on how many there are; the calling
// thread and persistent worker threads (started once, so a call pays no
// thread start) take the parts one at a time from a shared count, each the
// next one nobody has taken.  The caller works alongside the workers and
// does every part they have not taken, so a worker that is slow to wake,
// or descheduled on a busy machine, holds the call up by no more than the
// part it is in.
// Plain C++: the drawing core never sees Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace shadix {

// The most threads a drawing call uses, however many processors there are.
constexpr int kMaxDrawThreads = 8;

// A call is cut into this many parts for every thread it may use: a thread
// that gets less of the processor than the others (or starts late) then
// leaves its share to them rather than keeping them waiting.
constexpr int kPartsPerThread = 4;

// The most parts a call is cut into: tables of one entry per part may be
// sized by it.
constexpr int kMaxParts = kMaxDrawThreads * kPartsPerThread;

// How many threads a drawing call may use: 1 to kMaxDrawThreads.  The
// default is what the environment variable SHADIX_THREADS says, else the
// processors the process may use (UsableProcessors: its affinity mask and
// its cgroup's CPU quota), held to that range.
int DrawThreads();
// Sets it (values below 1 count as 1, above kMaxDrawThreads as that); for
// tests and benchmarks that hold every count to the same bytes.
void SetDrawThreads(int count);

// The default count from a SHADIX_THREADS value (null or empty when it is
// not set) and the processors the process may use.  A whole number from 1
// up is taken, held to kMaxDrawThreads; anything else sets complaint to
// the line that says so (the program prints it once) and gives usable,
// held to the range.
int DrawThreadsFor(const char* setting, int usable, std::string* complaint);

// Work over fewer pixels than this is done on the calling thread alone:
// waking workers that have gone to sleep (tens of microseconds on a virtual
// machine) costs about what sharing a million pixels' copy saves.  At
// 800x600 a shared frame copy made a drag step up to 1.4x slower.
constexpr int64_t kSharedPixels = int64_t(1) << 20;

// Runs job(part, parts) for every part = 0 .. parts - 1 and returns when all
// are done.  parts is kPartsPerThread times the threads the call uses (up
// to DrawThreads()), or 1 when DrawThreads() is 1, the workers are busy
// with another call or no thread could be started.  Each part runs once,
// on any of the threads, in no set order; the caller's thread may run
// several.  The workers run in the caller's floating-point environment
// (rounding, precision and traps).  An exception from any part is rethrown
// here after every part has finished (that of the lowest part, where
// several throw).
void RunParts(const std::function<void(int part, int parts)>& job);

// Makes every RunParts call on this thread run its job as one part, here:
// for a thread that draws in the background and must leave the workers to
// the drawing the user waits for.
void DrawAloneOnThisThread();

}  // namespace shadix
