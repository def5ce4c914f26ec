// Pictures come into the program: any image file Qt can read becomes a
// 24-bit bitmap at the image's own size.  The window's Open and the image=
// step of a drawing record both read through here (and through the picture
// module, PictureReader.h, loaded at the first picture), so a replay gives
// the same bytes as the window showed.
#pragma once

#include <atomic>
#include <string>

#include "files/Errors.h"
#include "vcl/Graphics.h"

// A picture that cannot be read is an InputError that names the file and
// the reason; a reading stopped by its cancel flag, PictureCancelled.
using shadix::InputError;
using shadix::PictureCancelled;

// Whether the file is to be read as a picture (and refused as one if it
// cannot be read): its first bytes are those of a picture format, whether
// this program reads it or not, or its name ends in a picture format's
// extension (so an empty "x.png" is a picture that cannot be read).
// Special files are judged by their names only: they are never opened.
bool LooksLikePicture(const std::string& path);

// Reads the picture into the bitmap, which takes its size and pixels.  The
// image is turned as its orientation tag says, and transparent pixels are
// laid over white.  Only a regular file within the size limit is read; on
// any failure the bitmap is left as it was and InputError is thrown.
// A picture is read whole or not at all (a file that ends early is
// refused), and only when its size is in proportion to its file (see
// PictureReader.h).  Setting *cancel stops the reading soon after, with
// PictureCancelled; it may be set from any thread.
void ReadPicture(const std::string& path, TBitmap* into, const std::atomic<bool>* cancel = nullptr);
