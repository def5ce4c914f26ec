#include "app/record/ReadDrawing.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "app/import/PictureImport.h"
#include "app/record/DrawingRecord.h"
#include "files/QuotedText.h"
#include "files/RegularFile.h"
#include "vcl/FloatTraps.h"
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
    if (step.op == RenderStep::Op::Image) {
      RunStep(step, opened.State, bitmap);
      // Written again with its full name: the new record may be saved
      // anywhere.
      opened.Steps.push_back("image=" + EncodeStepFileName(InFolder(folder, step.file)));
      return;
    }
    {
      TDrawingTraps traps;
      RunStep(step, opened.State, bitmap);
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

}  // namespace

TOpenedDrawing ReadDrawing(const std::string& path, TBitmap* into) {
  // The window must never wait on what it opens: a pipe, a device or a
  // socket is refused before anything opens it (and each reader below
  // opens only a regular file, should the name change meanwhile).
  const shadix::TRegularFile file = shadix::OpenRegularFile(path);
  if (file.fd < 0) throw UsageError("cannot open " + Quoted(path) + ": " + shadix::RegularFileProblem(file));
  close(file.fd);
  TOpenedDrawing opened;
  if (LooksLikePicture(path)) {
    // Read whole before `into` changes.
    opened.Picture = true;
    try {
      ReadPicture(path, into);
    } catch (const PictureError& e) {
      throw UsageError(e.what());
    }
    opened.Steps.push_back("image=" + EncodeStepFileName(Absolute(path)));
    return opened;
  }
  // A record draws step by step: into a bitmap of its own until it is whole.
  TBitmap bitmap;
  bitmap.SetSize(800, 600);
  for (int y = 0; y < bitmap.Height(); ++y) std::memset(bitmap.ScanLine(y), 0xFF, size_t(bitmap.Width()) * 3);
  try {
    Replay(path, opened, &bitmap);
  } catch (const EOutOfResources& e) {
    throw UsageError(e.what());
  }
  into->SetSize(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y)
    std::memcpy(into->ScanLine(y), bitmap.ScanLine(y), size_t(bitmap.Width()) * 3);
  return opened;
}
