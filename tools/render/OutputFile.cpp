/*
 * Hands the output on to an AtomicFile and turns each AtomicFileError into a FileError whose
 * message names the quoted path and tells a failed folder sync from other failures.
 */
#include "render/OutputFile.h"

#include "files/QuotedText.h"

using shadix::AtomicFileError;

namespace {

std::string Message(const std::string& path, const AtomicFileError& e) {
  const char* what = e.FailedStep() == AtomicFileError::Step::SyncFolder ? "cannot sync the folder of the output file"
                                                                         : "cannot write the output file";
  return what + (" " + Quoted(path)) + ": " + e.what();
}

}  // namespace

OutputFile::OutputFile(const std::string& path, bool named) try
    : FPath(path), FFile(path, named, shadix::AtomicFile::Fifo::WaitForReader) {
} catch (const AtomicFileError& e) {
  // A constructor's handler runs after the members are destroyed, so the message is built from the
  // parameter and not from FPath.
  throw FileError(Message(path, e));
}

void OutputFile::Fail(const AtomicFileError& error) const { throw FileError(Message(FPath, error)); }

void OutputFile::Write(const void* data, size_t size) {
  try {
    FFile.Write(data, size);
  } catch (const AtomicFileError& e) {
    Fail(e);
  }
}

void OutputFile::Commit() {
  try {
    FFile.Commit();
  } catch (const AtomicFileError& e) {
    Fail(e);
  }
}
