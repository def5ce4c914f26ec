#include "files/AtomicFile.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>


namespace shadix {

AtomicFileError::AtomicFileError(Step step, int error) : std::runtime_error(std::strerror(error)), FStep(step), FError(error) {}

namespace {

constexpr size_t kBufferBytes = 1 << 16;

// The signals that end the program by default and can be caught: a named
// temporary is removed on each of them.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the handler needs, in plain storage it may read: the folder and the
// temporary's name (never longer than NAME_MAX).
volatile sig_atomic_t gTempDirFd = -1;
volatile sig_atomic_t gHasTemp = 0;
char gTempName[NAME_MAX + 1];

struct sigaction gOldActions[sizeof kEndingSignals / sizeof kEndingSignals[0]];
bool gHandled[sizeof kEndingSignals / sizeof kEndingSignals[0]];
struct sigaction gOldXfsz;

extern "C" void RemoveTemporaryAndEnd(int signal) {
  const int saved = errno;
  if (gHasTemp) unlinkat(gTempDirFd, gTempName, 0);
  // SA_RESETHAND has put back the default action: the signal, raised again,
  // ends the program as it would have without us.
  raise(signal);
  errno = saved;
}

// Holds the ending signals back for the life of the object, so that a name
// and the record of it appear and vanish together.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEndingSignals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &FOld);
  }
  ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &FOld, nullptr); }

 private:
  sigset_t FOld;
};

void InstallHandlers() {
  for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
    struct sigaction old {};
    sigaction(kEndingSignals[i], nullptr, &old);
    // A signal the caller ignores (nohup) stays ignored.
    gHandled[i] = old.sa_handler != SIG_IGN;
    if (!gHandled[i]) continue;
    struct sigaction act {};
    act.sa_handler = RemoveTemporaryAndEnd;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESETHAND;
    sigaction(kEndingSignals[i], &act, &gOldActions[i]);
  }
}

void RestoreHandlers() {
  for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
    if (gHandled[i]) sigaction(kEndingSignals[i], &gOldActions[i], nullptr);
}

// A hidden name for a file named `base`: a dot and random letters and
// digits, as long as `base` (so within the name limit wherever `base` is),
// but at least 8 bytes when `base` is shorter, for enough names to choose
// from.
std::string TemporaryName(const std::string& base) {
  const size_t length = std::max<size_t>(base.size(), 8);
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937_64 random(std::random_device{}() ^ uint64_t(getpid()) ^
                                uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::string name(length, '.');
  for (size_t i = 1; i < length; ++i) name[i] = kChars[random() % (sizeof kChars - 1)];
  return name;
}

// The file a path names once symbolic links are followed (a link whose
// target does not exist yet names that target).
std::string FollowLinks(const std::string& path, int* error) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t n = readlink(p.c_str(), target.data(), target.size());
    if (n < 0 || size_t(n) >= target.size()) {
      *error = n < 0 ? errno : ENAMETOOLONG;
      return std::string();
    }
    const std::string t(target.data(), size_t(n));
    const size_t slash = p.rfind('/');
    p = t.empty() || t[0] == '/' || slash == std::string::npos ? t : p.substr(0, slash + 1) + t;
  }
  *error = ELOOP;
  return std::string();
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& path, bool named) : FPath(path) {
  try {
    Open(named);
  } catch (...) {
    Close();
    throw;
  }
}

AtomicFile::~AtomicFile() { Close(); }

void AtomicFile::Open(bool named) {
  int error = 0;
  const std::string target = FollowLinks(FPath, &error);
  if (target.empty()) Fail(AtomicFileError::Step::Open, error ? error : ENOENT);
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  FBase = slash == std::string::npos ? target : target.substr(slash + 1);
  if (FBase.empty() || FBase == "." || FBase == "..") Fail(AtomicFileError::Step::Open, EISDIR);
  if (FBase.size() > NAME_MAX) Fail(AtomicFileError::Step::Open, ENAMETOOLONG);

  FDirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FDirFd < 0 && errno == EACCES) {
    // A folder we may write but not list: still usable, but not syncable.
    FDirFd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    FDirSyncable = false;
  }
  if (FDirFd < 0) Fail(AtomicFileError::Step::Open, errno);

  struct stat st;
  if (fstatat(FDirFd, FBase.c_str(), &st, 0) == 0) {
    if (S_ISDIR(st.st_mode)) Fail(AtomicFileError::Step::Open, EISDIR);
    FExisting = true;
    FOldMode = st.st_mode & 07777;
    FOldUid = st.st_uid;
    FOldGid = st.st_gid;
  }

  // A file size limit makes write() fail with EFBIG instead of ending the
  // program half-way.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &gOldXfsz);
  InstallHandlers();
  FHandlers = true;

  if (!named) OpenUnnamed();
  if (FFd < 0) OpenNamed();
  FBuffer.reserve(kBufferBytes);
}

