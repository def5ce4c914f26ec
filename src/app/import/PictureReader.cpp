// The picture reader module (see PictureReader.h): PNG through libpng
// (PngReader.h), every other format through Qt's image readers, after the
// file's own structure has said that it is whole and what it costs.
#include "app/import/PictureReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "app/import/OverWhite.h"
#include "app/import/PictureFormats.h"
#include "app/import/PngReader.h"
#include "files/RegularFile.h"

namespace {

// Qt refuses images above its allocation limit (256 MB by default); ours
// lets the largest picture in through a reader that decodes 16 bits a
// channel (8 bytes a pixel: 2 GiB).
constexpr int kAllocationLimitMB = 2048 + 64;
// Rows converted from Qt's image into the target at a time.
constexpr int kStripRows = 64;

bool Fail(char* reason, size_t size, const std::string& text) {
  std::snprintf(reason, size, "%s", text.c_str());
  return false;
}

std::string SizeText(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

bool Within(QSize size, int maxSide) {
  return 0 < size.width() && size.width() <= maxSide && 0 < size.height() && size.height() <= maxSide;
}

std::string TooLarge(QSize size, int maxSide) {
  return "too large (" + SizeText(size) + "; at most " + std::to_string(maxSide) + " a side)";
}

bool Cancelled(const ShadixPictureTarget* target) { return target->cancelled && target->cancelled(target->context); }

// What Qt's image readers log goes into the reason of the picture that the
// thread is reading, not to standard error; every other message goes where
// it went before.
thread_local std::string* tCaptured = nullptr;
QtMessageHandler gOutside = nullptr;

void CaptureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (tCaptured) {
    if (tCaptured->empty()) *tCaptured = text.simplified().toStdString();
    return;
  }
  if (gOutside)
    gOutside(type, context, text);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

class CapturedMessages {
 public:
  CapturedMessages() {
    static std::once_flag once;
    std::call_once(once, [] { gOutside = qInstallMessageHandler(CaptureMessage); });
    tCaptured = &text;
  }
  ~CapturedMessages() { tCaptured = nullptr; }
  std::string text;
};

// The file as Qt's readers see it, unbuffered, so that each read they ask
// for is one read here: a read that comes back short means the file ended
// before the decoder was done.  It also stops a decoder when the reading is
// cancelled.
class WatchedFile : public QFile {
 public:
  explicit WatchedFile(const ShadixPictureTarget* target) : FTarget(target) {}
  void Watch() { FShort = FCancelled = false; }
  bool ShortRead() const { return FShort; }
  bool WasCancelled() const { return FCancelled; }

 protected:
  qint64 readData(char* data, qint64 size) override {
    if (Cancelled(FTarget)) {
      FCancelled = true;
      return -1;
    }
    const qint64 n = QFile::readData(data, size);
    if (n < size) FShort = true;
    return n;
  }

 private:
  const ShadixPictureTarget* FTarget;
  bool FShort = false, FCancelled = false;
};

// The file, opened without waiting and only when it is a regular file.
struct OpenedFile {
  std::FILE* file = nullptr;
  int64_t size = 0;
  std::string problem;
  ~OpenedFile() {
    if (file) std::fclose(file);
  }
};

void Open(const char* path, OpenedFile& opened) {
  // A device or a pipe could feed the decoder without end, or never.
  const shadix::TRegularFile regular = shadix::OpenRegularFile(path);
  if (regular.fd < 0) {
    opened.problem = regular.special || regular.error == EISDIR ? "not a regular file"
                     : regular.error == ENOENT                  ? "no such file"
                     : regular.error == EACCES                  ? "permission denied"
                                                                : shadix::RegularFileProblem(regular);
    return;
  }
  struct stat info;
  opened.size = fstat(regular.fd, &info) == 0 ? info.st_size : 0;
  opened.file = fdopen(regular.fd, "rb");
  if (!opened.file) {
    close(regular.fd);
    opened.problem = "out of memory";
  }
}

// Whether Qt, as installed, has a reader for the format.
bool QtReads(const char* format) {
  return QImageReader::supportedImageFormats().contains(QByteArray(format).toLower());
}

// Why a picture in a format Qt has no reader for cannot be read.
std::string Unreadable(const PictureFormat& format) {
  if (format.package)
    return std::string("a picture in the ") + format.name + " format, which this program reads only with the package " +
           format.package + " installed";
  return std::string("a picture in the ") + format.name + " format, which this program cannot read";
}

// The formats known only by their names, and the package that reads them.
const PictureFormat* FormatByName(const std::string& path) {
  static const PictureFormat tga{"TGA", "qt6-image-formats-plugins"}, wbmp{"WBMP", "qt6-image-formats-plugins"},
      tiff{"TIFF", "qt6-image-formats-plugins"}, webp{"WebP", "qt6-image-formats-plugins"};
  std::string ext = path.substr(path.rfind('.') == std::string::npos ? path.size() : path.rfind('.') + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == "tga" && !QtReads("tga")) return &tga;
  if (ext == "wbmp" && !QtReads("wbmp")) return &wbmp;
  if ((ext == "tif" || ext == "tiff") && !QtReads("tiff")) return &tiff;
  if (ext == "webp" && !QtReads("webp")) return &webp;
  return nullptr;
}

size_t Head(std::FILE* file, unsigned char* head, size_t size) {
  const size_t n = std::fread(head, 1, size, file);
  std::rewind(file);
  return n;
}

// Qt's image in strips, each converted to 32-bit ARGB and laid over white.
bool PutImage(const QImage& image, const ShadixPictureTarget* target) {
  const bool direct = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
  for (int top = 0; top < image.height(); top += kStripRows) {
    if (Cancelled(target)) return false;
    const int rows = std::min(kStripRows, image.height() - top);
    const QImage strip =
        direct ? image : image.copy(0, top, image.width(), rows).convertToFormat(QImage::Format_ARGB32);
    if (strip.isNull()) return false;
    for (int y = 0; y < rows; ++y) {
      const auto* from = reinterpret_cast<const QRgb*>(strip.constScanLine(direct ? top + y : y));
      unsigned char* to = target->row(target->context, top + y);
      for (int x = 0; x < image.width(); ++x, to += 3) {
        const int alpha = qAlpha(from[x]);
        to[0] = OverWhite(qBlue(from[x]), alpha);
        to[1] = OverWhite(qGreen(from[x]), alpha);
        to[2] = OverWhite(qRed(from[x]), alpha);
      }
    }
  }
  return true;
}

bool ReadWithQt(int fd, const PictureFormat* format, bool shortReadsTell, const PictureWalk& walk,
                int64_t fileSize, const ShadixPictureTarget* target, int maxSide, char* reason, size_t reasonSize) {
  CapturedMessages messages;
  QImageReader::setAllocationLimit(kAllocationLimitMB);
  WatchedFile file(target);
  if (lseek(fd, 0, SEEK_SET) != 0 || !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered))
    return Fail(reason, reasonSize, file.errorString().toStdString());
  QImageReader reader(&file);
  // Photographs come the right way up, as image viewers show them.
  reader.setAutoTransform(true);
  if (!reader.canRead()) {
    if (format && !QtReads(format->name)) return Fail(reason, reasonSize, Unreadable(*format));
    return Fail(reason, reasonSize, "not a picture in a format this program reads");
  }
  QSize announced = reader.size();
  if (walk.width > 0 && walk.height > 0 && !announced.isValid())
    announced = QSize(int(std::min<int64_t>(walk.width, INT32_MAX)), int(std::min<int64_t>(walk.height, INT32_MAX)));
  if (announced.isValid()) {
    if (!Within(announced, maxSide)) return Fail(reason, reasonSize, TooLarge(announced, maxSide));
    if (!WithinDecodingBudget(announced.width(), announced.height(), walk.passes, fileSize))
      return Fail(reason, reasonSize,
                  OverBudgetReason(announced.width(), announced.height(), walk.passes, fileSize));
  }

  const bool watched = shortReadsTell && reader.format() != "xpm";
  // Only the decoder's own reads count: finding the format peeks.
  file.Watch();
  const QImage image = reader.read();
  if (file.WasCancelled()) return Fail(reason, reasonSize, "cancelled");
  if (image.isNull())
    return Fail(reason, reasonSize, messages.text.empty() ? reader.errorString().toStdString() : messages.text);
  if (watched && file.ShortRead()) return Fail(reason, reasonSize, "the file ends before the picture does");
  if (!Within(image.size(), maxSide)) return Fail(reason, reasonSize, TooLarge(image.size(), maxSide));
  if (!WithinDecodingBudget(image.width(), image.height(), walk.passes, fileSize))
    return Fail(reason, reasonSize, OverBudgetReason(image.width(), image.height(), walk.passes, fileSize));

  if (!target->resize(target->context, image.width(), image.height()))
    return Fail(reason, reasonSize, "out of memory for a picture of " + SizeText(image.size()));
  if (!PutImage(image, target)) return Fail(reason, reasonSize, Cancelled(target) ? "cancelled" : "out of memory");
  return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool shadix_looks_like_picture(const char* path) {
  if (HasPictureExtension(path)) return true;
  OpenedFile opened;
  Open(path, opened);
  if (!opened.file) return false;
  unsigned char head[64] = {};
  const size_t n = Head(opened.file, head, sizeof head);
  if (FormatByContent(head, n)) return true;
  CapturedMessages messages;
  QFile file;
  if (!file.open(opened.file, QIODevice::ReadOnly)) return false;
  return !QImageReader::imageFormat(&file).isEmpty();
}

extern "C" __attribute__((visibility("default"))) bool shadix_read_picture(const char* path,
                                                                           const ShadixPictureTarget* target,
                                                                           int maxSide, char* reason,
                                                                           size_t reasonSize) {
  OpenedFile opened;
  Open(path, opened);
  if (!opened.file) return Fail(reason, reasonSize, opened.problem);
  if (opened.size == 0) return Fail(reason, reasonSize, "the file is empty");
  unsigned char head[64] = {};
  const PictureFormat* format = FormatByContent(head, Head(opened.file, head, sizeof head));
  if (!format) format = FormatByName(path);
  if (format && !format->package && std::strcmp(format->name, "PNG") == 0) {
    std::string why;
    if (ReadPng(opened.file, opened.size, target, maxSide, &why)) return true;
    return Fail(reason, reasonSize, why);
  }
  PictureWalk walk;
  bool walked = true;
  if (format && std::strcmp(format->name, "JPEG") == 0)
    walk = WalkJpeg(opened.file);
  else if (format && std::strcmp(format->name, "GIF") == 0)
    walk = WalkGif(opened.file);
  else if (format && std::strcmp(format->name, "BMP") == 0)
    walk = WalkBmp(opened.file, opened.size);
  else
    walked = false;
  if (format && std::strcmp(format->name, "ICO") == 0) walk = WalkIco(opened.file, opened.size);
  if (!walk.whole) return Fail(reason, reasonSize, walk.reason);
  // A short read means a cut file where the reader asks for exactly what
  // the picture needs.  Not so for the files walked above, whose readers
  // fetch in blocks or stop at an end mark, nor for pictures as text (XPM,
  // PBM/PGM/PPM in digits), read a character or a line at a time, whose
  // readers find missing pixels themselves.
  const bool textPnm = head[0] == 'P' && head[1] >= '1' && head[1] <= '3';
  return ReadWithQt(fileno(opened.file), format, !walked && !textPnm, walk, opened.size, target, maxSide, reason,
                    reasonSize);
}
