// Pictures come into the program: any image file Qt can read becomes a
// 24-bit bitmap at the image's own size.  The window's Open and the image=
// step of a drawing record both read through here (and through the picture
// module, PictureReader.h, loaded at the first picture), so a replay gives
// the same bytes as the window showed.
#pragma once

#include <stdexcept>
#include <string>

#include "vcl/Graphics.h"

// A picture that cannot be read; the message names the file and the reason.
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether the file's first bytes are those of an image format Qt reads
// (the name's extension is not consulted).
bool LooksLikePicture(const std::string& path);

// Reads the picture into the bitmap, which takes its size and pixels.  The
// image is turned as its orientation tag says, and transparent pixels are
// laid over white.  Only a regular file within the size limit is read; on
// any failure the bitmap is left as it was and PictureError is thrown.
void ReadPicture(const std::string& path, TBitmap* into);
