// The renderer's one line for each kind of error.
#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <string>

#include "files/Errors.h"
#include "render/ErrorLines.h"

using shadix::FileError;

namespace {

// Wraps the error by its static type E, so pass the concrete class: through a base reference, the
// copy in the exception pointer would be sliced and could get another line.
template <class E>
std::string LineOf(const E& error) {
  return ErrorLine(std::make_exception_ptr(error));
}

}  // namespace

TEST(ErrorLines, EachErrorHasItsLine) {
  using Step = FileError::Step;
  // Open and Write share one wording, and the two numbers given with ENOSPC don't show. An empty
  // name with Prepare leaves the message alone, without a prefix.
  const struct {
    // Both are filled as the table is built, so every ErrorLine call has run before the first
    // comparison.
    std::string line, expected;
  } cases[] = {
      {LineOf(FileError("out/a b.png", Step::Open, ENOENT, "No such file or directory")),
       "cannot write the output file 'out/a b.png': No such file or directory"},
      {LineOf(FileError("x.ppm", Step::Write, ENOSPC, "No space left on device", 10, 4)),
       "cannot write the output file 'x.ppm': No space left on device"},
      {LineOf(FileError("x.ppm", Step::SyncFolder, EIO, "Input/output error")),
       "cannot sync the folder of the output file 'x.ppm': Input/output error"},
      {LineOf(FileError(FileError::kStandardOutput, Step::Write, EPIPE, "Broken pipe")),
       "cannot write to standard output: Broken pipe"},
      {LineOf(FileError("", Step::Prepare, 0, "cannot encode the PNG image: zlib error")),
       "cannot encode the PNG image: zlib error"},
      {LineOf(shadix::InputError("unknown step: 'x'")), "unknown step: 'x'"},
      {LineOf(std::bad_alloc()), "out of memory"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

// A name that could break the line or drive the terminal is quoted.
TEST(ErrorLines, FileNamesAreQuoted) {
  const std::string line = LineOf(FileError("a\nb.png", FileError::Step::Open, EACCES, "Permission denied"));
  // Pins only that no raw newline is left, a trailing one included, not how the name is quoted.
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}
