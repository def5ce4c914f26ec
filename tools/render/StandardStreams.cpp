#include "render/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

bool ClaimStandardStreams() {
  bool stdoutOpen = true;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) stdoutOpen = false;
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
  return stdoutOpen;
}

void PrintToStandardOutput(const std::string& text, bool stdoutWasOpen) {
  if (!stdoutWasOpen) throw std::runtime_error(std::string("cannot write to standard output: ") + std::strerror(EBADF));
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error(std::string("cannot write to standard output: ") + std::strerror(n < 0 ? errno : EIO));
    done += size_t(n);
  }
}
