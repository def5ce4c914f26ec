#include "base/Workers.h"

#include <fenv.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/ProcessorCount.h"
#include "base/TargetCpu.h"

namespace shadix {

int DrawThreadsFor(const char* setting, int usable, std::string* complaint) {
  const int fallback = std::clamp(usable, 1, kMaxDrawThreads);
  if (!setting || !*setting) return fallback;
  const char* end = setting + std::strlen(setting);
  long long count = 0;
  const auto read = std::from_chars(setting, end, count);
  if (read.ptr == end && read.ec == std::errc() && count >= 1) return int(std::min<long long>(count, kMaxDrawThreads));
  // Beyond the 64-bit range is still a whole number from 1 up.
  if (read.ptr == end && read.ec == std::errc::result_out_of_range && *setting != '-') return kMaxDrawThreads;
  if (complaint) {
    // The value as it stands, its unprintable bytes escaped, so that the
    // complaint stays one line.
    std::string shown;
    for (const char* c = setting; c < end; ++c) {
      const unsigned char b = static_cast<unsigned char>(*c);
      if (b < 0x20 || b == 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        shown += hex;
      } else {
        shown += *c;
      }
    }
    *complaint = "shadix: SHADIX_THREADS=" + shown + " is not a whole number of threads (1 or more); using " +
                 std::to_string(fallback);
  }
  return fallback;
}

namespace {

// The processors this process may use, counted once.
int Usable() {
  static const int usable = UsableProcessors();
  return usable;
}

int DefaultThreads() {
  std::string complaint;
  const int count = DrawThreadsFor(std::getenv("SHADIX_THREADS"), Usable(), &complaint);
  if (!complaint.empty()) std::fprintf(stderr, "%s\n", complaint.c_str());
  return count;
}

// Read at the first drawing call, so that a complaint about the setting
// comes from a program that draws.
std::atomic<int>& Threads() {
  static std::atomic<int> threads{DefaultThreads()};
  return threads;
}

// A thread sleeps on a word until another changes it and wakes it, with no
// lock taken on either side: a thread descheduled anywhere holds no lock
// another one needs.
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "a futex word is a plain 32-bit word");

void SleepWhile(std::atomic<uint32_t>& word, uint32_t value) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void WakeAll(std::atomic<uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// Set on a thread that must never take the drawing threads (a background
// builder): its calls run all their parts on it.
thread_local bool tAlone = false;

// A fan call hands the workers several jobs in a row, and a sleeping
// thread can take a long while to wake (longest on a virtual machine): so a
// worker that has found nothing left to take looks for the next job for a
// while before it sleeps, and the caller waits for the last parts the same
// way.  While the threads are no more than the processors the process may
// use, each look only pauses: yielding on a machine busy with other
// programs hands the processor to one of them for the rest of a time slice
// (2000 fans on 3 processors, each also running a busy loop, took 3x as
// long that way).  With more threads than processors (SHADIX_THREADS above
// them) each look yields, so that the threads with work get to run.
template <class Ready>
bool SpinUntil(Ready ready, bool yield) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    if (yield) {
      std::this_thread::yield();
    } else {
#if SHADIX_X86_64
      for (int i = 0; i < 16; ++i) __builtin_ia32_pause();
#endif
    }
  }
  return true;
}

// Set while this thread runs a part: a call made from inside one runs on
// its thread alone.
thread_local bool tInPart = false;

// The workers: up to kMaxDrawThreads - 1 persistent threads, started as
// the first call needs them.  One call at a time uses them.
//
// A call is published in one word, which every thread takes its parts from
// by compare-and-swap: the call's number, how many workers may help, how
// many parts there are and the next part nobody has taken.  A thread that
// takes part k of call n knows call n is still running (it cannot end with
// a part untaken), so the call's job and environment, written before the
// word, stay valid until that part is counted done.
class Pool {
 public:
  static Pool& Instance() {
    static Pool* pool = new Pool;  // lives for the whole program: its threads are detached
    return *pool;
  }

  // Taken by a call for as long as it uses the workers.
  std::mutex& Busy() { return busy_; }

  // Makes sure at least count workers run; returns how many do (fewer when
  // no more threads can be had).
  int Ensure(int count) {
    while (started_ < count) {
      try {
        const int index = started_;
        std::thread([this, index] { Loop(index); }).detach();
        ++started_;
      } catch (const std::system_error&) {
        break;
      }
    }
    return started_;
  }

