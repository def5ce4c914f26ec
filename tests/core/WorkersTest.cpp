// The drawing threads: every part of a call runs once, whoever runs it; a
// call finishes on the calling thread alone when every worker is stopped
// (descheduled, as on a busy machine), and with a part that waits for
// another; errors and the floating-point environment reach the caller and
// the workers as they should.
#include <dirent.h>
#include <fenv.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/Workers.h"

using namespace shadix;

namespace {

// Holds the drawing thread count for a test and restores it after.
class ThreadCount {
 public:
  explicit ThreadCount(int count) : saved_(DrawThreads()) { SetDrawThreads(count); }
  ~ThreadCount() { SetDrawThreads(saved_); }

 private:
  int saved_;
};

// What a call's parts did: how often each part ran, on which threads.
struct Record {
  std::atomic<int> runs[kMaxParts] = {};
  std::atomic<int> parts{0}, wrongParts{0};
  std::mutex mutex;
  std::set<std::thread::id> threads;

  void Note(int part, int parts) {
    if (part < 0 || part >= parts || parts > kMaxParts) {
      ++wrongParts;
      return;
    }
    ++runs[part];
    this->parts = parts;
    std::lock_guard<std::mutex> lock(mutex);
    threads.insert(std::this_thread::get_id());
  }
  // Every part 0 .. parts - 1 ran exactly once.
  ::testing::AssertionResult EachOnce() const {
    if (wrongParts) return ::testing::AssertionFailure() << wrongParts << " parts out of range";
    for (int p = 0; p < kMaxParts; ++p)
      if (runs[p] != (p < parts ? 1 : 0)) return ::testing::AssertionFailure() << "part " << p << " ran " << runs[p];
    return ::testing::AssertionSuccess();
  }
};

TEST(Workers, EveryPartRunsOnceForEveryThreadCount) {
  for (const int threads : {1, 2, 3, 5, 8}) {
    const ThreadCount count(threads);
    for (int call = 0; call < 300; ++call) {
      Record r;
      RunParts([&](int part, int parts) { r.Note(part, parts); });
      ASSERT_TRUE(r.EachOnce()) << threads << " threads, call " << call;
      ASSERT_EQ(r.parts, threads == 1 ? 1 : threads * kPartsPerThread) << threads << " threads";
      ASSERT_LE(r.threads.size(), size_t(threads)) << threads << " threads";
    }
  }
}

// A call made from inside a part runs on that part's thread alone.
TEST(Workers, ACallInsideAPartRunsOnItsThread) {
  const ThreadCount count(4);
  std::atomic<int> innerParts{0}, innerCalls{0}, elsewhere{0};
  RunParts([&](int, int) {
    const std::thread::id self = std::this_thread::get_id();
    RunParts([&](int, int parts) {
      innerParts += parts;
      ++innerCalls;
      if (std::this_thread::get_id() != self) ++elsewhere;
    });
  });
  EXPECT_EQ(innerCalls, 4 * kPartsPerThread);
  EXPECT_EQ(innerParts, innerCalls.load());
  EXPECT_EQ(elsewhere, 0);
}

TEST(Workers, AnExceptionComesBackAfterEveryPartHasRun) {
  const ThreadCount count(4);
  Record r;
  EXPECT_THROW(RunParts([&](int part, int parts) {
                 r.Note(part, parts);
                 if (part == 3 || part == 9) throw std::runtime_error(std::to_string(part));
               }),
               std::runtime_error);
  EXPECT_TRUE(r.EachOnce());
  std::string thrown;
  try {
    RunParts([&](int part, int) {
      if (part == 3 || part == 9) throw std::runtime_error(std::to_string(part));
    });
  } catch (const std::runtime_error& e) {
    thrown = e.what();
  }
  EXPECT_EQ(thrown, "3");  // the lowest part's
}

TEST(Workers, EveryPartRunsInTheCallersRoundingMode) {
  const ThreadCount count(4);
  const int saved = fegetround();
  for (const int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO, FE_TONEAREST}) {
    fesetround(mode);
    std::atomic<int> other{0};
    for (int call = 0; call < 50; ++call)
      RunParts([&](int, int) {
        if (fegetround() != mode) ++other;
      });
    fesetround(saved);
    EXPECT_EQ(other, 0) << mode;
  }
}

// More parts than threads, and the part that starts first waits until some
// other part has finished: the other threads take the rest meanwhile.
TEST(Workers, APartThatWaitsForAnotherDoesNotHoldTheCallUp) {
  for (const int threads : {2, 3}) {
    const ThreadCount count(threads);
    for (int call = 0; call < 100; ++call) {
      std::atomic<bool> first{true};
      std::atomic<int> finished{0};
      Record r;
      RunParts([&](int part, int parts) {
        if (first.exchange(false))
          while (finished == 0) std::this_thread::yield();
        r.Note(part, parts);
        ++finished;
      });
      ASSERT_TRUE(r.EachOnce()) << threads << " threads, call " << call;
    }
  }
}

