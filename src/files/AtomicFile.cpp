#include "files/AtomicFile.h"

#include <fcntl.h>
#include <poll.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>


namespace shadix {

namespace {

constexpr size_t kBufferBytes = 1 << 16;

// The signals that end the program by default and may come from outside
// it at any moment (kill, a timer, a CPU limit): a hidden name is removed
// on each of them.  The real-time signals are added at run time.  Faults
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) are left alone: they
// come from the thread that went wrong, maybe while it holds the record.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGTERM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
                                  SIGSTKFLT,
#endif
};

template <class F>
void ForEachEndingSignal(F f) {
  for (int s : kEndingSignals) f(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) f(s);
}

// What the handler needs, in plain storage it may read: the folder and the
// temporary's name (never longer than NAME_MAX).
volatile sig_atomic_t gTempDirFd = -1;
volatile sig_atomic_t gHasTemp = 0;
char gTempName[NAME_MAX + 1];

// The record's lock: the thread that holds it (its id), 0 when free.  The
// writing thread holds it, with the ending signals held back in that
// thread, while a hidden name is made, renamed or removed together with
// its record and while the handlers are put in or taken out.  Any other
// thread of the program (drawing threads, Qt's) may take an ending signal
// meanwhile: its handler waits here until the name and its record agree,
// and then keeps the lock, so that no new name is made and no handler put
// back before the program ends.
std::atomic<int> gRecordOwner{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler takes the record's lock");

int ThreadId() { return int(syscall(SYS_gettid)); }

// False when this thread holds the lock already (a handler that came while
// the writing thread had it: only a fault, whose signal is not ours, or
// abort() could do that).
bool TakeRecord(int self) {
  for (;;) {
    int expected = 0;
    if (gRecordOwner.compare_exchange_strong(expected, self, std::memory_order_acquire)) return true;
    if (expected == self) return false;
    const timespec pause{0, 50000};
    nanosleep(&pause, nullptr);
  }
}

void LeaveRecord() { gRecordOwner.store(0, std::memory_order_release); }

struct sigaction gOldActions[NSIG];
bool gHandled[NSIG];
struct sigaction gOldXfsz, gOldPipe;

sigset_t EndingSignalSet();

extern "C" void RemoveTemporaryAndEnd(int signal) {
  TakeRecord(ThreadId());  // kept: the program ends here
  if (gHasTemp) unlinkat(gTempDirFd, gTempName, 0);
  gHasTemp = 0;
  // The default action again, and the signal raised again: delivered as
  // the handler returns, it ends the program as it would have without us,
  // with the signal's status.  No thread can put the handler back, as
  // that takes the lock.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

// Holds the ending signals back in this thread and takes the record for
// the life of the object, so that a name and the record of it appear and
// vanish together whichever thread a signal reaches.  Nothing in its scope
// may throw: an exception with no handler would end the program with the
// lock held.
class RecordChange {
 public:
  RecordChange() {
    const sigset_t set = EndingSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, &FOld);
    FTaken = TakeRecord(ThreadId());
  }
  ~RecordChange() {
    if (FTaken) LeaveRecord();
    pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
  }

 private:
  sigset_t FOld;
  bool FTaken;
};

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  ForEachEndingSignal([&](int s) { sigaddset(&set, s); });
  return set;
}

void InstallHandlers() {
  RecordChange change;
  ForEachEndingSignal([](int s) {
    struct sigaction old {};
    // Only a signal that would end the program is taken: one the caller
    // ignores (nohup) stays ignored, one the program handles stays its own.
    gHandled[s] = sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_DFL && !(old.sa_flags & SA_SIGINFO);
    if (!gHandled[s]) return;
    struct sigaction act {};
    act.sa_handler = RemoveTemporaryAndEnd;
    // One handler at a time in a thread: a second ending signal would wait
    // for the lock the first one keeps.
    act.sa_mask = EndingSignalSet();
    act.sa_flags = 0;
    gHandled[s] = sigaction(s, &act, &gOldActions[s]) == 0;
  });
}

