// The output file: whole or nothing whatever happens while it is written,
// permissions, owner and symbolic links kept, every legal name usable.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/FifoReader.h"
#include "support/UnixSocket.h"
#include "render/ImageFiles.h"
#include "render/OutputFile.h"
#include "raster/Urgbhsx.h"
#include "render/RunRender.h"

using namespace render_test;

namespace {

void Put(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << bytes;
  chmod(path.c_str(), mode);
}

struct stat Stat(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

std::string LinkTarget(const std::string& path) {
  char buf[PATH_MAX];
  const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  return n < 0 ? std::string() : std::string(buf, size_t(n));
}

// The picture every case writes, as the library encodes it.
const std::vector<std::string> kScene = {"--size", "9x7", "Ver@3,2"};

std::string ScenePng() {
  TBitmap b;
  b.SetSize(9, 7);
  for (int y = 0; y < 7; ++y) std::memset(b.ScanLine(y), 0xFF, 27);
  DrawVerGradient(Point(3, 2), &b, clBlack, clWhite, nullptr);
  return EncodePng(b);
}

struct OutputCase {
  const char* what;
  std::function<bool(const ScratchDir&)> setup;  // false: cannot be set up here
  std::string output;                            // in the scratch folder
  RunOptions options;
  int code;
  std::function<void(const ScratchDir&, const std::string& png)> check;
};

RunOptions Unprivileged() {
  RunOptions o;
  o.unprivileged = true;
  return o;
}

RunOptions FileLimit(rlim_t bytes) {
  RunOptions o;
  o.fileSize = bytes;
  return o;
}

const std::string kLongName = std::string(251, 'a') + ".png";  // NAME_MAX bytes

TEST(OutputFile, KeepsModesOwnersLinksAndNames) {
  const bool root = geteuid() == 0;
  const bool unprivileged = CanRunUnprivileged();
  const auto noSetup = [](const ScratchDir&) { return true; };
  const OutputCase cases[] = {
      {"a new file takes the usual permissions", noSetup, "out.png", {}, 0,
       [](const ScratchDir& d, const std::string& png) {
         EXPECT_EQ(Slurp(d / "out.png"), png);
         EXPECT_EQ(Stat(d / "out.png").st_mode & 07777, 0644u);
         EXPECT_EQ(Entries(d.Path()), std::set<std::string>{"out.png"});
       }},
      {"an existing 0600 file stays 0600",
       [](const ScratchDir& d) { return Put(d / "out.png", "old", 0600), true; }, "out.png", {}, 0,
       [](const ScratchDir& d, const std::string& png) {
         EXPECT_EQ(Slurp(d / "out.png"), png);
         EXPECT_EQ(Stat(d / "out.png").st_mode & 07777, 0600u);
         EXPECT_EQ(Entries(d.Path()), std::set<std::string>{"out.png"});
       }},
      {"an existing file keeps its owner and group",
       [root](const ScratchDir& d) {
         Put(d / "out.png", "old", 0640);
         return root && chown((d / "out.png").c_str(), kNobody, kNobody) == 0;
       },
       "out.png", {}, 0,
       [](const ScratchDir& d, const std::string& png) {
         EXPECT_EQ(Slurp(d / "out.png"), png);
         const struct stat st = Stat(d / "out.png");
         EXPECT_EQ(st.st_uid, kNobody);
         EXPECT_EQ(st.st_gid, kNobody);
         EXPECT_EQ(st.st_mode & 07777, 0640u);
       }},
      {"a symbolic link is written through and stays",
       [](const ScratchDir& d) {
         mkdir((d / "sub").c_str(), 0755);
         Put(d / "sub/real.png", "old", 0600);
         return symlink("sub/real.png", (d / "link.png").c_str()) == 0;
       },
       "link.png", {}, 0,
       [](const ScratchDir& d, const std::string& png) {
         EXPECT_EQ(LinkTarget(d / "link.png"), "sub/real.png");
         EXPECT_EQ(Slurp(d / "sub/real.png"), png);
         EXPECT_EQ(Stat(d / "sub/real.png").st_mode & 07777, 0600u);
         EXPECT_EQ(Entries(d.Path()), (std::set<std::string>{"link.png", "sub"}));
         EXPECT_EQ(Entries(d / "sub"), std::set<std::string>{"real.png"});
       }},
      {"a chain of links, the last one dangling, creates its target",
       [](const ScratchDir& d) {
         return symlink("b.png", (d / "a.png").c_str()) == 0 && symlink((d / "new.png").c_str(), (d / "b.png").c_str()) == 0;
       },
       "a.png", {}, 0,
       [](const ScratchDir& d, const std::string& png) {
         EXPECT_EQ(LinkTarget(d / "a.png"), "b.png");
         EXPECT_EQ(Slurp(d / "new.png"), png);
         EXPECT_EQ(Entries(d.Path()), (std::set<std::string>{"a.png", "b.png", "new.png"}));
       }},
      {"a link to an existing file of a one-byte name",
       [](const ScratchDir& d) { return Put(d / "x", "old"), symlink("x", (d / "link.png").c_str()) == 0; },
       "link.png", {}, 0,
       [](const ScratchDir& d, const std::string& png) {
         EXPECT_EQ(Slurp(d / "x"), png);
         EXPECT_EQ(Entries(d.Path()), (std::set<std::string>{"link.png", "x"}));
       }},
      {"a name of NAME_MAX bytes", noSetup, kLongName, {}, 0,
       [](const ScratchDir& d, const std::string& png) {
         EXPECT_EQ(Slurp(d / kLongName), png);
         EXPECT_EQ(Entries(d.Path()), std::set<std::string>{kLongName});
       }},
      {"an existing file of NAME_MAX bytes",
       [](const ScratchDir& d) { return Put(d / kLongName, "old"), true; }, kLongName, {}, 0,
       [](const ScratchDir& d, const std::string& png) {
         EXPECT_EQ(Slurp(d / kLongName), png);
         EXPECT_EQ(Entries(d.Path()), std::set<std::string>{kLongName});
       }},
      {"an existing file of the shortest name",
       [](const ScratchDir& d) { return Put(d / ".png", "old"), true; }, ".png", {}, 0,
       [](const ScratchDir& d, const std::string& png) {
         EXPECT_EQ(Slurp(d / ".png"), png);
         EXPECT_EQ(Entries(d.Path()), std::set<std::string>{".png"});
       }},
      {"a file size limit is an error and leaves nothing",
       [](const ScratchDir& d) { return Put(d / "out.ppm", "old"), true; }, "out.ppm", FileLimit(100 << 10), 2,
       [](const ScratchDir& d, const std::string&) {
         EXPECT_EQ(Slurp(d / "out.ppm"), "old");
         EXPECT_EQ(Entries(d.Path()), std::set<std::string>{"out.ppm"});
       }},
      {"a folder in the way", [](const ScratchDir& d) { return mkdir((d / "out.png").c_str(), 0755) == 0; },
       "out.png", {}, 2,
       [](const ScratchDir& d, const std::string&) {
         EXPECT_EQ(Entries(d.Path()), std::set<std::string>{"out.png"});
         EXPECT_TRUE(Entries(d / "out.png").empty());
       }},
      {"a loop of links",
       [](const ScratchDir& d) {
         return symlink("y.png", (d / "x.png").c_str()) == 0 && symlink("x.png", (d / "y.png").c_str()) == 0;
       },
       "x.png", {}, 2,
       [](const ScratchDir& d, const std::string&) {
         EXPECT_EQ(Entries(d.Path()), (std::set<std::string>{"x.png", "y.png"}));
       }},
      {"unprivileged, a folder it may not write",
       [unprivileged](const ScratchDir& d) { return Put(d / "out.png", "old", 0666), unprivileged; }, "out.png",
       Unprivileged(), 2,
       [](const ScratchDir& d, const std::string&) {
         EXPECT_EQ(Slurp(d / "out.png"), "old");
         EXPECT_EQ(Entries(d.Path()), std::set<std::string>{"out.png"});
       }},
      {"unprivileged, its own 0600 file in its own folder",
       [unprivileged, root](const ScratchDir& d) {
         Put(d / "out.png", "old", 0600);
         return unprivileged && (!root || (chown(d.Path().c_str(), kNobody, kNobody) == 0 &&
                                           chown((d / "out.png").c_str(), kNobody, kNobody) == 0));
       },
       "out.png", Unprivileged(), 0,
       [](const ScratchDir& d, const std::string& png) {
         EXPECT_EQ(Slurp(d / "out.png"), png);
         EXPECT_EQ(Stat(d / "out.png").st_mode & 07777, 0600u);
         EXPECT_EQ(Entries(d.Path()), std::set<std::string>{"out.png"});
       }},
      {"unprivileged, another owner's set-user-ID file in its own folder: the bit goes",
       [unprivileged, root](const ScratchDir& d) {
         Put(d / "out.png", "old", 04755);
         return unprivileged && root && chown(d.Path().c_str(), kNobody, kNobody) == 0;
       },
       "out.png", Unprivileged(), 0,
       [](const ScratchDir& d, const std::string& png) {
         EXPECT_EQ(Slurp(d / "out.png"), png);
         const struct stat st = Stat(d / "out.png");
         EXPECT_EQ(st.st_uid, kNobody);
         EXPECT_EQ(st.st_mode & 07777, 0755u);
       }},
  };
  const std::string png = ScenePng();
  for (const auto& c : cases) {
    ScratchDir dir("out");
    if (!c.setup(dir)) {
      std::printf("skipped here (needs root and setpriv): %s\n", c.what);
      continue;
    }
    std::vector<std::string> args = kScene;
    if (c.output == "out.ppm") args = {"--size", "400x300", "Ver@3,2"};
    args.insert(args.end(), {"--output", dir / c.output});
    const Result r = RunRender(args, c.options);
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
    EXPECT_EQ(LineCount(r.err), c.code == 0 ? 0u : 1u) << c.what << ": " << r.err;
    c.check(dir, png);
  }
}

// A child that ends by SIGQUIT, SIGABRT or SIGXCPU leaves no core file.
void NoCoreFile() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

// Whether the program has an unnamed file open in the folder.
bool HasUnnamedFileIn(pid_t pid, const std::string& dir) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const std::string& fd : Entries(fds))
    if (LinkTarget(fds + "/" + fd).rfind(dir + "/#", 0) == 0) return true;
  return false;
}

