// Writing a bitmap as PNG or binary PPM, streamed row by row.
#pragma once

#include <cstddef>
#include <string>

#include "vcl/Graphics.h"

enum class ImageFormat { Png, Ppm };

// The format named by the file's extension (".png", ".ppm", any case), or
// false for any other name.
bool ImageFormatForPath(const std::string& path, ImageFormat* format);

// Where encoded bytes go.  Write throws on failure.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const void* data, size_t size) = 0;
};

// Encodes the bitmap (RGB, 8 bits a channel) into the sink one row at a
// time, so that no second copy of the image is ever held.  PNG goes through
// libpng with its adaptive row filters.  Throws what the sink throws, or
// shadix::FileError (step Prepare) when the encoder fails.
void WriteImage(const TBitmap& bitmap, ImageFormat format, ByteSink& sink);

// The same into memory.
std::string EncodePng(const TBitmap& bitmap);
std::string EncodePpm(const TBitmap& bitmap);

// Writes the file whole or not at all, in the format its name says (see
// OutputFile).  Throws shadix::FileError and leaves nothing behind when the
// file cannot be written.
void WriteImageFile(const std::string& path, const TBitmap& bitmap);