void RestoreHandlers() {
  RecordChange change;
  ForEachEndingSignal([](int s) {
    if (gHandled[s]) sigaction(s, &gOldActions[s], nullptr);
    gHandled[s] = false;
  });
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

AtomicFile::AtomicFile(const std::string& path, bool named, Fifo fifo) : FPath(path) {
  try {
    Open(named, fifo);
  } catch (...) {
    Close();
    throw;
  }
}

AtomicFile::~AtomicFile() { Close(); }

void AtomicFile::Open(bool named, Fifo fifo) {
  // A file size limit makes write() fail with EFBIG, and a reader that goes
  // away makes it fail with EPIPE, instead of ending the program half-way.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &gOldXfsz);
  sigaction(SIGPIPE, &ignore, &gOldPipe);
  FWriteSignalsIgnored = true;

  // What the name finally names, as the system follows its links (those of
  // /proc/self/fd and /dev/stdout included): only a regular file, or none,
  // is replaced.
  struct stat st;
  if (stat(FPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) && OpenInPlace(st, fifo)) {
    FMethod = Method::InPlace;
    return;
  }

  int error = 0;
  const std::string target = FollowLinks(FPath, &error);
  if (target.empty()) Fail(FileError::Step::Open, error ? error : ENOENT);
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  FBase = slash == std::string::npos ? target : target.substr(slash + 1);
  if (FBase.empty() || FBase == "." || FBase == "..") Fail(FileError::Step::Open, EISDIR);
  if (FBase.size() > NAME_MAX) Fail(FileError::Step::Open, ENAMETOOLONG);

  FDirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FDirFd < 0 && errno == EACCES) {
    // A folder we may write but not list: still usable, but not syncable.
    FDirFd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    FDirSyncable = false;
  }
  if (FDirFd < 0) Fail(FileError::Step::Open, errno);

  if (fstatat(FDirFd, FBase.c_str(), &st, 0) == 0) {
    if (S_ISDIR(st.st_mode)) Fail(FileError::Step::Open, EISDIR);
    // Made special since the look above: never replaced.
    if (!S_ISREG(st.st_mode)) Fail(FileError::Step::Open, EBUSY, "it changed while it was opened");
    FExisting = true;
    FOldMode = st.st_mode & 07777;
    FOldUid = st.st_uid;
    FOldGid = st.st_gid;
  }

  InstallHandlers();
  FHandlers = true;

  if (!named) OpenUnnamed();
  if (FFd < 0) OpenNamed();
  FBuffer.reserve(kBufferBytes);
}

// A device or a FIFO is written into where it is: replacing it would put a
// plain file in its place (a copy of /dev/null, or a pipe some program
// reads from).  Such a file cannot appear whole or not at all; what was
// written before a failure has gone.  False when the name turns out to
// name a regular file after all.
bool AtomicFile::OpenInPlace(const struct stat& st, Fifo fifo) {
  if (S_ISSOCK(st.st_mode)) Fail(FileError::Step::Open, ENXIO, "it is a socket, not a file");
  // A disk: writing a picture over its blocks is never what was meant.
  if (S_ISBLK(st.st_mode)) Fail(FileError::Step::Open, ENXIO, "it is a block device (a disk), not a file");
  if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) Fail(FileError::Step::Open, ENXIO, "it is not a file");
  // Opened without waiting (a FIFO with no reader would block the open
  // until one came, a terminal line until its carrier); written with
  // blocking writes only where waiting is allowed.
  const bool wait = S_ISFIFO(st.st_mode) && fifo == Fifo::WaitForReader;
  int fd;
  do fd = open(FPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (wait ? 0 : O_NONBLOCK));
  while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENXIO && S_ISFIFO(st.st_mode))
    Fail(FileError::Step::Open, ENXIO, "it is a FIFO that no program reads from");
  if (fd < 0) Fail(FileError::Step::Open, errno);
  struct stat opened;
  if (fstat(fd, &opened) != 0 || (!S_ISFIFO(opened.st_mode) && !S_ISCHR(opened.st_mode))) {
    close(fd);
    return false;
  }
  FFd = fd;
  FNonBlocking = fifo == Fifo::NeverWait;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, FNonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) != 0)
    Fail(FileError::Step::Open, errno);
  FBuffer.reserve(kBufferBytes);
  return true;
}

