// The picture leaves the program: as an image file, as the drawing
// record's text file, or on the clipboard.
//
// Files are written whole or not at all: into a temporary file beside the
// target, which replaces the target only once it is complete.  A failure
// throws shadix::FileError with the file and the reason (the window words
// it, ErrorMessages.h), and leaves an existing file as it was.
#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "vcl/Graphics.h"

// The bitmap as an image of 24-bit RGB pixels, the same values byte for
// byte.
QImage PictureImage(const TBitmap& bitmap);

// The extensions of the image formats Qt can write here, lower case, "png"
// first.
std::vector<std::string> PictureFormats();
// File dialog filters for them: PNG first, then each other format.
std::vector<std::string> PictureFileFilters();

// Writes the bitmap in the format the file name's extension names (PNG for
// a name without one).  Lossless formats hold the pixels exactly.
void SavePicture(const TBitmap& bitmap, const std::string& path);
// Whether SavePicture can write the format the name's extension names, and
// whether that format holds every pixel exactly (PNG, BMP, PPM, TIFF).
bool CanSavePicture(const std::string& path);
bool KeepsEveryPixel(const std::string& path);
// Writes text as it is.
void SaveText(const std::string& text, const std::string& path);

// Puts the picture on the clipboard as an image.
void CopyPicture(const TBitmap& bitmap);

// The last part of a path: what the status bar names.
std::string FileNameOf(const std::string& path);
