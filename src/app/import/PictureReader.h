// The picture reader module: Qt's image readers behind a C interface, in a
// module of its own (shadix-pictures.so) that a program loads only when it
// reads a picture.  The renderer stays a small program with no Qt in it,
// and both programs decode a picture with the same code.
#pragma once

#include <cstddef>

extern "C" {

// Where the pixels go: the reader gives the target the picture's size, then
// writes each row (blue, green, red, 3 bytes a pixel) where row() says.
struct ShadixPictureTarget {
  void* context;
  // False when the target cannot take that size (memory).
  bool (*resize)(void* context, int width, int height);
  unsigned char* (*row)(void* context, int y);
};

// Reads the picture; true on success.  On failure, writes a one-line
// reason (without the file's name) into reason and leaves the target as it
// was, unless resize() was the step that failed.
typedef bool (*ShadixReadPicture)(const char* path, const ShadixPictureTarget* target, int maxSide, char* reason,
                                  size_t reasonSize);
// Whether the file's first bytes are those of an image format Qt reads.
typedef bool (*ShadixLooksLikePicture)(const char* path);
}

#define SHADIX_READ_PICTURE "shadix_read_picture"
#define SHADIX_LOOKS_LIKE_PICTURE "shadix_looks_like_picture"
#define SHADIX_PICTURE_MODULE "shadix-pictures.so"