// SIGTERM, SIGINT and even SIGKILL while the file is written leave the old
// file and nothing else: the new one has no name until it is whole.
TEST(OutputFile, SignalsWhileWritingLeaveNothingBehind) {
  for (const int sig : {SIGTERM, SIGINT, SIGKILL}) {
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
      ScratchDir dir("signal");
      Put(dir / "out.ppm", "old");
      int errFd = open("/dev/null", O_WRONLY);
      const pid_t pid = Start({"--size", "4096x4096", "Ver@1,1", "--output", dir / "out.ppm"}, {}, errFd, errFd, -1);
      close(errFd);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      int status = 0;
      while (std::chrono::steady_clock::now() < until) {
        if (HasUnnamedFileIn(pid, dir.Path())) {
          kill(pid, sig);
          caught = true;
          break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) break;  // done before it was seen
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      if (!caught) continue;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
      EXPECT_EQ(Slurp(dir / "out.ppm"), "old") << sig;
      EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"out.ppm"}) << sig;
    }
    EXPECT_TRUE(caught) << "the program was never seen writing (signal " << sig << ")";
  }
}

// Where unnamed files are not supported, the new file has a hidden name of
// the same length, which the catchable ending signals and a file size limit
// remove; committed, it replaces the old file with its mode.
TEST(OutputFile, NamedTemporaryIsRemovedOnSignalsAndLimits) {
  // Sent from outside (kill, timeout -s, a timer), or, for SIGXFSZ, raised
  // by a write beyond the file size limit.
  for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM,
                        SIGPROF, SIGABRT, SIGRTMIN, SIGRTMAX}) {
    ScratchDir dir("named");
    Put(dir / kLongName, "old", 0600);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      NoCoreFile();
      try {
        if (sig == SIGXFSZ) {
          const rlimit limit{1000, 1000};
          setrlimit(RLIMIT_FSIZE, &limit);
        }
        OutputFile file(dir / kLongName, true);
        file.Write(std::string(sig == SIGXFSZ ? 100000 : 10, 'x').data(), sig == SIGXFSZ ? 100000 : 10);
        if (sig != SIGXFSZ) {
          // Tell the parent the file is being written, then wait for its
          // signal there: a child that went on would commit before it came.
          const char one = 1;
          if (write(ready[1], &one, 1) != 1) _exit(5);
          for (;;) pause();
        }
        file.Commit();  // fails on the size limit
        _exit(0);
      } catch (const shadix::FileError& e) {
        _exit(std::strstr(e.what(), "File too large") ? 3 : 4);
      }
    }
    close(ready[1]);
    int status = 0;
    if (sig != SIGXFSZ) {
      // The child has written and waits, its file not yet committed.
      char one = 0;
      ASSERT_EQ(read(ready[0], &one, 1), 1);
      EXPECT_EQ(Entries(dir.Path()).size(), 2u);
      for (const std::string& name : Entries(dir.Path()))
        EXPECT_EQ(name.size(), kLongName.size()) << name;
      kill(pid, sig);
    }
    waitpid(pid, &status, 0);
    close(ready[0]);
    if (sig == SIGXFSZ)
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    else if (WIFEXITED(status))
      ADD_FAILURE() << "the child ended before the signal, status " << WEXITSTATUS(status);
    else
      EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(Slurp(dir / kLongName), "old") << sig;
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{kLongName}) << sig;
  }

  ScratchDir dir("named");
  Put(dir / "out.png", "old", 0600);
  {
    OutputFile file(dir / "out.png", true);
    EXPECT_EQ(file.UsedMethod(), OutputFile::Method::Named);
    file.Write("new", 3);
    file.Commit();
  }
  EXPECT_EQ(Slurp(dir / "out.png"), "new");
  EXPECT_EQ(Stat(dir / "out.png").st_mode & 07777, 0600u);
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"out.png"});
  { OutputFile abandoned(dir / "out.png", true); }
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"out.png"});
}

