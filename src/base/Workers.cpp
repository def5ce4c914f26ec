#include "base/Workers.h"

#include <fenv.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace shadix {
namespace {

int DefaultThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return int(std::clamp<unsigned>(cores, 1, kMaxDrawThreads));
}

std::atomic<int> gThreads{DefaultThreads()};
thread_local bool tAlone = false;

// The workers: up to kMaxDrawThreads - 1 persistent threads, started as
// the first call needs them.  One call at a time uses them; each worker runs
// one part of it.
// A fan call hands the workers several jobs in a row, and a sleeping
// thread can take a long while to wake (longest on a virtual machine): so a
// worker that has finished looks for the next job for a while before it
// sleeps, and the caller waits for the last part the same way.  Each look
// yields the core, so a machine with fewer cores than threads loses little.
template <class Ready>
void SpinUntil(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return;
    std::this_thread::yield();
  }
}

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
    while (int(started_) < count) {
      try {
        const int index = int(started_);
        std::thread([this, index] { Loop(index); }).detach();
        ++started_;
      } catch (const std::system_error&) {
        break;
      }
    }
    return int(started_);
  }

  // Runs job(part, parts) for parts 1 .. parts - 1 on the workers, part 0
  // here; returns the first exception of any part.
  std::exception_ptr Run(const std::function<void(int, int)>& job, int parts) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      fegetenv(&env_);
      job_ = &job;
      parts_ = parts;
      pending_ = parts - 1;
      errors_.assign(size_t(parts), nullptr);
      ++generation_;
    }
    wake_.notify_all();
    try {
      job(0, parts);
    } catch (...) {
      errors_[0] = std::current_exception();
    }
    SpinUntil([this] { return pending_.load(std::memory_order_acquire) == 0; });
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return pending_ == 0; });
    job_ = nullptr;
    for (const std::exception_ptr& e : errors_)
      if (e) return e;
    return nullptr;
  }

 private:
  // Worker index runs part index + 1 of every call with more parts than that.
  void Loop(int index) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A worker started during a call runs its part of that call too: the
    // call counted on it before it began.
    unsigned long seen = 0;
    for (;;) {
      if (generation_ == seen) {
        lock.unlock();
        SpinUntil([&] { return generation_.load(std::memory_order_acquire) != seen; });
        lock.lock();
      }
      wake_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      const int part = index + 1;
      if (!job_ || part >= parts_) continue;
      const std::function<void(int, int)>* job = job_;
      const int parts = parts_;
      fesetenv(&env_);
      lock.unlock();
      std::exception_ptr error;
      try {
        (*job)(part, parts);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      errors_[size_t(part)] = error;
      if (--pending_ == 0) finished_.notify_one();
    }
  }

  std::mutex busy_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  const std::function<void(int, int)>* job_ = nullptr;
  int parts_ = 0;
  // Changed under mutex_, and also read without it while spinning.
  std::atomic<int> pending_{0};
  std::atomic<unsigned long> generation_{0};
  std::vector<std::exception_ptr> errors_;
  fenv_t env_;
  std::atomic<int> started_{0};
};

}  // namespace

int DrawThreads() { return gThreads.load(); }

void SetDrawThreads(int count) { gThreads.store(std::clamp(count, 1, kMaxDrawThreads)); }

void DrawAloneOnThisThread() { tAlone = true; }

void RunParts(const std::function<void(int part, int parts)>& job) {
  const int threads = tAlone ? 1 : DrawThreads();
  if (threads < 2) {
    job(0, 1);
    return;
  }
  Pool& pool = Pool::Instance();
  std::unique_lock<std::mutex> busy(pool.Busy(), std::try_to_lock);
  if (!busy.owns_lock()) {
    job(0, 1);
    return;
  }
  const int parts = std::min(threads, pool.Ensure(threads - 1) + 1);
  if (parts < 2) {
    job(0, 1);
    return;
  }
  if (const std::exception_ptr error = pool.Run(job, parts)) std::rethrow_exception(error);
}

}  // namespace shadix
