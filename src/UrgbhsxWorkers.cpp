#include "UrgbhsxWorkers.h"

#include <fenv.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace urgbhsx {
namespace {

std::atomic<int> gThreads{std::thread::hardware_concurrency() >= 2 ? 2 : 1};

// One persistent thread that runs one job at a time.
class Worker {
 public:
  static Worker* Instance() {
    static Worker* worker = [] {
      try {
        return new Worker;  // lives for the whole program (see ~Worker)
      } catch (const std::system_error&) {
        return static_cast<Worker*>(nullptr);  // no thread to be had: run alone
      }
    }();
    return worker;
  }

  // Taken by a call for as long as it uses the worker.
  std::mutex& Busy() { return busy_; }

  void Start(const std::function<void()>* job) {
    std::lock_guard<std::mutex> lock(mutex_);
    fegetenv(&env_);
    job_ = job;
    done_ = false;
    error_ = nullptr;
    wake_.notify_one();
  }

  // Waits for the job; returns its exception, if any.
  std::exception_ptr Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
    return error_;
  }

 private:
  Worker() : thread_([this] { Loop(); }) {
    // Left running at exit: the process ends it, and no job runs then.
    thread_.detach();
  }

  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return job_ != nullptr; });
      const std::function<void()>* job = job_;
      fesetenv(&env_);
      lock.unlock();
      std::exception_ptr error;
      try {
        (*job)();
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      job_ = nullptr;
      error_ = error;
      done_ = true;
      finished_.notify_one();
    }
  }

  std::mutex busy_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  const std::function<void()>* job_ = nullptr;
  bool done_ = true;
  std::exception_ptr error_;
  fenv_t env_;
  std::thread thread_;
};

}  // namespace

int DrawThreads() { return gThreads.load(); }

void SetDrawThreads(int count) { gThreads.store(count < 2 ? 1 : 2); }

void RunParts(const std::function<void(int part, int parts)>& job) {
  Worker* worker = DrawThreads() >= 2 ? Worker::Instance() : nullptr;
  std::unique_lock<std::mutex> busy;
  if (worker) busy = std::unique_lock<std::mutex>(worker->Busy(), std::try_to_lock);
  if (!worker || !busy.owns_lock()) {
    job(0, 1);
    return;
  }
  const std::function<void()> second = [&job] { job(1, 2); };
  worker->Start(&second);
  std::exception_ptr mine;
  try {
    job(0, 2);
  } catch (...) {
    mine = std::current_exception();
  }
  const std::exception_ptr theirs = worker->Finish();
  if (mine) std::rethrow_exception(mine);
  if (theirs) std::rethrow_exception(theirs);
}

}  // namespace urgbhsx
