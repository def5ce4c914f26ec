/*
 * Converts the drawn bitmap to a QImage and from there to an encoded file or clipboard content.
 * SavePicture settles the format from the name, refuses an unknown format or an empty bitmap,
 * encodes into memory and hands the bytes to WriteWhole, which SaveText shares. CanSavePicture,
 * KeepsEveryPixel and SavePicture all take the format from FormatOf, so a name means the same
 * format to each of them.
 */
#include "app/export/PictureExport.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <algorithm>

#include "files/AtomicFile.h"
#include "files/Errors.h"
#include "vcl/qt/Translate.h"

namespace {

// What keeps the picture from being saved before any file is opened (the
// reason in the desktop's language).
[[noreturn]] void Fail(const std::string& path, const QString& reason) {
  // Step::Prepare with error 0 marks a failure that comes before writing, so ErrorMessage shows
  // the error's own text instead of counts of bytes written.
  throw shadix::FileError(path, shadix::FileError::Step::Prepare, 0, reason.toStdString());
}

// Writes the bytes as a whole new version of the file, which replaces the
// target only once every byte is on the disk.
void WriteWhole(const std::string& path, const QByteArray& bytes) {
  shadix::AtomicFile file(path);
  // The size goes along with the data, so zero bytes inside an encoded picture do not cut it
  // short.
  file.Write(bytes.constData(), size_t(bytes.size()));
  file.Commit();
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes of non-ASCII names can be where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

QImage PictureImage(const TBitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  QImage image(w, h, QImage::Format_RGB888);
  // Goes row by row because QImage pads each scan line to a multiple of 4 bytes: at width 5 a row
  // has 15 bytes of pixels but takes 16. A width of 0 reads no row.
  for (int y = 0; y < h && w > 0; ++y) ReadRgbRow(bitmap, y, image.scanLine(y));
  return image;
}

std::vector<std::string> PictureFormats() {
  std::vector<std::string> formats = {"png"};
  for (const QByteArray& f : QImageWriter::supportedImageFormats()) {
    const std::string name = Lower(f.toStdString());
    // Qt's own "png" is dropped here, since the list already starts with it; names that differ
    // only in case also count as one.
    if (std::find(formats.begin(), formats.end(), name) == formats.end()) formats.push_back(name);
  }
  return formats;
}

std::vector<std::string> PictureFileFilters() {
  std::vector<std::string> filters;
  for (const std::string& f : PictureFormats()) {
    std::string upper = f;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    filters.push_back(QCoreApplication::translate("PictureExport", "%1 image (*.%2)")
                          .arg(QString::fromStdString(upper), QString::fromStdString(f))
                          .toStdString());
  }
  return filters;
}

namespace {

// The format a name's extension names; PNG for a name without one.
std::string FormatOf(const std::string& path) {
  // suffix() is the part after the last dot: "a.b.PNG" gives "png", and "drawing" gives "", which
  // becomes "png".
  const std::string suffix = Lower(QFileInfo(QString::fromStdString(path)).suffix().toStdString());
  return suffix.empty() ? "png" : suffix;
}

}  // namespace

bool CanSavePicture(const std::string& path) {
  const std::vector<std::string> formats = PictureFormats();
  return std::find(formats.begin(), formats.end(), FormatOf(path)) != formats.end();
}

// Goes by the name alone and does not ask whether Qt can write the format; that is
// CanSavePicture's question. "a.jpg" gives false, "a" gives true as PNG.
bool KeepsEveryPixel(const std::string& path) {
  static const char* const lossless[] = {"png", "bmp", "ppm", "tif", "tiff"};
  const std::string format = FormatOf(path);
  return std::any_of(std::begin(lossless), std::end(lossless), [&](const char* f) { return format == f; });
}

void SavePicture(const TBitmap& bitmap, const std::string& path) {
  const std::string suffix = Lower(QFileInfo(QString::fromStdString(path)).suffix().toStdString());
  const std::string format = FormatOf(path);
  const std::vector<std::string> formats = PictureFormats();
  if (std::find(formats.begin(), formats.end(), format) == formats.end())
    Fail(path, QCoreApplication::translate("PictureExport", "no image format is called \"%1\"")
                   .arg(QString::fromStdString(suffix)));
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
    Fail(path, QCoreApplication::translate("PictureExport", "the picture is empty"));
  const QImage image = PictureImage(bitmap);
  if (image.isNull()) Fail(path, QCoreApplication::translate("PictureExport", "not enough memory for the image"));
  // Encoded in memory first, so that the file gets written in one checked
  // piece.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A buffer has no file name to tell the format from, so the writer is given it outright.
  QImageWriter writer(&buffer, QByteArray::fromStdString(format));
  if (!writer.write(image)) Fail(path, writer.errorString());
  WriteWhole(path, bytes);
}

void SaveText(const std::string& text, const std::string& path) {
  WriteWhole(path, QByteArray::fromStdString(text));
}

void CopyPicture(const TBitmap& bitmap) { QGuiApplication::clipboard()->setImage(PictureImage(bitmap)); }

std::string FileNameOf(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName().toStdString(); }
