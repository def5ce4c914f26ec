// The picture reader module: Qt's image readers (and libpng for PNG) behind
// a C interface, in a module of its own (shadix-pictures.so) that a program
// loads only when it reads a picture.  The renderer stays a small program
// with no Qt in it, and both programs decode a picture with the same code.
//
// A picture is read whole or refused: a file that ends early, or whose
// compressed data stops or points outside the picture, is refused, so no
// pixel is ever left to whatever memory held.  What a file may cost is
// bounded before any pixel is decoded: at most maxSide pixels a side, and
// at most SHADIX_PIXELS_PER_BYTE pixels for each byte of the file (a
// picture of up to SHADIX_FREE_PIXELS pixels is always allowed); for a
// progressive JPEG, every scan counts its pixels again.
#pragma once

#include <cstddef>

#define SHADIX_PIXELS_PER_BYTE 4096
#define SHADIX_FREE_PIXELS (4096 * 4096)

extern "C" {

// Where the pixels go: the reader gives the target the picture's size, then
// writes each row (blue, green, red, 3 bytes a pixel) where row() says.
struct ShadixPictureTarget {
  void* context;
  // False when the target cannot take that size (memory).
  bool (*resize)(void* context, int width, int height);
  unsigned char* (*row)(void* context, int y);
  // Asked now and then while the picture is decoded: true stops the reading
  // (it then fails with the reason "cancelled").  May be null.
  bool (*cancelled)(void* context);
};

// Reads the picture; true on success.  On failure, writes a one-line
// reason (without the file's name) into reason and leaves the target as it
// was, unless resize() was the step that failed.  Nothing is printed: what
// Qt's readers would log goes into the reason.
typedef bool (*ShadixReadPicture)(const char* path, const ShadixPictureTarget* target, int maxSide, char* reason,
                                  size_t reasonSize);
// Whether the file is to be read as a picture: its first bytes are those of
// a picture format (one this program reads or another), or its name ends in
// a picture format's extension.
typedef bool (*ShadixLooksLikePicture)(const char* path);
}

#define SHADIX_READ_PICTURE "shadix_read_picture"
#define SHADIX_LOOKS_LIKE_PICTURE "shadix_looks_like_picture"
#define SHADIX_PICTURE_MODULE "shadix-pictures.so"
