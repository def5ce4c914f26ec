// Opening a drawing to go on with it: a drawing record replayed as
// shadix-render --steps replays it, or a picture at its own size.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "app/record/RecordSteps.h"

struct TOpenedDrawing {
  bool Picture = false;
  // The steps the new record starts with: the record's own steps (a picture
  // name made absolute, a clip switched off at the end), or image=FILE.
  std::vector<std::string> Steps;
  // The settings at the end of a record, the kind drawn last among them.
  RenderState State;
};

// Reads the file into the bitmap; a record starts, as the renderer does,
// from a white 800x600 bitmap with the window's start values.  Throws
// InputError (naming the file, and the line of a record), or
// EOutOfResources where a record's bitmap does not fit in memory, and
// leaves the bitmap as it was when the file is not a good record or
// picture.  A file whose name or first bytes say picture is read as one or
// refused as one; a binary file that is neither is refused in one line.  Setting *cancel
// stops the reading of a picture with PictureCancelled.
TOpenedDrawing ReadDrawing(const std::string& path, TBitmap* into, const std::atomic<bool>* cancel = nullptr);