// On Linux the new file has no name at all until it is committed.
TEST(OutputFile, UnnamedWhileWritten) {
  ScratchDir dir("unnamed");
  OutputFile file(dir / "out.png");
  ASSERT_EQ(file.UsedMethod(), OutputFile::Method::Unnamed);
  file.Write(std::string(300000, 'x').data(), 300000);
  EXPECT_TRUE(Entries(dir.Path()).empty());
  file.Commit();
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"out.png"});
  EXPECT_EQ(Slurp(dir / "out.png").size(), 300000u);
}

// The kernel's own ending signals, raised while the named temporary is
// being written: a CPU limit, a real-time, a virtual and a profiling timer.
TEST(OutputFile, NamedTemporaryIsRemovedOnLimitsAndTimers) {
  struct KernelSignal {
    int sig;
    std::function<void()> arm;  // in the child, before it spins
  };
  const auto timer = [](int which) {
    return [which] {
      const itimerval t{{0, 0}, {0, 100000}};
      setitimer(which, &t, nullptr);
    };
  };
  const KernelSignal cases[] = {
      {SIGXCPU,
       [] {
         const rlimit cpu{1, 30};  // seconds of CPU time
         setrlimit(RLIMIT_CPU, &cpu);
       }},
      {SIGALRM, timer(ITIMER_REAL)},
      {SIGVTALRM, timer(ITIMER_VIRTUAL)},
      {SIGPROF, timer(ITIMER_PROF)},
  };
  for (const KernelSignal& c : cases) {
    ScratchDir dir("limit");
    Put(dir / "out.png", "old", 0600);
    const pid_t pid = fork();
    if (pid == 0) {
      NoCoreFile();
      try {
        OutputFile file(dir / "out.png", true);
        file.Write("new", 3);
        c.arm();
        for (volatile unsigned spin = 0;; spin = spin + 1) {
        }
      } catch (...) {
        _exit(4);
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << c.sig << ", status " << status;
    EXPECT_EQ(Slurp(dir / "out.png"), "old") << c.sig;
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"out.png"}) << c.sig;
  }
}

