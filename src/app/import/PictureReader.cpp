// The picture reader module (see PictureReader.h), on Qt's image readers.
#include "app/import/PictureReader.h"

#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cerrno>
#include <cstdio>
#include <string>

#include "files/RegularFile.h"

namespace {

// Qt refuses images above its allocation limit (256 MB by default); ours is
// the side limit, whose largest 32-bit image takes 1 GiB.
constexpr int kAllocationLimitMB = 1024 + 64;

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

// One channel laid over white with its alpha, rounded to nearest.
unsigned char OverWhite(int channel, int alpha) {
  return static_cast<unsigned char>((channel * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Opens the picture file by its bytes (a name need not be UTF-8, which a
// QString could not carry), only when it is a regular file: a device or a
// pipe could hold the program up or feed the decoder without end.
bool OpenPictureFile(const char* path, QFile* file, std::string* problem) {
  const shadix::TRegularFile opened = shadix::OpenRegularFile(path);
  if (opened.fd < 0) {
    *problem = opened.special || opened.error == EISDIR ? "not a regular file"
               : opened.error == ENOENT                 ? "no such file"
               : opened.error == EACCES                 ? "permission denied"
                                                        : shadix::RegularFileProblem(opened);
    return false;
  }
  if (!file->open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    close(opened.fd);
    *problem = file->errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool shadix_looks_like_picture(const char* path) {
  QFile file;
  std::string problem;
  return OpenPictureFile(path, &file, &problem) && !QImageReader::imageFormat(&file).isEmpty();
}

extern "C" __attribute__((visibility("default"))) bool shadix_read_picture(const char* path,
                                                                           const ShadixPictureTarget* target,
                                                                           int maxSide, char* reason,
                                                                           size_t reasonSize) {
  QFile file;
  std::string problem;
  if (!OpenPictureFile(path, &file, &problem)) return Fail(reason, reasonSize, problem);

  QImageReader::setAllocationLimit(kAllocationLimitMB);
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  // Photographs come the right way up, as image viewers show them.
  reader.setAutoTransform(true);
  if (!reader.canRead()) return Fail(reason, reasonSize, "not a picture in a format this program reads");
  const QSize announced = reader.size();
  if (announced.isValid() && !Within(announced, maxSide)) return Fail(reason, reasonSize, TooLarge(announced, maxSide));

  QImage image = reader.read();
  if (image.isNull()) return Fail(reason, reasonSize, reader.errorString().toStdString());
  if (!Within(image.size(), maxSide)) return Fail(reason, reasonSize, TooLarge(image.size(), maxSide));
  image = image.convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return Fail(reason, reasonSize, "out of memory");

  if (!target->resize(target->context, image.width(), image.height()))
    return Fail(reason, reasonSize, "out of memory for a picture of " + SizeText(image.size()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    unsigned char* to = target->row(target->context, y);
    for (int x = 0; x < image.width(); ++x, to += 3) {
      const int alpha = qAlpha(from[x]);
      to[0] = OverWhite(qBlue(from[x]), alpha);
      to[1] = OverWhite(qGreen(from[x]), alpha);
      to[2] = OverWhite(qRed(from[x]), alpha);
    }
  }
  return true;
}
