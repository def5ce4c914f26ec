#include "app/import/PngReader.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

#include "app/import/OverWhite.h"
#include "app/import/PictureFormats.h"

namespace {

// libpng reports errors by a long jump back to the setjmp in Decode: no C++
// object with a destructor lives in the frames the jump leaves, so the
// state is plain data, freed by the caller.
struct PngRead {
  std::FILE* file;
  int64_t fileSize;
  const ShadixPictureTarget* target;
  int maxSide;
  unsigned char* rgba;  // one row, or the whole picture when interlaced
  char message[256];
};

extern "C" void PngFail(png_structp png, png_const_charp message) {
  auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
  if (!read->message[0]) std::snprintf(read->message, sizeof read->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings (an ancillary chunk's bad CRC, an unusual profile) do not change
// the pixels.
extern "C" void PngIgnore(png_structp, png_const_charp) {}

extern "C" void PngReadFile(png_structp png, png_bytep data, size_t size) {
  auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
  if (std::fread(data, 1, size, read->file) != size) png_error(png, "the file ends before the picture does");
}

void Refuse(png_structp png, PngRead* read, const std::string& message) {
  std::snprintf(read->message, sizeof read->message, "%s", message.c_str());
  png_longjmp(png, 1);
}

bool Cancelled(const ShadixPictureTarget* target) { return target->cancelled && target->cancelled(target->context); }

void PutRow(const unsigned char* rgba, unsigned char* to, png_uint_32 width) {
  for (png_uint_32 x = 0; x < width; ++x, rgba += 4, to += 3) {
    to[0] = OverWhite(rgba[2], rgba[3]);
    to[1] = OverWhite(rgba[1], rgba[3]);
    to[2] = OverWhite(rgba[0], rgba[3]);
  }
}

bool Decode(png_structp png, png_infop info, PngRead* read) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  const int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
  if (width > png_uint_32(read->maxSide) || height > png_uint_32(read->maxSide))
    Refuse(png, read,
           "too large (" + std::to_string(width) + "x" + std::to_string(height) + "; at most " +
               std::to_string(read->maxSide) + " a side)");
  if (!WithinDecodingBudget(width, height, 1, read->fileSize))
    Refuse(png, read, OverBudgetReason(width, height, 1, read->fileSize));

  // Eight bits of red, green, blue and alpha a pixel, whatever the file holds.
  png_set_expand(png);
  if (depth == 16) png_set_scale_16(png);
  if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) Refuse(png, read, "an unexpected PNG pixel layout");

  const size_t rowBytes = size_t(width) * 4;
  read->rgba = static_cast<unsigned char*>(std::calloc(passes > 1 ? height : 1, rowBytes));
  if (!read->rgba || !read->target->resize(read->target->context, int(width), int(height)))
    Refuse(png, read, "out of memory for a picture of " + std::to_string(width) + "x" + std::to_string(height));
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) {
      if (y % 64 == 0 && Cancelled(read->target)) Refuse(png, read, "cancelled");
      unsigned char* row = passes > 1 ? read->rgba + rowBytes * y : read->rgba;
      png_read_row(png, row, nullptr);
      if (passes == 1) PutRow(row, read->target->row(read->target->context, int(y)), width);
    }
  if (passes > 1)
    for (png_uint_32 y = 0; y < height; ++y)
      PutRow(read->rgba + rowBytes * y, read->target->row(read->target->context, int(y)), width);
  // The rest of the file: a cut or a damaged chunk after the pixels is
  // refused as well.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool ReadPng(std::FILE* file, int64_t fileSize, const ShadixPictureTarget* target, int maxSide, std::string* reason) {
  PngRead read{file, fileSize, target, maxSide, nullptr, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, PngFail, PngIgnore);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    *reason = "out of memory";
    return false;
  }
  png_set_read_fn(png, &read, PngReadFile);
  // The side limit is checked above, with the program's own message.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  const bool ok = Decode(png, info, &read);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(read.rgba);
  if (!ok) *reason = read.message;
  return ok;
}
