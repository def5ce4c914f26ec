// Standard output that reports its failures.
#pragma once

#include <string>

// Fills any of the descriptors 0, 1 and 2 that the program was started
// without with /dev/null, so that no file the program opens takes their
// place (and receives text meant for the terminal).  Returns whether
// standard output was open.
bool ClaimStandardStreams();

// Writes the text to standard output and flushes it.  Throws
// shadix::FileError for standard output when it cannot: standard output
// closed at the start, a full disk, a closed pipe.
void PrintToStandardOutput(const std::string& text, bool stdoutWasOpen);