void AtomicFile::Close() {
  if (!FCommitted) Discard();
  if (FFd >= 0) close(FFd);
  FFd = -1;
  if (FHandlers) {
    RestoreHandlers();
    FHandlers = false;
  }
  if (FWriteSignalsIgnored) {
    sigaction(SIGXFSZ, &gOldXfsz, nullptr);
    sigaction(SIGPIPE, &gOldPipe, nullptr);
    FWriteSignalsIgnored = false;
  }
  if (FDirFd >= 0) close(FDirFd);
  FDirFd = -1;
}

// The handler removes the hidden name from here until Forget.  Both are
// called with the record taken (RecordChange), and allocate nothing.
void AtomicFile::Record(const char* name) {
  std::memcpy(gTempName, name, std::strlen(name) + 1);
  gTempDirFd = FDirFd;
  gHasTemp = 1;
}

void AtomicFile::Forget() { gHasTemp = 0; }

void AtomicFile::Fail(FileError::Step step, int error, const char* what) const {
  throw FileError(FPath, step, error, what ? what : std::strerror(error), FGiven, FWritten);
}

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
    int error = 0;
    {
      RecordChange change;
      FFd = openat(FDirFd, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
      if (FFd >= 0)
        Record(name.c_str());
      else
        error = errno;
    }
    if (FFd >= 0) return;
    if (error != EEXIST) Fail(FileError::Step::Open, error);
  }
  Fail(FileError::Step::Open, EEXIST);
}

void AtomicFile::Discard() {
  RecordChange change;
  if (gHasTemp) unlinkat(gTempDirFd, gTempName, 0);
  Forget();
}

void AtomicFile::Write(const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  FGiven += size;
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
    if (n < 0 && FNonBlocking && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      WaitUntilWritable();
      continue;
    }
    if (n <= 0) Fail(FileError::Step::Write, n < 0 ? errno : EIO);
    done += size_t(n);
    FWritten += uint64_t(n);
  }
  FBuffer.clear();
}

// A full pipe or a busy device: wait for room, but not for ever.
static_assert(AtomicFile::kStallSeconds == 5, "the message below names the time");
void AtomicFile::WaitUntilWritable() const {
  pollfd ready{FFd, POLLOUT, 0};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kStallSeconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    const int n = poll(&ready, 1, int(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (n > 0) return;  // room, or an error the next write reports
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(FileError::Step::Write, errno);
    Fail(FileError::Step::Write, ETIMEDOUT, "the program reading from it took nothing for 5 seconds");
  }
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
  if (fchmod(FFd, mode) != 0) Fail(FileError::Step::Place, errno);
}

void AtomicFile::LinkIntoPlace() {
  if (FMethod == Method::Named) {
    int error = 0;
    {
      RecordChange change;
      if (renameat(FDirFd, gTempName, FDirFd, FBase.c_str()) == 0)
        Forget();
      else
        error = errno;  // Discard removes the name
    }
    if (error) Fail(FileError::Step::Place, error);
    return;
  }
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", FFd);
  if (!FExisting) {
    if (linkat(AT_FDCWD, proc, FDirFd, FBase.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    if (errno != EEXIST) Fail(FileError::Step::Place, errno);
  }
  // linkat never replaces a file: link under a hidden name, then rename.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = TemporaryName(FBase);
    int error = 0;
    {
      RecordChange change;
      if (linkat(AT_FDCWD, proc, FDirFd, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        error = errno;
      } else {
        Record(name.c_str());
        if (renameat(FDirFd, name.c_str(), FDirFd, FBase.c_str()) == 0)
          Forget();
        else
          error = errno;  // Discard removes the name
      }
    }
    if (error == EEXIST && !gHasTemp) continue;
    if (error) Fail(FileError::Step::Place, error);
    return;
  }
  Fail(FileError::Step::Place, EEXIST);
}

void AtomicFile::Commit() {
  Flush();
  if (FMethod == Method::InPlace) {
    // A device or a pipe has nothing to sync or to put in place.
    FCommitted = true;
    return;
  }
  SetOwnerAndMode();
  if (fsync(FFd) != 0) Fail(FileError::Step::Place, errno);
  LinkIntoPlace();
  FCommitted = true;
  // The new name is durable once its folder is.  Some file systems cannot
  // sync a folder (EINVAL); that is no failure of ours.
  if (FDirSyncable && fsync(FDirFd) != 0 && errno != EINVAL)
    Fail(FileError::Step::SyncFolder, errno);
}

}  // namespace shadix
