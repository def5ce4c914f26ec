// An output file that appears whole or not at all.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>

// A file that could not be written; the message is one line that quotes the
// file's name.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
// OutputFile may be open at a time.
class OutputFile {
 public:
  enum class Method { Unnamed, Named };

  // Opens the new version of `path`.  `named` forces the named temporary
  // (as where unnamed files are not supported).  Throws FileError.
  explicit OutputFile(const std::string& path, bool named = false);
  // Removes the new version unless Commit succeeded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const void* data, size_t size);
  // Flushes, syncs and puts the file in place, then syncs the folder.
  void Commit();

  Method UsedMethod() const { return FMethod; }

 private:
  void Open(bool named);
  void Close();
  void Record(const std::string& name);
  void Forget();
  void Flush();
  [[noreturn]] void Fail(const std::string& what, int error) const;
  void OpenUnnamed();
  void OpenNamed();
  void SetOwnerAndMode();
  void LinkIntoPlace();
  void Discard();

  std::string FPath;    // as given, for messages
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
};
