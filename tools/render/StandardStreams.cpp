/*
 * Keeps descriptors 0 to 2 occupied and writes text straight to descriptor 1, past stdio's
 * buffers. ClaimStandardStreams has to run before other files are opened, and its result is passed
 * to PrintToStandardOutput.
 */
#include "render/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/Errors.h"

bool ClaimStandardStreams() {
  bool stdoutOpen = true;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) stdoutOpen = false;
    // open returns the lowest free number, so going upward it normally lands on fd itself.
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
  return stdoutOpen;
}

namespace {

[[noreturn]] void Fail(int error) {
  using shadix::FileError;
  throw FileError(FileError::kStandardOutput, FileError::Step::Write, error, std::strerror(error));
}

}  // namespace

void PrintToStandardOutput(const std::string& text, bool stdoutWasOpen) {
  if (!stdoutWasOpen) Fail(EBADF);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A result of zero sets no errno, so EIO is reported.
    if (n <= 0) Fail(n < 0 ? errno : EIO);
    done += size_t(n);
  }
}
