// The processors the drawing threads count on: the affinity mask (as
// `taskset` sets it), the cgroup v2 CPU quota (cpu.max of the process's
// cgroup and those above it) and SHADIX_THREADS, each on its own, and the
// default of a fresh program under a mask and the setting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "base/ProcessorCount.h"

using namespace shadix;

namespace {

TEST(CpuMax, CountsWholeProcessorsRoundedUp) {
  struct Case {
    const char* text;
    int processors;
  };
  for (const Case c : {Case{"max 100000\n", 0}, Case{"max", 0}, Case{"100000 100000\n", 1}, Case{"50000 100000\n", 1},
                       Case{"150000 100000\n", 2}, Case{"200000 100000", 2}, Case{"200001 100000", 3},
                       Case{"250000 50000\n", 5}, Case{"100000", 1}, Case{"", 0}, Case{"-1 100000", 0},
                       Case{"0 100000", 0}, Case{"100000 0", 0}, Case{"1.5 1", 0}, Case{"100000 100000 7", 0},
                       Case{"lots", 0}})
    EXPECT_EQ(CpuMaxProcessors(c.text), c.processors) << c.text;
}

const char kHybridMounts[] =
    "25 30 0:23 / /sys rw,nosuid shared:7 - sysfs sysfs rw\n"
    "35 25 0:30 / /sys/fs/cgroup/cpu rw,nosuid shared:10 - cgroup cgroup rw,cpu\n"
    "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime shared:11 - cgroup2 cgroup2 rw\n";

TEST(CgroupFolder, FindsTheProcessesCgroupUnderTheMount) {
  struct Case {
    std::string mounts, cgroup, folder, mount;
  };
  const Case cases[] = {
      // The whole hierarchy mounted at the usual place.
      {"30 1 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n", "0::/user.slice/app.scope\n",
       "/sys/fs/cgroup/user.slice/app.scope", "/sys/fs/cgroup"},
      // Beside version 1 hierarchies; the root cgroup is the mount itself.
      {kHybridMounts, "4:memory:/x\n1:cpu:/\n0::/\n", "/sys/fs/cgroup/unified", "/sys/fs/cgroup/unified"},
      {kHybridMounts, "0::/a/b/\n", "/sys/fs/cgroup/unified/a/b", "/sys/fs/cgroup/unified"},
      // A container that sees only its own part of the hierarchy.
      {"50 40 0:26 /docker/c1 /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n", "0::/docker/c1/inner\n",
       "/sys/fs/cgroup/inner", "/sys/fs/cgroup"},
      {"50 40 0:26 /docker/c1 /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n", "0::/docker/c10\n", "", ""},
      // A blank in the mount point is written \040.
      {"50 40 0:26 / /mnt/cg\\040v2 rw - cgroup2 none rw\n", "0::/s\n", "/mnt/cg v2/s", "/mnt/cg v2"},
      // No version 2 hierarchy, or no line for it.
      {"35 25 0:30 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n", "0::/a\n", "", ""},
      {kHybridMounts, "1:cpu:/a\n", "", ""},
  };
  for (const Case& c : cases) {
    std::string mount;
    EXPECT_EQ(CgroupFolder(c.mounts, c.cgroup, &mount), c.folder) << c.cgroup;
    EXPECT_EQ(mount, c.mount) << c.cgroup;
  }
}

class CgroupTree : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/shadix-cgroup-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    ASSERT_EQ(mkdir((root_ + "/a").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root_ + "/a/b").c_str(), 0700), 0);
  }
  void TearDown() override {
    for (const char* f : {"/a/b/cpu.max", "/a/cpu.max", "/cpu.max"}) unlink((root_ + f).c_str());
    rmdir((root_ + "/a/b").c_str());
    rmdir((root_ + "/a").c_str());
    rmdir(root_.c_str());
  }
  void Write(const std::string& file, const std::string& text) { std::ofstream(root_ + file) << text; }
  std::string root_;
};

// The smallest limit on the way up counts, the mount's own included.
TEST_F(CgroupTree, TheSmallestQuotaOnTheWayUpCounts) {
  EXPECT_EQ(CgroupQuotaProcessors(root_ + "/a/b", root_), 0);
  Write("/a/b/cpu.max", "max 100000\n");
  EXPECT_EQ(CgroupQuotaProcessors(root_ + "/a/b", root_), 0);
  Write("/a/cpu.max", "300000 100000\n");
  EXPECT_EQ(CgroupQuotaProcessors(root_ + "/a/b", root_), 3);
  Write("/a/b/cpu.max", "150000 100000\n");
  EXPECT_EQ(CgroupQuotaProcessors(root_ + "/a/b", root_), 2);
  Write("/cpu.max", "100000 100000\n");
  EXPECT_EQ(CgroupQuotaProcessors(root_ + "/a/b", root_), 1);
  // Nothing above the mount is read.
  EXPECT_EQ(CgroupQuotaProcessors(root_ + "/a/b", root_ + "/a"), 2);
  EXPECT_EQ(CgroupQuotaProcessors("", root_), 0);
}

