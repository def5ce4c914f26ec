// The errors both programs report to their users.  Each carries what its
// message needs; the window (app/form/ErrorMessages) and the renderer
// (render/ErrorLines) each word them in one place.  Plain C++.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace shadix {

// A file, or standard output, that could not be written: its name, the
// step that failed, the system's error number (0 where the program found
// the problem itself) and the reason.  what() is the reason alone.
class FileError : public std::runtime_error {
 public:
  enum class Step {
    Prepare,     // its bytes could not be made (an encoder failed): nothing was opened
    Open,        // nothing was written yet
    Write,       // a write of the data failed (a full disk, a size limit)
    Place,       // the whole file could not be synced or put in place
    SyncFolder,  // the file is in place, its folder could not be synced
  };
  // The name that stands for standard output.
  static constexpr const char* kStandardOutput = "-";

  FileError(std::string path, Step step, int error, const std::string& reason)
      : std::runtime_error(reason), FPath(std::move(path)), FStep(step), FError(error) {}
  // With the bytes handed to the file so far and those that reached it.
  FileError(std::string path, Step step, int error, const std::string& reason, uint64_t given, uint64_t written)
      : FileError(std::move(path), step, error, reason) {
    FGiven = given;
    FWritten = written;
  }

  const std::string& Path() const { return FPath; }
  bool IsStandardOutput() const { return FPath == kStandardOutput; }
  Step FailedStep() const { return FStep; }
  int Error() const { return FError; }
  uint64_t Given() const { return FGiven; }
  uint64_t Written() const { return FWritten; }

 private:
  std::string FPath;
  Step FStep;
  int FError;
  uint64_t FGiven = 0;
  uint64_t FWritten = 0;
};

// Input the program refuses: a word of the steps, a line of a drawing
// record, a file that is no record or picture.  The message is one line
// that says what is wrong and names where (the word, the file, the line).
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The same error placed after `where` ("FILE, line N: ").
  InputError At(const std::string& where) const { return InputError(where + what()); }
};

// A picture's reading stopped by its cancel flag: not shown as an error.
class PictureCancelled : public InputError {
 public:
  using InputError::InputError;
};

}  // namespace shadix