  // Runs job(part, parts) for every part, on this thread and on up to
  // helpers workers; returns the first exception of any part.
  std::exception_ptr Run(const std::function<void(int, int)>& job, int parts, int helpers) {
    const bool yield = helpers + 1 > Usable();
    yield_.store(yield, std::memory_order_relaxed);
    job_ = &job;
    fegetenv(&env_);
    std::fill(errors_, errors_ + parts, nullptr);
    done_.store(0, std::memory_order_relaxed);
    const uint32_t call = ++calls_;
    claim_.store(Word(call, helpers, parts, 0), std::memory_order_release);
    wake_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) WakeAll(wake_);
    // Every part no worker has taken yet runs here.
    Claimed claimed;
    while (Claim(claimed, -1)) RunPart(claimed);
    // Then only the parts other threads are in are left.
    if (!SpinUntil([&] { return done_.load(std::memory_order_acquire) == uint32_t(parts); }, yield)) {
      waiting_.store(true, std::memory_order_seq_cst);
      for (uint32_t done; (done = done_.load(std::memory_order_seq_cst)) != uint32_t(parts);) SleepWhile(done_, done);
      waiting_.store(false, std::memory_order_relaxed);
    }
    job_ = nullptr;
    for (int part = 0; part < parts; ++part)
      if (errors_[part]) return errors_[part];
    return nullptr;
  }

 private:
  static uint64_t Word(uint32_t call, int helpers, int parts, int next) {
    return uint64_t(call) << 32 | uint64_t(helpers) << 24 | uint64_t(parts) << 16 | uint64_t(next);
  }

  struct Claimed {
    uint32_t call;
    int part, parts;
  };

  // Takes the next part of the call in progress, if one is left and the
  // worker index (-1 for the caller) may help with it.
  bool Claim(Claimed& claimed, int index) {
    uint64_t word = claim_.load(std::memory_order_acquire);
    for (;;) {
      const int helpers = int(word >> 24 & 0xFF), parts = int(word >> 16 & 0xFF), next = int(word & 0xFFFF);
      if (next >= parts || index >= helpers) return false;
      if (claim_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
        claimed = {uint32_t(word >> 32), next, parts};
        return true;
      }
    }
  }

  void RunPart(const Claimed& c) {
    tInPart = true;
    try {
      (*job_)(c.part, c.parts);
    } catch (...) {
      errors_[c.part] = std::current_exception();
    }
    tInPart = false;
    if (done_.fetch_add(1, std::memory_order_seq_cst) + 1 == uint32_t(c.parts) &&
        waiting_.load(std::memory_order_seq_cst))
      WakeAll(done_);
  }

  void Loop(int index) {
    uint32_t inEnvironmentOf = 0;  // the call whose environment this thread has
    for (;;) {
      const uint32_t signal = wake_.load(std::memory_order_acquire);
      Claimed claimed;
      while (Claim(claimed, index)) {
        if (claimed.call != inEnvironmentOf) {
          fesetenv(&env_);
          inEnvironmentOf = claimed.call;
        }
        RunPart(claimed);
      }
      if (SpinUntil([&] { return wake_.load(std::memory_order_acquire) != signal; },
                    yield_.load(std::memory_order_relaxed)))
        continue;
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      while (wake_.load(std::memory_order_seq_cst) == signal) SleepWhile(wake_, signal);
      sleepers_.fetch_sub(1, std::memory_order_relaxed);
    }
  }

  std::mutex busy_;
  // The call in progress: written by its caller before it is published in
  // claim_, read by the threads that take its parts.
  const std::function<void(int, int)>* job_ = nullptr;
  fenv_t env_;
  std::exception_ptr errors_[kMaxParts];
  uint32_t calls_ = 0;
  std::atomic<uint64_t> claim_{0};
  // Parts finished; the caller sleeps on it while waiting_.
  std::atomic<uint32_t> done_{0};
  std::atomic<bool> waiting_{false};
  // Counts the calls published; the workers with nothing to do sleep on it.
  std::atomic<uint32_t> wake_{0};
  std::atomic<int> sleepers_{0};
  // Whether the threads of the last call outnumber the processors.
  std::atomic<bool> yield_{false};
  int started_ = 0;  // changed under busy_
};

}  // namespace

int DrawThreads() { return Threads().load(); }

void SetDrawThreads(int count) { Threads().store(std::clamp(count, 1, kMaxDrawThreads)); }

void DrawAloneOnThisThread() { tAlone = true; }

void RunParts(const std::function<void(int part, int parts)>& job) {
  const int threads = tAlone ? 1 : DrawThreads();
  if (threads < 2 || tInPart) {
    job(0, 1);
    return;
  }
  Pool& pool = Pool::Instance();
  std::unique_lock<std::mutex> busy(pool.Busy(), std::try_to_lock);
  if (!busy.owns_lock()) {
    job(0, 1);
    return;
  }
  const int helpers = std::min(threads - 1, pool.Ensure(threads - 1));
  if (helpers < 1) {
    job(0, 1);
    return;
  }
  if (const std::exception_ptr error = pool.Run(job, (helpers + 1) * kPartsPerThread, helpers))
    std::rethrow_exception(error);
}

}  // namespace shadix
