/*
 * Streams a bitmap as PNG or PPM into a byte sink, so the same encoders serve a string in memory
 * and a file. Rows are converted and passed on one at a time, through a single row buffer. The PNG
 * side runs libpng with callbacks that share one PngState, which carries the sink in and any
 * failure out. Failures reach the caller as exceptions, and a file is committed only after the
 * whole image has been written.
 */
#include "render/ImageFiles.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "files/Errors.h"
#include "render/OutputFile.h"

namespace {

// The suffix must be given in lower case, since only the path's letters are folded. Only A to Z
// are folded, whatever the locale, and a path that is nothing but the suffix does not match.
bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (s.size() <= n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[s.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

void WritePpm(const TBitmap& bitmap, ByteSink& sink) {
  const std::string header =
      "P6\n" + std::to_string(bitmap.Width()) + " " + std::to_string(bitmap.Height()) + "\n255\n";
  sink.Write(header.data(), header.size());
  std::vector<unsigned char> row(size_t(bitmap.Width()) * 3);
  for (int y = 0; y < bitmap.Height(); ++y) {
    ReadRgbRow(bitmap, y, row.data());
    sink.Write(row.data(), row.size());
  }
}

// libpng reports errors by a long jump back to the setjmp in PngRows.  No
// C++ object with a destructor may live in a frame that the jump leaves, so
// a sink's exception is caught in PngWriteData, kept, and thrown again once
// libpng is out of the way.
struct PngState {
  ByteSink* sink;
  std::exception_ptr sinkError;
  char message[160];
};

// libpng requires that its error handler never return. The text is copied into the state before
// the jump, cut to 159 characters if longer, because the jump abandons the frames it may live in.
extern "C" void PngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped; without this handler libpng would print them to standard error.
extern "C" void PngWarning(png_structp, png_const_charp) {}

extern "C" void PngWriteData(png_structp png, png_bytep data, size_t size) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  bool failed = false;
  try {
    state->sink->Write(data, size);
  } catch (...) {
    state->sinkError = std::current_exception();
    failed = true;
  }
  // Raised after the catch block has ended, because a jump out of the handler would skip the end
  // of the exception's handling. WritePng prefers the kept exception to this text.
  if (failed) png_error(png, "the output could not be written");
}

extern "C" void PngFlush(png_structp) {}

// The image, one row at a time; false when libpng failed.
bool PngRows(png_structp png, png_infop info, const TBitmap& bitmap, unsigned char* row) {
  // Comes back here a second time, with a nonzero value, when PngError jumps. The row buffer
  // belongs to the caller, so no destructor is skipped in this frame.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(bitmap.Width()), png_uint_32(bitmap.Height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Each row takes the filter that makes it smallest by libpng's measure.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.Height(); ++y) {
    ReadRgbRow(bitmap, y, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

// Owns what the jump must not cross: the row buffer, the state and the libpng structures. The
// state is registered twice, as the error pointer and as the output pointer, and has to outlive
// both uses.
void WritePng(const TBitmap& bitmap, ByteSink& sink) {
  std::vector<unsigned char> row(size_t(bitmap.Width()) * 3);
  PngState state{&sink, nullptr, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngWarning);
  if (!png) throw std::bad_alloc();
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::bad_alloc();
  }
  png_set_write_fn(png, &state, PngWriteData, PngFlush);
  const bool ok = PngRows(png, info, bitmap, row.data());
  // Released before any throw below, so success and failure share one clean-up.
  png_destroy_write_struct(&png, &info);
  if (ok) return;
  if (state.sinkError) std::rethrow_exception(state.sinkError);
  // The Prepare step with no path marks a failure of the encoder itself, which ErrorLine reports
  // by its text alone. A bitmap of zero width or height ends here, since libpng refuses such a
  // header.
  throw shadix::FileError(std::string(), shadix::FileError::Step::Prepare, 0,
                          std::string("cannot encode the PNG image: ") + state.message);
}

class StringSink : public ByteSink {
 public:
  void Write(const void* data, size_t size) override { FBytes.append(static_cast<const char*>(data), size); }
  std::string FBytes;
};

// Keeps only a reference, so the file must outlive the sink.
class FileSink : public ByteSink {
 public:
  explicit FileSink(OutputFile& file) : FFile(file) {}
  void Write(const void* data, size_t size) override { FFile.Write(data, size); }

 private:
  OutputFile& FFile;
};

}  // namespace

bool ImageFormatForPath(const std::string& path, ImageFormat* format) {
  if (EndsWithNoCase(path, ".png")) {
    *format = ImageFormat::Png;
    return true;
  }
  if (EndsWithNoCase(path, ".ppm")) {
    *format = ImageFormat::Ppm;
    return true;
  }
  return false;
}

void WriteImage(const TBitmap& bitmap, ImageFormat format, ByteSink& sink) {
  if (format == ImageFormat::Png)
    WritePng(bitmap, sink);
  else
    WritePpm(bitmap, sink);
}

std::string EncodePng(const TBitmap& bitmap) {
  StringSink sink;
  WritePng(bitmap, sink);
  return sink.FBytes;
}

std::string EncodePpm(const TBitmap& bitmap) {
  StringSink sink;
  WritePpm(bitmap, sink);
  return sink.FBytes;
}

void WriteImageFile(const std::string& path, const TBitmap& bitmap) {
  ImageFormat format = ImageFormat::Png;
  // For any other extension the lookup leaves format untouched, and the image is written as PNG.
  ImageFormatForPath(path, &format);
  OutputFile file(path);
  FileSink sink(file);
  WriteImage(bitmap, format, sink);
  // Reached only if no write threw; an exception from the encoder or the file leaves the function
  // before the commit.
  file.Commit();
}