// Stops every other thread of the process inside a signal handler until
// it is destroyed: what a busy machine does to a worker it deschedules,
// for as long as the test needs.
class OtherThreadsStopped {
 public:
  OtherThreadsStopped() {
    EXPECT_EQ(pipe(fds_), 0);
    gRead = fds_[0];
    struct sigaction hold = {};
    hold.sa_handler = Hold;
    sigemptyset(&hold.sa_mask);
    sigaction(SIGUSR2, &hold, &saved_);
    const pid_t self = pid_t(syscall(SYS_gettid));
    DIR* tasks = opendir("/proc/self/task");
    EXPECT_NE(tasks, nullptr);
    while (dirent* e = tasks ? readdir(tasks) : nullptr) {
      const pid_t tid = pid_t(std::atoi(e->d_name));
      if (tid > 0 && tid != self && syscall(SYS_tgkill, getpid(), tid, SIGUSR2) == 0) ++stopped_;
    }
    if (tasks) closedir(tasks);
    while (gHeld < stopped_) std::this_thread::yield();
  }
  ~OtherThreadsStopped() {
    for (int k = 0; k < stopped_; ++k) EXPECT_EQ(write(fds_[1], "x", 1), 1);
    while (gReleased < stopped_) std::this_thread::yield();
    sigaction(SIGUSR2, &saved_, nullptr);
    close(fds_[0]);
    close(fds_[1]);
    gHeld = gReleased = 0;
  }
  int Count() const { return stopped_; }

 private:
  static void Hold(int) {
    const int saved = errno;
    ++gHeld;
    char c;
    while (read(gRead, &c, 1) < 0 && errno == EINTR) {
    }
    ++gReleased;
    errno = saved;
  }
  static inline std::atomic<int> gHeld{0}, gReleased{0};
  static inline int gRead = -1;
  int fds_[2] = {-1, -1};
  int stopped_ = 0;
  struct sigaction saved_ = {};
};

TEST(Workers, ACallFinishesOnTheCallerWhileEveryWorkerIsStopped) {
  const ThreadCount count(4);
  // The workers are started, then stopped wherever they are.
  RunParts([](int, int) {});
  const OtherThreadsStopped stopped;
  ASSERT_GE(stopped.Count(), 3);
  for (int call = 0; call < 20; ++call) {
    Record r;
    RunParts([&](int part, int parts) { r.Note(part, parts); });
    ASSERT_TRUE(r.EachOnce()) << "call " << call;
    EXPECT_EQ(r.parts, 4 * kPartsPerThread);
    ASSERT_EQ(r.threads, std::set<std::thread::id>{std::this_thread::get_id()});
  }
}

}  // namespace

TEST(DrawThreadsSetting, TakesWholeNumbersAndNamesAnythingElse) {
  struct Case {
    const char* setting;
    int usable, threads;
    bool complaint;
  };
  const Case cases[] = {
      {nullptr, 3, 3, false},   {"", 3, 3, false},     {nullptr, 20, 8, false}, {nullptr, 0, 1, false},
      {"1", 3, 1, false},       {"5", 2, 5, false},    {"8", 2, 8, false},      {"9", 2, 8, false},
      {"99999999999999999999999", 2, 8, false},       {"0", 3, 3, true},       {"-2", 3, 3, true},
      {"-99999999999999999999999", 3, 3, true},       {"abc", 2, 2, true},     {"4x", 2, 2, true},
      {" 4", 2, 2, true},       {"+4", 2, 2, true},    {"2.5", 2, 2, true},     {"a\nb", 20, 8, true},
  };
  for (const Case& c : cases) {
    std::string complaint;
    const char* shown = c.setting ? c.setting : "(unset)";
    EXPECT_EQ(DrawThreadsFor(c.setting, c.usable, &complaint), c.threads) << shown;
    EXPECT_EQ(!complaint.empty(), c.complaint) << shown << ": " << complaint;
    if (c.complaint) {
      EXPECT_EQ(complaint.find('\n'), std::string::npos) << complaint;
      EXPECT_EQ(complaint.find("SHADIX_THREADS="), 0u + std::string("shadix: ").size()) << complaint;
      EXPECT_NE(complaint.find("using " + std::to_string(c.threads)), std::string::npos) << complaint;
    }
  }
  std::string complaint;
  DrawThreadsFor("a\nb", 2, &complaint);
  EXPECT_EQ(complaint, "shadix: SHADIX_THREADS=a\\x0Ab is not a whole number of threads (1 or more); using 2");
}
