// A file that appears whole or not at all: what the renderer's output and
// the window's saves are written through.  Plain POSIX, no class library.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace shadix {

// A file that could not be written: the system's error number and the step
// that failed.  Callers word the message; what() is the error's text.
class AtomicFileError : public std::runtime_error {
 public:
  enum class Step {
    Open,        // nothing was written yet
    Write,       // a write of the data failed (a full disk, a size limit)
    Place,       // the whole file could not be synced or put in place
    SyncFolder,  // the file is in place, its folder could not be synced
  };
  AtomicFileError(Step step, int error);
  Step FailedStep() const { return FStep; }
  int Error() const { return FError; }

 private:
  Step FStep;
  int FError;
};

// Writes a new version of a file beside the old one and puts it in place
// only when it is whole and on the disk:
// - On Linux the new file has no name while it is written (O_TMPFILE), so
//   nothing is left behind however the program ends, even by SIGKILL.  It is
//   linked into place when whole; an existing file is replaced by linking
//   the new one under a hidden name of the same length and renaming that
//   over the old one, with the termination signals held back meanwhile.
// - Where unnamed files are not supported, the new file has such a hidden
//   name from the start, and SIGINT, SIGTERM, SIGHUP and SIGQUIT remove it
//   before the program ends (SIGKILL cannot be caught).
// A temporary name is never longer than the file's own (unless that is
// shorter than 8 bytes), so every name the file system takes works.  A symbolic link is written through: its target
// is replaced and the link stays.  An existing file keeps its permissions,
// and its owner and group where the system lets us set them.  A file size
// limit (SIGXFSZ) is an error, not the end of the program.  Only one
// AtomicFile may be open at a time.
class AtomicFile {
 public:
  enum class Method { Unnamed, Named };

  // Opens the new version of `path`.  `named` forces the named temporary
  // (as where unnamed files are not supported).  Throws AtomicFileError.
  explicit AtomicFile(const std::string& path, bool named = false);
  // Removes the new version unless Commit succeeded.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(const void* data, size_t size);
  // Flushes, syncs and puts the file in place, then syncs the folder.
  void Commit();

  Method UsedMethod() const { return FMethod; }
  // The bytes that have reached the file so far.
  uint64_t Written() const { return FWritten; }

 private:
  void Open(bool named);
  void Close();
  void Record(const std::string& name);
  void Forget();
  void Flush();
  [[noreturn]] void Fail(AtomicFileError::Step step, int error) const;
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
  std::string FTempName;  // a hidden name of the new file, while it has one
  bool FExisting = false;
  mode_t FOldMode = 0;
  uid_t FOldUid = 0;
  gid_t FOldGid = 0;
  bool FCommitted = false;
  bool FHandlers = false;
  std::string FBuffer;
  uint64_t FWritten = 0;
};

}  // namespace shadix
