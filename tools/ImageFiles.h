// Writing a bitmap as PNG or binary PPM.
#pragma once

#include <string>

#include "vcl/Graphics.h"

enum class ImageFormat { Png, Ppm };

// The format named by the file's extension (".png", ".ppm", any case), or
// false for any other name.
bool ImageFormatForPath(const std::string& path, ImageFormat* format);

// Encodes the bitmap (RGB, 8 bits a channel).
std::string EncodePng(const TBitmap& bitmap);
std::string EncodePpm(const TBitmap& bitmap);

// Writes the file whole or not at all: the bytes go to a temporary file
// beside it, which replaces the target only once it is complete.  Returns
// false (and leaves nothing behind) when the file cannot be written.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);
