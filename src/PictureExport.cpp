/*
 * Converts a TBitmap to a QImage for saving or for the clipboard, and writes text files by the
 * same route. SavePicture checks the format, the size and the converted image before it hands a
 * callback to WriteWhole, which owns the file and reports failure by throwing an Exception through
 * Fail. The file filters and the check in SavePicture both draw on PictureFormats, so a format
 * that is offered is also accepted.
 */
#include "PictureExport.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

#include "vcl/SysUtils.h"

namespace {

[[noreturn]] void Fail(const std::string& path, const QString& reason) {
  throw Exception("Cannot save " + path + ": " + reason.toStdString());
}

// Writes through a temporary file that only a complete write renames over
// the target.
template <class Write>
void WriteWhole(const std::string& path, Write write) {
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) Fail(path, file.errorString());
  QString error;
  // The callback returns false to abandon the save and may set error to give the reason. The
  // target then keeps its old contents.
  if (!write(file, error)) {
    file.cancelWriting();
    Fail(path, error.isEmpty() ? file.errorString() : error);
  }
  // Only here does the target change, and late write errors can still surface, so the result has
  // to be checked.
  if (!file.commit()) Fail(path, file.errorString());
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for negative values other than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

// Expects three bytes a pixel, blue first, and swaps them to red first. Each row is located afresh
// because rows may be padded: 5 pixels take 15 bytes, but a QImage row takes 16.
QImage PictureImage(const TBitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h && w > 0; ++y) {
    const uint8_t* bgr = bitmap.Bits() + size_t(y) * bitmap.BytesPerLine();
    uint8_t* rgb = image.scanLine(y);
    for (int x = 0; x < w; ++x, bgr += 3, rgb += 3) {
      rgb[0] = bgr[2];
      rgb[1] = bgr[1];
      rgb[2] = bgr[0];
    }
  }
  return image;
}

std::vector<std::string> PictureFormats() {
  // PNG leads the list, and the search below keeps Qt's own entry, or names differing only in
  // case, from adding it twice.
  std::vector<std::string> formats = {"png"};
  for (const QByteArray& f : QImageWriter::supportedImageFormats()) {
    const std::string name = Lower(f.toStdString());
    if (std::find(formats.begin(), formats.end(), name) == formats.end()) formats.push_back(name);
  }
  return formats;
}

std::vector<std::string> PictureFileFilters() {
  std::vector<std::string> filters;
  for (const std::string& f : PictureFormats()) {
    std::string upper = f;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    filters.push_back(upper + " image (*." + f + ")");
  }
  return filters;
}

void SavePicture(const TBitmap& bitmap, const std::string& path) {
  const std::string suffix = Lower(QFileInfo(QString::fromStdString(path)).suffix().toStdString());
  // A path without a suffix is written as PNG under exactly that name; no extension is added.
  const std::string format = suffix.empty() ? "png" : suffix;
  const std::vector<std::string> formats = PictureFormats();
  if (std::find(formats.begin(), formats.end(), format) == formats.end())
    Fail(path, QString::fromStdString("no image format is called \"" + suffix + "\""));
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) Fail(path, "the picture is empty");
  const QImage image = PictureImage(bitmap);
  if (image.isNull()) Fail(path, "not enough memory for the image");
  WriteWhole(path, [&](QSaveFile& file, QString& error) {
    // The format is passed explicitly, since a path without a suffix gives no hint of it.
    QImageWriter writer(&file, QByteArray::fromStdString(format));
    if (writer.write(image)) return true;
    error = writer.errorString();
    return false;
  });
}

void SaveText(const std::string& text, const std::string& path) {
  WriteWhole(path, [&](QSaveFile& file, QString&) {
    // A short write and the error value -1 both differ from the full size, so either one cancels
    // the save.
    return file.write(text.data(), qint64(text.size())) == qint64(text.size());
  });
}

// Needs an existing QGuiApplication, through which the clipboard is reached.
void CopyPicture(const TBitmap& bitmap) { QGuiApplication::clipboard()->setImage(PictureImage(bitmap)); }

std::string FileNameOf(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName().toStdString(); }
