// The renderer's output file: an AtomicFile whose failures are the
// renderer's one-line errors.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "files/AtomicFile.h"

// A file that could not be written; the message is one line that quotes the
// file's name.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Appears whole or not at all, as AtomicFile says.  Throws FileError.
class OutputFile {
 public:
  using Method = shadix::AtomicFile::Method;

  // Opens the new version of `path`.  `named` forces the named temporary
  // (as where unnamed files are not supported).  A FIFO is waited for
  // until a program reads from it, as a shell's redirection would.
  explicit OutputFile(const std::string& path, bool named = false);

  void Write(const void* data, size_t size);
  // Flushes, syncs and puts the file in place, then syncs the folder.
  void Commit();

  Method UsedMethod() const { return FFile.UsedMethod(); }

 private:
  [[noreturn]] void Fail(const shadix::AtomicFileError& error) const;

  std::string FPath;
  shadix::AtomicFile FFile;
};
