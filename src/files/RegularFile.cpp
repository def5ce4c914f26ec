#include "files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shadix {

namespace {

TRegularFile Refused(const struct stat& info) {
  TRegularFile file;
  if (S_ISDIR(info.st_mode))
    file.error = EISDIR;
  else
    file.special = true;
  return file;
}

}  // namespace

TRegularFile OpenRegularFile(const std::string& path) {
  TRegularFile file;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    file.error = errno;
    return file;
  }
  // Opening a pipe waits for its writer and opening a device may act on
  // it: neither is opened at all.
  if (!S_ISREG(info.st_mode)) return Refused(info);
  int fd;
  do fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    file.error = errno;
    return file;
  }
  // Non-blocking, a pipe put in its place since the look opens at once.
  if (fstat(fd, &info) != 0) {
    file.error = errno;
    close(fd);
    return file;
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return Refused(info);
  }
  file.fd = fd;
  return file;
}

std::string RegularFileProblem(const TRegularFile& file) {
  return file.special ? "not a regular file" : std::strerror(file.error);
}

}  // namespace shadix