// The writing thread holds the ending signals back while a hidden name is
// made and recorded, but the program has other threads (drawing threads,
// Qt's), and a signal sent to the process may go to any of them.  A child
// makes and removes named temporaries without end while one of its other
// threads takes the signal, at a different moment each time; no hidden
// name may stay behind.
TEST(OutputFile, SignalsToAnotherThreadLeaveNoHiddenName) {
  std::mt19937 random(12345);
  int left = 0;
  for (int round = 0; round < 300; ++round) {
    ScratchDir dir("thread");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      std::thread other([&] {
        const pid_t tid = pid_t(syscall(SYS_gettid));
        if (write(ready[1], &tid, sizeof tid) != sizeof tid) _exit(5);
        for (;;) pause();
      });
      try {
        for (;;) OutputFile file(dir / "out.png", true);
      } catch (...) {
        _exit(4);
      }
    }
    close(ready[1]);
    pid_t tid = 0;
    ASSERT_EQ(read(ready[0], &tid, sizeof tid), ssize_t(sizeof tid));
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    const int sig = round % 2 ? SIGTERM : SIGINT;
    syscall(SYS_tgkill, pid, tid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    const std::set<std::string> entries = Entries(dir.Path());
    if (!entries.empty()) ++left;
    EXPECT_TRUE(entries.empty()) << "round " << round << ": " << *entries.begin();
  }
  EXPECT_EQ(left, 0);
}

using testsupport::FifoReader;

