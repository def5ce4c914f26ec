#include "app/form/ErrorMessages.h"

#include <cerrno>

#include "files/Errors.h"

using shadix::FileError;

namespace {

// Why the file could not be saved.  A write that stopped part way says how
// far it came: a full disk or a size limit is named as such, otherwise the
// system's word (a reader of a FIFO that went away).
std::string Reason(const FileError& e) {
  if (e.FailedStep() != FileError::Step::Write) return e.what();
  const int error = e.Error();
  const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
  return "only " + std::to_string(e.Written()) + " of " + std::to_string(e.Given()) + " bytes could be written" +
         (full ? std::string(" (is the disk full?)") : std::string(": ") + e.what());
}

}  // namespace

std::string ErrorMessage(const std::exception& error) {
  if (const auto* file = dynamic_cast<const FileError*>(&error))
    return "Cannot save " + file->Path() + ": " + Reason(*file);
  return error.what();
}
