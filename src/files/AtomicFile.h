// A file that appears whole or not at all: what the renderer's output and
// the window's saves are written through.  Plain POSIX, no class library.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "files/Errors.h"

namespace shadix {

// Writes a new version of a file beside the old one and puts it in place
// only when it is whole and on the disk:
// - On Linux the new file has no name while it is written (O_TMPFILE), so
//   nothing is left behind however the program ends, even by SIGKILL.  It is
//   linked into place when whole; an existing file is replaced by linking
//   the new one under a hidden name of the same length and renaming that
//   over the old one.
// - Where unnamed files are not supported, the new file has such a hidden
//   name from the start.
// A hidden name is a dot and letters and digits, as long as the file's own
// name (8 bytes at least), so every name the file system takes works.
// Every signal that ends the program by default and can be caught (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF, SIGXCPU, SIGIO, SIGPWR and the real-time signals) removes a
// hidden name, whichever thread of the program it reaches, and then ends
// the program with that signal's status.  A hidden name can stay behind
// only where nothing runs to remove it: SIGKILL (so also the kernel's
// out-of-memory killer and the hard end of a CPU limit), a fault of the
// program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL), a signal the program
// has a handler of its own for, and a crash of the system.  With unnamed
// files that is only in the instant of the rename over an existing file.
// A symbolic link is written through: its target is replaced and the link
// stays.  An existing file keeps its permissions, and its owner and group
// where the system lets us set them.  A file size limit (SIGXFSZ) and a
// closed pipe (SIGPIPE) are errors, not the end of the program.
// A name that leads to a character device or a FIFO is written into in
// place, where whole or not at all cannot hold; a socket, a block device
// and a FIFO no program reads from (unless it is to be waited for) are
// refused.  Only one AtomicFile may be open at a time.
class AtomicFile {
 public:
  enum class Method { Unnamed, Named, InPlace };
  // How long a device or a FIFO may keep the writer waiting.  A program
  // with a window must never block for long: NeverWait refuses a FIFO with
  // no reader, and fails the write when the reader (or a device) takes
  // nothing for kStallSeconds.  A command-line tool may wait as a shell's
  // redirection does: WaitForReader waits for a reader to come, and for it
  // to read.
  enum class Fifo { NeverWait, WaitForReader };
  static constexpr int kStallSeconds = 5;

  // Opens the new version of `path`.  `named` forces the named temporary
  // (as where unnamed files are not supported).  Throws FileError.
  explicit AtomicFile(const std::string& path, bool named = false, Fifo fifo = Fifo::NeverWait);
  // Removes the new version unless Commit succeeded.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(const void* data, size_t size);
  // Flushes, syncs and puts the file in place, then syncs the folder.
  void Commit();

  Method UsedMethod() const { return FMethod; }

 private:
  void Open(bool named, Fifo fifo);
  bool OpenInPlace(const struct stat& st, Fifo fifo);
  void Close();
  void Record(const char* name);
  void Forget();
  void Flush();
  void WaitUntilWritable() const;
  [[noreturn]] void Fail(FileError::Step step, int error, const char* what = nullptr) const;
  void OpenUnnamed();
  void OpenNamed();
  void SetOwnerAndMode();
  void LinkIntoPlace();
  void Discard();

  std::string FPath;    // as given
  std::string FBase;    // the name of the file to replace, in FDirFd
  int FDirFd = -1;
  bool FDirSyncable = true;
  int FFd = -1;
  Method FMethod = Method::Unnamed;
  bool FExisting = false;
  mode_t FOldMode = 0;
  uid_t FOldUid = 0;
  gid_t FOldGid = 0;
  bool FCommitted = false;
  bool FHandlers = false;
  bool FWriteSignalsIgnored = false;
  bool FNonBlocking = false;  // a device or FIFO written without waiting long
  std::string FBuffer;
  uint64_t FGiven = 0;    // the bytes Write was handed
  uint64_t FWritten = 0;
};

}  // namespace shadix
