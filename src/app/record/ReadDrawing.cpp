#include "app/record/ReadDrawing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "app/import/PictureImport.h"
#include "app/record/DrawingRecord.h"
#include "files/QuotedText.h"
#include "files/RegularFile.h"
#include "vcl/SysUtils.h"

namespace {

std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

void Replay(const std::string& path, TOpenedDrawing& opened, TBitmap* bitmap) {
  const std::string folder = FolderOf(Absolute(path));
  opened.State.folder = folder;
  ForEachStep(path, [&](const std::string& word, const RenderStep& step) {
    RunStep(step, opened.State, bitmap);
    if (step.op == RenderStep::Op::Image) {
      // Written again with its full name: the new record may be saved
      // anywhere.
      opened.Steps.push_back("image=" + EncodeStepFileName(InFolder(folder, step.file)));
      return;
    }
    const bool colour = step.op == RenderStep::Op::From || step.op == RenderStep::Op::To;
    if (colour && ColorToRGB(step.colour) != step.colour) {
      // A system colour drew with the desktop's palette: written as that
      // value, since a replay elsewhere would take another palette's.
      opened.Steps.push_back((step.op == RenderStep::Op::From ? "from=" : "to=") + DrawingRecord::Colour(step.colour));
      return;
    }
    opened.Steps.push_back(word);
  }, StepsFileReader::Source::RegularFileOnly);
  opened.State.folder.clear();
  // The window draws over the whole bitmap.
  if (opened.State.hasClip) opened.Steps.push_back("clip=none");
}

// Whether a regular file holds a NUL byte in its first 4 KB: no record
// does, and its text would only be noise in a message.  Other files are
// left to the record reader, which says what they are.
bool LooksBinary(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char head[4096];
  const ssize_t n = read(fd, head, sizeof head);
  close(fd);
  return n > 0 && std::memchr(head, 0, size_t(n)) != nullptr;
}

}  // namespace

TOpenedDrawing ReadDrawing(const std::string& path, TBitmap* into, const std::atomic<bool>* cancel) {
  // The window must never wait on what it opens: a pipe, a device or a
  // socket is refused before anything opens it (and each reader below
  // opens only a regular file, should the name change meanwhile).
  const shadix::TRegularFile file = shadix::OpenRegularFile(path);
  if (file.fd < 0) throw InputError("cannot open " + Quoted(path) + ": " + shadix::RegularFileProblem(file));
  close(file.fd);
  TOpenedDrawing opened;
  if (LooksLikePicture(path)) {
    // Read whole before `into` changes.
    opened.Picture = true;
    ReadPicture(path, into, cancel);
    opened.Steps.push_back("image=" + EncodeStepFileName(Absolute(path)));
    return opened;
  }
  if (LooksBinary(path))
    throw InputError("cannot open " + Quoted(path) + ": neither a drawing record nor a picture this program reads");
  // A record draws step by step: into a bitmap of its own until it is whole.
  TBitmap bitmap;
  bitmap.SetSize(800, 600);
  for (int y = 0; y < bitmap.Height(); ++y) std::memset(bitmap.ScanLine(y), 0xFF, size_t(bitmap.Width()) * 3);
  Replay(path, opened, &bitmap);
  into->SetSize(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y)
    std::memcpy(into->ScanLine(y), bitmap.ScanLine(y), size_t(bitmap.Width()) * 3);
  return opened;
}