void AtomicFile::Close() {
  if (!FCommitted) Discard();
  if (FFd >= 0) close(FFd);
  FFd = -1;
  if (FHandlers) {
    RestoreHandlers();
    sigaction(SIGXFSZ, &gOldXfsz, nullptr);
    FHandlers = false;
  }
  if (FDirFd >= 0) close(FDirFd);
  FDirFd = -1;
}

// The handler removes the hidden name from here until Forget.
void AtomicFile::Record(const std::string& name) {
  FTempName = name;
  std::memcpy(gTempName, name.c_str(), name.size() + 1);
  gTempDirFd = FDirFd;
  gHasTemp = 1;
}

void AtomicFile::Forget() {
  gHasTemp = 0;
  FTempName.clear();
}

void AtomicFile::Fail(AtomicFileError::Step step, int error) const { throw AtomicFileError(step, error); }

void AtomicFile::OpenUnnamed() {
  const int fd = openat(FDirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return;
  // The link into place goes through /proc; without it, use a name.
  char link[64], seen[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  if (readlink(link, seen, sizeof seen) < 0) {
    close(fd);
    return;
  }
  FFd = fd;
  FMethod = Method::Unnamed;
}

void AtomicFile::OpenNamed() {
  FMethod = Method::Named;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = TemporaryName(FBase);
    HeldSignals held;
    const int fd = openat(FDirFd, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      FFd = fd;
      Record(name);
      return;
    }
    if (errno != EEXIST) Fail(AtomicFileError::Step::Open, errno);
  }
  Fail(AtomicFileError::Step::Open, EEXIST);
}

void AtomicFile::Discard() {
  if (FTempName.empty()) return;
  HeldSignals held;
  unlinkat(FDirFd, FTempName.c_str(), 0);
  Forget();
}

void AtomicFile::Write(const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  if (FBuffer.size() + size > kBufferBytes) Flush();
  if (size >= kBufferBytes) {
    FBuffer.assign(bytes, size);
    Flush();
  } else {
    FBuffer.append(bytes, size);
  }
}

void AtomicFile::Flush() {
  size_t done = 0;
  while (done < FBuffer.size()) {
    const ssize_t n = write(FFd, FBuffer.data() + done, FBuffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(AtomicFileError::Step::Write, n < 0 ? errno : EIO);
    done += size_t(n);
    FWritten += uint64_t(n);
  }
  FBuffer.clear();
}

void AtomicFile::SetOwnerAndMode() {
  mode_t mode = 0666 & ~CurrentUmask();
  if (FExisting) {
    mode = FOldMode;
    // Set-user and set-group bits stay only with the owner and group they
    // were given for.
    if (FOldUid != geteuid() || FOldGid != getegid()) {
      if (fchown(FFd, FOldUid, FOldGid) != 0) {
        mode &= ~mode_t(S_ISUID);
        if (fchown(FFd, uid_t(-1), FOldGid) != 0) mode &= ~mode_t(S_ISGID);
      }
    }
  }
  if (fchmod(FFd, mode) != 0) Fail(AtomicFileError::Step::Place, errno);
}

void AtomicFile::LinkIntoPlace() {
  HeldSignals held;
  if (FMethod == Method::Named) {
    if (renameat(FDirFd, FTempName.c_str(), FDirFd, FBase.c_str()) != 0)
      Fail(AtomicFileError::Step::Place, errno);
    Forget();
    return;
  }
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", FFd);
  if (!FExisting) {
    if (linkat(AT_FDCWD, proc, FDirFd, FBase.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    if (errno != EEXIST) Fail(AtomicFileError::Step::Place, errno);
  }
  // linkat never replaces a file: link under a hidden name, then rename.
  // The signals held here may still reach another thread of the program;
  // its handler then removes the hidden name.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = TemporaryName(FBase);
    if (linkat(AT_FDCWD, proc, FDirFd, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      Fail(AtomicFileError::Step::Place, errno);
    }
    Record(name);
    if (renameat(FDirFd, name.c_str(), FDirFd, FBase.c_str()) != 0)
      Fail(AtomicFileError::Step::Place, errno);  // Discard removes the name
    Forget();
    return;
  }
  Fail(AtomicFileError::Step::Place, EEXIST);
}

void AtomicFile::Commit() {
  Flush();
  SetOwnerAndMode();
  if (fsync(FFd) != 0) Fail(AtomicFileError::Step::Place, errno);
  LinkIntoPlace();
  FCommitted = true;
  // The new name is durable once its folder is.  Some file systems cannot
  // sync a folder (EINVAL); that is no failure of ours.
  if (FDirSyncable && fsync(FDirFd) != 0 && errno != EINVAL)
    Fail(AtomicFileError::Step::SyncFolder, errno);
}

}  // namespace shadix
