#include "app/form/ErrorMessages.h"

#include <cerrno>

#include "files/Errors.h"
#include "vcl/qt/Translate.h"

using shadix::FileError;

namespace {

// Why the file could not be saved.  A write that stopped part way says how
// far it came: a full disk or a size limit is named as such, otherwise the
// system's word (a reader of a FIFO that went away).
// The message is in the desktop's language; the system's reason stays as
// the file layer gives it.
std::string Reason(const FileError& e) {
  if (e.FailedStep() != FileError::Step::Write) return e.what();
  const int error = e.Error();
  const std::string written = std::to_string(e.Written()), given = std::to_string(e.Given());
  if (error == ENOSPC || error == EDQUOT || error == EFBIG)
    return FillIn(Translate("PictureExport", "only %1 of %2 bytes could be written (is the disk full?)"),
                  {written, given});
  return FillIn(Translate("PictureExport", "only %1 of %2 bytes could be written: %3"), {written, given, e.what()});
}

}  // namespace

std::string ErrorMessage(const std::exception& error) {
  // The path's bytes as they are, whatever their encoding.
  if (const auto* file = dynamic_cast<const FileError*>(&error))
    return FillIn(Translate("PictureExport", "Cannot save %1: %2"), {file->Path(), Reason(*file)});
  return error.what();
}
