/*
 * Reads a steps file or standard input and hands out one step word at a time with its line number.
 * Next asks ReadLine for lines, which takes bytes from a buffer that Fill renews, and CheckText
 * judges them on the way. Blank lines and comments are skipped but still counted. Bad text throws
 * InputError naming the source and the line. The reader only moves forward, so a record can be
 * read once per object.
 */
#include "app/record/StepsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/QuotedText.h"
#include "files/RegularFile.h"
#include "app/record/RecordSteps.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Control characters other than the tab never belong in a record.
bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; }

// At most this much of a bad line is quoted in the error.
constexpr size_t kQuotedPart = 60;

// The cut is made by bytes, before Quoted sees the text.
std::string Shortened(const std::string& text) {
  return text.size() <= kQuotedPart ? text : text.substr(0, kQuotedPart) + "...";
}

}  // namespace

StepsFileReader::StepsFileReader(const std::string& path, Source source) : FPath(path) {
  if (path == "-") {
    // Standard input is not the reader's own, so FOwnFd stays unset and the destructor leaves it
    // open.
    FFd = STDIN_FILENO;
    return;
  }
  if (source == Source::RegularFileOnly) {
    const shadix::TRegularFile file = shadix::OpenRegularFile(path);
    if (file.fd < 0)
      throw InputError("cannot open the steps file " + Quoted(path) + ": " + shadix::RegularFileProblem(file));
    FFd = file.fd;
    FOwnFd = true;
    return;
  }
  do FFd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (FFd < 0 && errno == EINTR);
  if (FFd < 0) throw InputError("cannot open the steps file " + Quoted(path) + ": " + std::strerror(errno));
  FOwnFd = true;
}

StepsFileReader::~StepsFileReader() {
  if (FOwnFd) close(FFd);
}

std::string StepsFileReader::Where(long line) const {
  const std::string file = FPath == "-" ? "steps from standard input" : "steps file " + Quoted(FPath);
  return file + ", line " + std::to_string(line) + ": ";
}

void StepsFileReader::Fail(const std::string& what, const std::string& text) const {
  throw InputError(Where(FLine) + what + ": " + Quoted(Shortened(text)));
}

// Overwrites the whole buffer, so it may be called only when FPos has reached FLen. False means
// the end of the input; a failed read throws, and one broken off by a signal is tried again.
bool StepsFileReader::Fill() {
  for (;;) {
    const ssize_t n = read(FFd, FBuffer, sizeof FBuffer);
    if (n > 0) {
      FPos = 0;
      FLen = size_t(n);
      return true;
    }
    if (n == 0) return false;
    if (errno != EINTR)
      throw InputError((FPath == "-" ? std::string("cannot read the steps from standard input")
                                     : "cannot read the steps file " + Quoted(FPath)) +
                       ": " + std::strerror(errno));
  }
}

void StepsFileReader::CheckText(const std::string& text, size_t from, bool lineDone) const {
  for (size_t i = from; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // While the line is still growing a '\r' is let through; once it is whole, one left inside it,
    // as in "a\rb", is an error.
    if (!IsControl(c) || (c == '\r' && !lineDone)) continue;
    Fail(c == 0 ? "a NUL byte: not a text file" : "a control character: not a text file", text);
  }
}

bool StepsFileReader::ReadLine(std::string* text) {
  text->clear();
  if (FEnd) return false;
  // Counted before reading, so that an error raised within the line names the right number.
  ++FLine;
  // Bytes are judged as they arrive, so that binary data or an endless line
  // fails at once.  A "\r" may still turn out to be part of a "\r\n" end,
  // so it is judged when the line is whole, and one byte more than the
  // limit may be held until then.
  for (;;) {
    if (FPos == FLen && !Fill()) {
      FEnd = true;
      if (text->empty()) return false;
      // A last line without its end might be cut off and still parse, as "radius=10" from
      // "radius=100", so it is refused.
      Fail("the last line has no line end (is the file cut short?)", *text);
    }
    const char* start = FBuffer + FPos;
    const void* nl = std::memchr(start, '\n', FLen - FPos);
    const size_t take = nl ? size_t(static_cast<const char*>(nl) - start) : FLen - FPos;
    const size_t had = text->size();
    // Earlier rounds leave at most kMaxStepLine + 1 bytes in the text, so there is room for at
    // least one here. If this cuts bytes off, the text is over the limit and the length check
    // below throws before they could be skipped.
    text->append(start, std::min(take, kMaxStepLine + 2 - had));
    CheckText(*text, had, false);
    if (text->size() > kMaxStepLine + 1) Fail("line longer than " + std::to_string(kMaxStepLine) + " bytes", *text);
    FPos += take;
    if (nl) {
      ++FPos;
      break;
    }
  }
  if (!text->empty() && text->back() == '\r') text->pop_back();
  CheckText(*text, 0, true);
  // Catches the line that used the one spare byte for something other than a '\r' at its end.
  if (text->size() > kMaxStepLine) Fail("line longer than " + std::to_string(kMaxStepLine) + " bytes", *text);
  return true;
}

bool StepsFileReader::Next(std::string* word, long* line) {
  std::string text;
  while (ReadLine(&text)) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    // '#' starts a comment only as the first character after blanks, so from=#ff0000 is read as a
    // step.
    if (first == last || text[first] == '#') continue;
    *word = text.substr(first, last - first);
    for (const char c : *word)
      if (IsBlank(c)) Fail("one step a line", *word);
    // rfind from position 0 can match only at the start, so this tests for a leading "--".
    if (word->rfind("--", 0) == 0 || *word == "-h") Fail("options are not allowed in a steps file", *word);
    *line = FLine;
    return true;
  }
  return false;
}
