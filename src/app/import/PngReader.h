// PNG pictures read with libpng itself rather than through Qt: every error
// refuses the file (Qt keeps the rows read before a cut), nothing is printed
// (libpng's default handler writes to standard error), rows go one at a time
// into the target, so 16 bits a channel cost no more than 8, and the reading
// can be stopped between rows.  The pixels are those Qt gives: 16-bit
// channels rounded to 8 bits, then laid over white.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/import/PictureReader.h"

// Reads the PNG file (from its first byte) into the target; false with a
// one-line reason.
bool ReadPng(std::FILE* file, int64_t fileSize, const ShadixPictureTarget* target, int maxSide, std::string* reason);
