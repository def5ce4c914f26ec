/*
 * Turns a caught exception into one line of text for the user. ErrorLine sorts by type and hands
 * file errors to FileLine, which words them by the step that failed.
 */
#include "render/ErrorLines.h"

#include <new>

#include "files/Errors.h"
#include "files/QuotedText.h"

using shadix::FileError;

namespace {

std::string FileLine(const FileError& e) {
  if (e.IsStandardOutput()) return std::string("cannot write to standard output: ") + e.what();
  // An encoder's failure: nothing was opened, and its text says what.
  if (e.FailedStep() == FileError::Step::Prepare) return e.what();
  const char* what = e.FailedStep() == FileError::Step::SyncFolder ? "cannot sync the folder of the output file"
                                                                   : "cannot write the output file";
  // The parentheses make a string first; two plain character pointers could not be added.
  return what + (" " + Quoted(e.Path())) + ": " + e.what();
}

}  // namespace

std::string ErrorLine(std::exception_ptr error) {
  try {
    // Throwing it again lets the handlers below pick by type; the general one comes after
    // bad_alloc, which it would otherwise catch too.
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const FileError& e) {
    return FileLine(e);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}
