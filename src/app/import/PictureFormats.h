// What a picture file says of itself before a decoder sees it: its format by
// its first bytes or its name, and for the formats whose decoders accept a
// file that ends early (JPEG, GIF, BMP), whether the file is whole and what
// decoding it will cost.  Plain C++: the checks read the file as bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A format this program may meet: its name for messages, and the Debian
// package that gives Qt its reader when Qt itself has none (null when no
// package does).
struct PictureFormat {
  const char* name;
  const char* package;
};

// The format the first bytes say, or null.  Knows the formats Qt reads with
// or without its plugins and a few it cannot read at all.
const PictureFormat* FormatByContent(const unsigned char* head, size_t size);

// Whether the name ends in a picture format's extension (any case).
bool HasPictureExtension(const std::string& path);

// The outcome of walking a file's structure.
struct PictureWalk {
  bool whole = true;       // false: the reason says what is wrong
  std::string reason;
  int64_t width = 0, height = 0;  // 0 when the walk does not know them
  int64_t passes = 1;      // times each pixel is decoded: a progressive JPEG's scans
};

// The walks, given the file from its first byte.  Each reads the file to
// its end at most once, never holding more than a small buffer.
PictureWalk WalkJpeg(std::FILE* file);
PictureWalk WalkGif(std::FILE* file);
PictureWalk WalkBmp(std::FILE* file, int64_t fileSize);
// Windows icons and cursors: only that what the directory lists is there.
PictureWalk WalkIco(std::FILE* file, int64_t fileSize);

// Whether decoding width x height pixels `passes` times is within what a
// file of fileSize bytes may cost (see PictureReader.h).
bool WithinDecodingBudget(int64_t width, int64_t height, int64_t passes, int64_t fileSize);
// The one-line reason when it is not.
std::string OverBudgetReason(int64_t width, int64_t height, int64_t passes, int64_t fileSize);
