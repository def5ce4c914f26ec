// Opening a file that a user or a record names, for reading, without ever
// waiting on it: a pipe, a device or a socket could hold the program up
// for good (opening a pipe waits for a writer; reading some devices never
// ends), so only a regular file is opened.  Plain POSIX.
#pragma once

#include <string>

namespace shadix {

struct TRegularFile {
  // Open for reading, close-on-exec, non-blocking (which a regular file on
  // a disk ignores, and which turns the few files that look regular but
  // wait, such as /proc/kmsg, into a read error); -1 when not opened.
  int fd = -1;
  // Why not: the system's error number of the failed look or open (ENOENT,
  // EACCES, EISDIR for a folder, ...), or 0 with `special` for a pipe,
  // device or socket.
  int error = 0;
  bool special = false;
};

// Looks at the name first and opens only a regular file, then checks what
// was opened, so that a file swapped for a pipe in between is refused too.
// The name is bytes, as Linux takes it.
TRegularFile OpenRegularFile(const std::string& path);

// "not a regular file", or the system's text for the error.
std::string RegularFileProblem(const TRegularFile& file);

}  // namespace shadix
