// A drawing record: a text file of steps, one a line, that --steps replays.
#pragma once

#include <string>

// Reads the step words of a record as a stream, so that a file of any size
// costs time but not memory.  Blank lines and lines whose first non-blank
// character is '#' are skipped; blanks around a step are dropped; "\r\n"
// ends a line as "\n" does.  A bad line (longer than kMaxStepLine bytes,
// holding a NUL or another control character, more than one word, an option,
// or a last line cut short without its "\n") raises InputError naming the
// file and the line.
class StepsFileReader {
 public:
  static constexpr size_t kMaxStepLine = 4096;

  // What may be read: any file (the renderer reads pipes, "<(...)" among
  // them, and waits for their writer), or only a regular file, refused
  // before it is opened otherwise, for the window, which must never wait.
  enum class Source { AnyFile, RegularFileOnly };

  // "-" reads standard input.  Throws InputError when the file cannot be
  // opened.
  explicit StepsFileReader(const std::string& path, Source source = Source::AnyFile);
  ~StepsFileReader();
  StepsFileReader(const StepsFileReader&) = delete;
  StepsFileReader& operator=(const StepsFileReader&) = delete;

  // The next step word and its line number (from 1); false at the end.
  bool Next(std::string* word, long* line);

  // "steps file 'NAME', line N: ", the start of an error about that line.
  std::string Where(long line) const;

 private:
  // The next line without its end; false at the end of the file.
  bool ReadLine(std::string* text);
  bool Fill();
  // Fails on a NUL or control character in text from byte `from` on; a
  // "\r" counts only once the line is whole (it may begin a "\r\n").
  void CheckText(const std::string& text, size_t from, bool lineDone) const;
  [[noreturn]] void Fail(const std::string& what, const std::string& text) const;

  std::string FPath;
  int FFd = -1;
  bool FOwnFd = false;
  bool FEnd = false;
  long FLine = 0;
  size_t FPos = 0, FLen = 0;
  char FBuffer[65536];
};