bool MakeNode(const std::string& path, mode_t type, unsigned major, unsigned minor) {
  return mknod(path.c_str(), type | 0644, makedev(major, minor)) == 0;
}

using testsupport::MakeSocket;

mode_t TypeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// Only a regular file is replaced: a device (a private copy of /dev/null)
// and a FIFO, named or reached through a symbolic link, are written into
// where they are; a socket and a disk are refused in one line.  Every one
// stays what it was.
TEST(OutputFile, SpecialFilesAreWrittenInPlaceOrRefused) {
  enum Reader { None, Reads, ClosesAtOnce };
  struct SpecialCase {
    const char* what;
    std::function<bool(const ScratchDir&)> setup;  // false: needs root
    std::string output;
    Reader reader;
    int code;
    const char* error;  // part of the one line
    std::string node;   // what must stay of its type
    mode_t type;
  };
  const auto fifo = [](const ScratchDir& d) { return mkfifo((d / "pipe.png").c_str(), 0644) == 0; };
  const SpecialCase cases[] = {
      {"a FIFO a program reads from", fifo, "pipe.png", Reads, 0, "", "pipe.png", S_IFIFO},
      {"a link to a FIFO",
       [&](const ScratchDir& d) { return fifo(d) && symlink("pipe.png", (d / "l.png").c_str()) == 0; }, "l.png", Reads,
       0, "", "pipe.png", S_IFIFO},
      // More than a pipe holds.
      {"a FIFO whose reader goes away", [](const ScratchDir& d) { return mkfifo((d / "pipe.ppm").c_str(), 0644) == 0; },
       "pipe.ppm", ClosesAtOnce, 2, "Broken pipe", "pipe.ppm", S_IFIFO},
      {"a private copy of /dev/null", [](const ScratchDir& d) { return MakeNode(d / "null.png", S_IFCHR, 1, 3); },
       "null.png", None, 0, "", "null.png", S_IFCHR},
      {"a link to a private copy of /dev/null",
       [](const ScratchDir& d) {
         return MakeNode(d / "null", S_IFCHR, 1, 3) && symlink("null", (d / "link.png").c_str()) == 0;
       },
       "link.png", None, 0, "", "null", S_IFCHR},
      {"a socket", [](const ScratchDir& d) { return MakeSocket(d / "sock.png"); }, "sock.png", None, 2,
       "it is a socket", "sock.png", S_IFSOCK},
      {"a block device", [](const ScratchDir& d) { return MakeNode(d / "disk.png", S_IFBLK, 7, 200); }, "disk.png",
       None, 2, "it is a block device", "disk.png", S_IFBLK},
  };
  const std::string png = ScenePng();
  for (const SpecialCase& c : cases) {
    ScratchDir dir("special");
    if (!c.setup(dir)) {
      std::printf("skipped here (needs root): %s\n", c.what);
      continue;
    }
    const std::string output = dir / c.output;
    const std::set<std::string> before = Entries(dir.Path());
    std::optional<FifoReader> reader;
    if (c.reader != None) reader.emplace(dir / c.node, c.reader == ClosesAtOnce);
    std::vector<std::string> args = kScene;
    if (c.reader == ClosesAtOnce) args = {"--size", "400x300", "Ver@3,2"};
    args.insert(args.end(), {"--output", output});
    const Result r = RunRender(args);
    const std::string read = reader ? reader->Join() : std::string();
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
    EXPECT_EQ(LineCount(r.err), c.code == 0 ? 0u : 1u) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.what << ": " << r.err;
    if (c.reader == Reads) {
      EXPECT_EQ(read, png) << c.what;
    }
    EXPECT_EQ(TypeOf(dir / c.node), c.type) << c.what;
    EXPECT_EQ(Entries(dir.Path()), before) << c.what;
  }
}

// A FIFO with no reader yet: the renderer waits for one, as a shell's
// redirection would, and nothing is replaced meanwhile.
TEST(OutputFile, AFifoIsWaitedForUntilAProgramReads) {
  ScratchDir dir("fifo");
  ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0644), 0);
  std::vector<std::string> args = kScene;
  args.insert(args.end(), {"--output", dir / "pipe.png"});
  const int devNull = open("/dev/null", O_WRONLY);
  const pid_t pid = Start(args, {}, devNull, devNull, -1);
  close(devNull);
  // Most likely waiting by now; a renderer that refused the FIFO would have
  // ended.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  FifoReader reader(dir / "pipe.png");
  EXPECT_EQ(reader.Join(), ScenePng());
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(TypeOf(dir / "pipe.png"), mode_t(S_IFIFO));
}

}  // namespace