std::vector<int> AllowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  return cpus;
}

// Restricts this thread to the first count processors it may use, as
// taskset does to a program, until destroyed.
class Affinity {
 public:
  explicit Affinity(int count) {
    CPU_ZERO(&saved_);
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t set;
    CPU_ZERO(&set);
    const std::vector<int> cpus = AllowedProcessors();
    for (int k = 0; k < count && k < int(cpus.size()); ++k) CPU_SET(cpus[size_t(k)], &set);
    sched_setaffinity(0, sizeof set, &set);
  }
  ~Affinity() { sched_setaffinity(0, sizeof saved_, &saved_); }

 private:
  cpu_set_t saved_;
};

TEST(Processors, AnAffinityMaskLimitsTheCount) {
  if (AllowedProcessors().size() < 3) GTEST_SKIP() << "needs 3 processors";
  for (const int count : {1, 2}) {
    const Affinity affinity(count);
    EXPECT_EQ(AffinityProcessors(), count);
    EXPECT_LE(UsableProcessors(), count);
    EXPECT_GE(UsableProcessors(), 1);
  }
  EXPECT_EQ(AffinityProcessors(), int(AllowedProcessors().size()));
}

struct Probe {
  int status;
  std::string out, err;
};

// The drawing thread count a fresh program starts with, on the first
// processors processors this one may use, with SHADIX_THREADS as given
// (null: unset).
Probe ProbeThreads(int processors, const char* setting) {
  char outName[] = "/tmp/shadix-probe-out-XXXXXX", errName[] = "/tmp/shadix-probe-err-XXXXXX";
  const int out = mkstemp(outName), err = mkstemp(errName);
  // Everything the child needs is made here: between fork and exec it
  // only makes system calls.
  cpu_set_t set;
  CPU_ZERO(&set);
  const std::vector<int> cpus = AllowedProcessors();
  for (int k = 0; k < processors && k < int(cpus.size()); ++k) CPU_SET(cpus[size_t(k)], &set);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("SHADIX_THREADS=", 0) != 0) environment.push_back(*e);
  if (setting) environment.push_back(std::string("SHADIX_THREADS=") + setting);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(SHADIX_THREAD_PROBE), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    sched_setaffinity(0, sizeof set, &set);
    dup2(out, 1);
    dup2(err, 2);
    execve(SHADIX_THREAD_PROBE, argv, envp.data());
    _exit(127);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  auto slurp = [](const char* name) {
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  Probe p{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(outName), slurp(errName)};
  close(out);
  close(err);
  unlink(outName);
  unlink(errName);
  return p;
}

TEST(Processors, AFreshProgramDrawsOnTheProcessorsItMayUseOrAsTheSettingSays) {
  if (AllowedProcessors().size() < 3) GTEST_SKIP() << "needs 3 processors";
  struct Case {
    int processors;
    const char* setting;
    const char* threads;  // null: the processors counted
    bool complaint;
  };
  // A CPU quota on the machine that runs the tests lowers the count too.
  const int quota = UsableProcessors();
  auto counted = [&](int processors) { return std::to_string(std::min(processors, quota)); };
  for (const Case c : {Case{1, nullptr, nullptr, false}, Case{2, nullptr, nullptr, false}, Case{2, "", nullptr, false},
                       Case{2, "5", "5", false}, Case{3, "1", "1", false}, Case{2, "many", nullptr, true},
                       Case{1, "0", nullptr, true}}) {
    const Probe p = ProbeThreads(c.processors, c.setting);
    const std::string what = std::to_string(c.processors) + " processors, " + (c.setting ? c.setting : "unset");
    const std::string threads = c.threads ? c.threads : counted(c.processors);
    EXPECT_EQ(p.status, 0) << what;
    EXPECT_EQ(p.out, threads + "\n") << what;
    if (c.complaint)
      EXPECT_EQ(p.err, std::string("shadix: SHADIX_THREADS=") + c.setting +
                           " is not a whole number of threads (1 or more); using " + threads + "\n")
          << what;
    else
      EXPECT_EQ(p.err, "") << what;
  }
}

}  // namespace
