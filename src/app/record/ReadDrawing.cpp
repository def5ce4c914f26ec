#include "app/record/ReadDrawing.h"

#include <cstring>
#include <filesystem>

#include "app/import/PictureImport.h"
#include "app/record/StepsFile.h"
#include "vcl/FloatTraps.h"
#include "vcl/SysUtils.h"

namespace {

std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

void Replay(const std::string& path, TOpenedDrawing& opened, TBitmap* bitmap) {
  StepsFileReader reader(path);
  const std::string folder = FolderOf(Absolute(path));
  opened.State.folder = folder;
  std::string word;
  long line = 0;
  while (reader.Next(&word, &line)) {
    try {
      const RenderStep step = ParseStep(word);
      if (step.op == RenderStep::Op::Image) {
        RunStep(step, opened.State, bitmap);
        // Written again with its full name: the new record may be saved
        // anywhere.
        const std::string file = step.file.front() == '/' ? step.file : folder + step.file;
        opened.Steps.push_back("image=" + EncodeStepFileName(file));
        continue;
      }
      {
        TDrawingTraps traps;
        RunStep(step, opened.State, bitmap);
      }
      opened.Steps.push_back(word);
    } catch (const UsageError& e) {
      throw UsageError(reader.Where(line) + e.what());
    } catch (const EOutOfResources& e) {
      throw UsageError(reader.Where(line) + e.what());
    }
  }
  // The window draws over the whole bitmap.
  if (opened.State.hasClip) opened.Steps.push_back("clip=none");
}

}  // namespace

TOpenedDrawing ReadDrawing(const std::string& path, TBitmap* into) {
  TOpenedDrawing opened;
  TBitmap bitmap;
  if (LooksLikePicture(path)) {
    opened.Picture = true;
    try {
      ReadPicture(path, &bitmap);
    } catch (const PictureError& e) {
      throw UsageError(e.what());
    }
    opened.Steps.push_back("image=" + EncodeStepFileName(Absolute(path)));
  } else {
    bitmap.SetSize(800, 600);
    for (int y = 0; y < bitmap.Height(); ++y) std::memset(bitmap.ScanLine(y), 0xFF, size_t(bitmap.Width()) * 3);
    Replay(path, opened, &bitmap);
  }
  opened.State.folder.clear();
  into->SetSize(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y)
    std::memcpy(into->ScanLine(y), bitmap.ScanLine(y), size_t(bitmap.Width()) * 3);
  return opened;
}
