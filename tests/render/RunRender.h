// Runs shadix-render as a program: arguments without a shell, standard
// input fed from a thread, standard output captured, closed or full, limits
// on memory and file size, and (when the tests run as root) an unprivileged
// user.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace render_test {

struct Result {
  int code;  // exit status, or -1 when ended by a signal
  std::string out, err;
};

enum class Stdout { Captured, Closed, Full };

struct RunOptions {
  // Writes the program's standard input; the pipe closes when it returns.
  std::function<void(int fd)> feed;
  Stdout out = Stdout::Captured;
  rlim_t addressSpace = RLIM_INFINITY;  // bytes; not under AddressSanitizer
  rlim_t fileSize = RLIM_INFINITY;      // bytes
  bool unprivileged = false;            // as user and group 65534
};

constexpr uid_t kNobody = 65534;

// AddressSanitizer reserves terabytes of address space: a limit on it
// cannot be applied to a sanitized program.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;  // the program stopped reading
    done += size_t(n);
  }
}

// The program's argv: through setpriv for an unprivileged run as root.
inline std::vector<std::string> CommandLine(const std::vector<std::string>& args, bool unprivileged) {
  std::vector<std::string> argv;
  if (unprivileged && geteuid() == 0)
    argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  argv.push_back(SHADIX_RENDER_EXE);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// Starts the program; the caller waits for `pid`.
inline pid_t Start(const std::vector<std::string>& args, const RunOptions& options, int outFd, int errFd,
                   int inFd) {
  const std::vector<std::string> argv = CommandLine(args, options.unprivileged);
  std::vector<char*> cargv;
  for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: only async-signal-safe calls from here to exec.
  if (inFd >= 0) dup2(inFd, 0);
  if (options.out == Stdout::Closed) {
    close(1);
  } else if (options.out == Stdout::Full) {
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, 1);
  } else {
    dup2(outFd, 1);
  }
  dup2(errFd, 2);
  umask(022);
  const rlimit as{options.addressSpace, options.addressSpace}, fs{options.fileSize, options.fileSize};
  if (!kAddressSanitizer) setrlimit(RLIMIT_AS, &as);
  setrlimit(RLIMIT_FSIZE, &fs);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  execv(cargv[0], cargv.data());
  _exit(127);
}

inline Result RunRender(const std::vector<std::string>& args, const RunOptions& options = {}) {
  signal(SIGPIPE, SIG_IGN);  // a feed into a program that stopped reading
  char outName[] = "/tmp/shadix-cli-out-XXXXXX", errName[] = "/tmp/shadix-cli-err-XXXXXX";
  const int outFd = mkstemp(outName), errFd = mkstemp(errName);
  int pipeFds[2] = {-1, -1};
  if (options.feed && pipe2(pipeFds, O_CLOEXEC) != 0) pipeFds[0] = pipeFds[1] = -1;
  const pid_t pid = Start(args, options, outFd, errFd, pipeFds[0]);
  std::thread feeder;
  if (options.feed) {
    close(pipeFds[0]);
    feeder = std::thread([&] {
      options.feed(pipeFds[1]);
      close(pipeFds[1]);
    });
  }
  int status = -1;
  waitpid(pid, &status, 0);
  if (feeder.joinable()) feeder.join();
  close(outFd);
  close(errFd);
  Result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(outName), Slurp(errName)};
  unlink(outName);
  unlink(errName);
  return r;
}

// Whether unprivileged runs work here: as root through setpriv (the program
// must be reachable by user 65534); as any other user, directly.
inline bool CanRunUnprivileged() {
  RunOptions options;
  options.unprivileged = true;
  return RunRender({"--version"}, options).code == 0;
}

// Every name in a folder, hidden ones too.
inline std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

// A fresh empty folder for one test, removed with everything in it.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag) {
    char name[128];
    std::snprintf(name, sizeof name, "/tmp/shadix-%s-XXXXXX", tag.c_str());
    FPath = mkdtemp(name);
    chmod(FPath.c_str(), 0755);
  }
  ~ScratchDir() {
    // A folder left behind in /tmp is no test's concern.
    [[maybe_unused]] const int status =
        std::system(("chmod -R u+rwX " + FPath + " 2>/dev/null; rm -rf " + FPath).c_str());
  }
  const std::string& Path() const { return FPath; }
  std::string operator/(const std::string& name) const { return FPath + "/" + name; }

 private:
  std::string FPath;
};

inline size_t LineCount(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

}  // namespace render_test
