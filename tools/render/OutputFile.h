// The renderer's output file: an AtomicFile that waits for the reader of
// a FIFO, as a shell's redirection would.
#pragma once

#include <cstddef>
#include <string>

#include "files/AtomicFile.h"

// Appears whole or not at all, as AtomicFile says.  Throws shadix::FileError.
class OutputFile {
 public:
  using Method = shadix::AtomicFile::Method;

  // Opens the new version of `path`.  `named` forces the named temporary
  // (as where unnamed files are not supported).  A FIFO is waited for
  // until a program reads from it.
  explicit OutputFile(const std::string& path, bool named = false)
      : FFile(path, named, shadix::AtomicFile::Fifo::WaitForReader) {}

  void Write(const void* data, size_t size) { FFile.Write(data, size); }
  // Flushes, syncs and puts the file in place, then syncs the folder.
  void Commit() { FFile.Commit(); }

  Method UsedMethod() const { return FFile.UsedMethod(); }

 private:
  shadix::AtomicFile FFile;
};
