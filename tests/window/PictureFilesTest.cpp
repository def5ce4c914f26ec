// Pictures from hostile files, through both programs: the window's Open
// and shadix-render's image= step refuse the same files with one line each
// (cut files, run-length data that leaves pixels out or reaches outside,
// files that claim far more pixels than they could hold, files that only
// look like pictures), and read every good one to the bytes Qt decodes.
#include <png.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <thread>

#include "app/form/BackgroundOpen.h"
#include "app/import/PictureImport.h"
#include "render/ImageFiles.h"
#include "render/PixelCrc.h"
#include "window/PictureFixture.h"

using namespace windowtest;

namespace {

std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

// A BMP file: 8 bits a pixel with a grey palette, uncompressed or with
// run-length data (compression 1), or 24 bits a pixel.
std::string Bmp(int width, int height, int bpp, int compression, const std::string& data) {
  const std::string palette = [&] {
    std::string p;
    for (int i = 0; bpp == 8 && i < 256; ++i) p += std::string(3, char(i)) + '\0';
    return p;
  }();
  const std::string header = Le(40, 4) + Le(uint32_t(width), 4) + Le(uint32_t(height), 4) + Le(1, 2) + Le(bpp, 2) +
                             Le(uint32_t(compression), 4) + Le(uint32_t(data.size()), 4) + Le(2835, 4) +
                             Le(2835, 4) + Le(0, 4) + Le(0, 4);
  const uint32_t offset = uint32_t(14 + header.size() + palette.size());
  return "BM" + Le(uint32_t(offset + data.size()), 4) + Le(0, 4) + Le(offset, 4) + header + palette + data;
}

std::string Bmp24(int width, int height) {
  std::string data;
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < rowBytes; ++i) data += char(i < width * 3 ? (i * 7 + y * 13) & 0xFF : 0);
  return Bmp(width, height, 24, 0, data);
}

// Run-length rows of 8 pixels: one run each, an end of line after each.
std::string RleRows(int rows) {
  std::string data;
  for (int y = 0; y < rows; ++y) data += std::string{char(8), char(y * 30), 0, 0};
  return data;
}

// A GIF of 4x2 pixels with a two-colour table; its image data is the
// uncompressed-style LZW stream of 2-bit codes Clear, pixels..., End.
std::string Gif() {
  std::string gif = "GIF89a" + Le(4, 2) + Le(2, 2) + char(0x80) + '\0' + '\0';
  gif += std::string("\x00\x00\x00\xff\xff\xff", 6);
  gif += ',' + Le(0, 2) + Le(0, 2) + Le(4, 2) + Le(2, 2) + '\0';
  // Minimum code size 2: Clear = 4, End = 5, codes of 3 bits.  Every pixel
  // is sent as itself and the Clear code comes often enough that the code
  // size never grows.
  const int codes[] = {4, 1, 0, 4, 1, 0, 4, 0, 1, 4, 0, 1, 5};
  std::string data;
  uint32_t bits = 0;
  int count = 0;
  for (int c : codes) {
    bits |= uint32_t(c) << count;
    count += 3;
    while (count >= 8) {
      data += char(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  }
  if (count > 0) data += char(bits & 0xFF);
  gif += char(2) + std::string(1, char(data.size())) + data + '\0' + ';';
  return gif;
}

// A PNG written with libpng: RGBA (or a palette with transparency), 8 bits,
// interlaced or not; or at 16 bits a channel, RGBA or grey with alpha, of
// values that are no multiples of 257, so that their rounding shows.
enum class PngKind { Rgba, Palette, Rgba16, GreyAlpha16 };

std::string Png(int width, int height, PngKind kind, bool interlaced) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
      },
      nullptr);
  const bool palette = kind == PngKind::Palette, wide = kind == PngKind::Rgba16 || kind == PngKind::GreyAlpha16;
  const int type = palette ? PNG_COLOR_TYPE_PALETTE
                   : kind == PngKind::GreyAlpha16 ? PNG_COLOR_TYPE_GRAY_ALPHA
                                                  : PNG_COLOR_TYPE_RGB_ALPHA;
  const int channels = palette ? 1 : kind == PngKind::GreyAlpha16 ? 2 : 4;
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), wide ? 16 : 8, type,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  png_byte alphas[16];
  for (int i = 0; i < 16; ++i) {
    colours[i] = {png_byte(i * 16), png_byte(255 - i * 8), png_byte(i * 5)};
    alphas[i] = png_byte(i * 17);
  }
  if (palette) {
    png_set_PLTE(png, info, colours, 16);
    png_set_tRNS(png, info, alphas, 16, nullptr);
  }
  png_write_info(png, info);
  const size_t rowBytes = size_t(width) * channels * (wide ? 2 : 1);
  std::vector<png_byte> rows(rowBytes * size_t(height));
  std::vector<png_bytep> pointers;
  uint32_t random = 12345;
  for (int y = 0; y < height; ++y) {
    png_bytep row = &rows[size_t(y) * rowBytes];
    pointers.push_back(row);
    for (int x = 0; x < width; ++x) {
      if (palette) {
        row[x] = png_byte((x + y) % 16);
      } else if (wide) {
        for (int c = 0; c < channels; ++c) {
          random = random * 1103515245 + 12345;
          row[(x * channels + c) * 2] = png_byte(random >> 24);
          row[(x * channels + c) * 2 + 1] = png_byte(random >> 16);
        }
      } else {
        png_bytep p = row + 4 * x;
        p[0] = png_byte(x * 9), p[1] = png_byte(y * 11), p[2] = png_byte(x ^ y), p[3] = png_byte(x * y + 40);
      }
    }
  }
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// An icon file holding one PNG picture, as icons of 256 pixels do.
std::string IconWithPng(const std::string& png) {
  return Le(0, 2) + Le(1, 2) + Le(1, 2) + std::string{char(40), char(30), 0, 0} + Le(1, 2) + Le(32, 2) +
         Le(uint32_t(png.size()), 4) + Le(22, 4) + png;
}

// A file Qt writes from a test image: a gradient with transparency.
std::string QtWritten(const QString& format, QImage::Format pixels, int width = 37, int height = 23,
                      bool progressive = false, bool white = false) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, white ? qRgb(255, 255, 255) : qRgba(x * 7, y * 11, (x * y) & 255, 255 - x * 3));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format.toLatin1());
  writer.setProgressiveScanWrite(progressive);
  EXPECT_TRUE(writer.write(image.convertToFormat(pixels))) << format.toStdString();
  return bytes.toStdString();
}

// A progressive JPEG whose smallest scan comes again `times` more times:
// each scan costs a pass over every pixel and only a few bytes.
std::string ScanBomb(int times) {
  const std::string jpeg = QtWritten("jpg", QImage::Format_RGB32, 512, 512, true, true);
  std::string smallest;
  size_t i = 2;
  while (i + 4 <= jpeg.size() && uint8_t(jpeg[i + 1]) != 0xD9) {
    const size_t length = size_t(uint8_t(jpeg[i + 2])) << 8 | uint8_t(jpeg[i + 3]);
    size_t end = i + 2 + length;
    if (uint8_t(jpeg[i + 1]) == 0xDA) {
      while (!(uint8_t(jpeg[end]) == 0xFF && jpeg[end + 1] != 0 && (uint8_t(jpeg[end + 1]) & 0xF8) != 0xD0)) ++end;
      if (smallest.empty() || end - i < smallest.size()) smallest = jpeg.substr(i, end - i);
    }
    i = end;
  }
  std::string bomb = jpeg.substr(0, jpeg.size() - 2);
  for (int k = 0; k < times; ++k) bomb += smallest;
  return bomb + "\xff\xd9";
}

// A JPEG that claims 16384x16384 pixels: a small one's frame header made
// to say so.
std::string ClaimsHuge() {
  std::string jpeg = QtWritten("jpg", QImage::Format_RGB32, 8, 8, false, true);
  const size_t sof = jpeg.find("\xff\xc0");
  jpeg.replace(sof + 5, 4, std::string("\x40\x00\x40\x00", 4));
  return jpeg;
}

std::string Cut(const std::string& bytes, int percent) { return bytes.substr(0, bytes.size() * size_t(percent) / 100); }

// The picture Qt decodes, laid over white as the programs do.
Picture QtDecoded(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  reader.setAutoTransform(true);
  const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
  Picture p{image.width(), image.height(), {}};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      for (int channel : {qBlue(c), qGreen(c), qRed(c)})
        p.bytes.push_back(uint8_t((channel * qAlpha(c) + 255 * (255 - qAlpha(c)) + 127) / 255));
    }
  return p;
}

uint32_t CrcOf(const Picture& p) {
  TBitmap bitmap;
  bitmap.SetSize(p.w, p.h);
  for (int y = 0; y < p.h; ++y) std::memcpy(bitmap.ScanLine(y), &p.bytes[size_t(y) * p.w * 3], size_t(p.w) * 3);
  return PixelCrc(bitmap);
}

struct Rendered {
  int code;
  std::string out, err;
};

Rendered Render(const std::string& path) {
  QProcess render;
  render.start(SHADIX_RENDER, {"image=" + QString::fromStdString(path), "--crc"});
  if (!render.waitForFinished(60000)) return {-1, "", "the renderer did not finish"};
  return {render.exitCode(), render.readAllStandardOutput().trimmed().toStdString(),
          render.readAllStandardError().toStdString()};
}

class PictureFilesTest : public PictureTest {
 protected:
  void Open(const std::string& path) {
    OpenAnswers answers(path);
    form->RadioGroup1->Buttons(form->RadioGroup1->ItemIndex())->setFocus();
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(answers.opens, 1);
  }
};

TEST_F(PictureFilesTest, HostileFilesAreRefusedInOneLineByBothPrograms) {
  const std::string bmp24 = Bmp24(40, 30);
  const std::string bmp8 = Bmp(40, 30, 8, 0, std::string(40 * 30, '\x77'));
  const std::string rle = Bmp(8, 4, 8, 1, RleRows(4) + std::string("\0\1", 2));
  const std::string png = Png(40, 30, PngKind::Rgba, false);
  const std::string jpeg = QtWritten("jpg", QImage::Format_RGB32);
  const std::string cutShort = "the file ends before the picture does";
  const std::string leavesOut = "run-length data leaves pixels out";
  const std::string outside = "run-length data reaches outside the picture";
  const std::string tooLarge = "too large for its file";
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"bmp24-1.bmp", Cut(bmp24, 1), cutShort},
      {"bmp24-50.bmp", Cut(bmp24, 50), cutShort},
      {"bmp24-90.bmp", Cut(bmp24, 90), cutShort},
      {"bmp8-99.bmp", Cut(bmp8, 99), cutShort},
      {"rle8-short.bmp", Cut(rle, 95), cutShort},
      {"rle8-ends-early.bmp", Bmp(8, 4, 8, 1, RleRows(1) + std::string("\0\1", 2)), leavesOut},
      {"rle8-jumps.bmp", Bmp(8, 4, 8, 1, std::string("\0\2\0\1", 4) + RleRows(3) + std::string("\0\1", 2)), leavesOut},
      {"rle8-delta-outside.bmp", Bmp(8, 4, 8, 1, std::string("\0\2\xc8\xc8\x08\1\0\1", 8)), outside},
      {"rle8-run-past-row.bmp", Bmp(8, 4, 8, 1, std::string("\x14\1\0\1", 4)), outside},
      {"rle8-16384.bmp", Bmp(16384, 16384, 8, 1, std::string("\0\1", 2)), leavesOut},
      {"gif-short.gif", Cut(Gif(), 80), cutShort},
      {"png-50.png", Cut(png, 50), cutShort},
      {"icon-png-90.ico", Cut(IconWithPng(png), 90), cutShort},
      {"png-no-end.png", png.substr(0, png.size() - 12), cutShort},
      {"jpeg-50.jpg", Cut(jpeg, 50), cutShort},
      {"jpeg-no-end.jpg", jpeg.substr(0, jpeg.size() - 2), cutShort},
      {"jpeg-claims-16384.jpg", ClaimsHuge(), tooLarge},
      {"jpeg-scan-bomb.jpg", ScanBomb(2000), tooLarge},
      {"xbm-60.xbm", Cut(QtWritten("xbm", QImage::Format_Mono), 60), cutShort},
      {"digits-cut.pgm", "P2\n2 2\n255\n0 10", "cannot read the picture"},
      {"empty.png", "", "the file is empty"},
      // Where Qt has a WebP reader, it finds the file damaged.
      {"t.webp", std::string("RIFF\x9a\x01\0\0WEBPVP8 ", 16),
       QImageReader::supportedImageFormats().contains("webp")
           ? "cannot read the picture"
           : "WebP format, which this program reads only with the package qt6-image-formats-plugins installed"},
      {"noise.png", std::string("\x01\x02\0\0garbage", 11), "not a picture in a format this program reads"},
      {"program", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16) + std::string(3000, 'x'),
       "neither a drawing record nor a picture this program reads"},
  };
  Drag({{form->Splitter1->BoundsRect().Right + 50, 60}, {form->Splitter1->BoundsRect().Right + 80, 90}});
  const Picture before = Now();
  for (const Case& c : cases) {
    const std::string path = PathOf(c.name);
    WriteFile(path, c.bytes);
    robust::ErrorBoxes boxes;
    Open(path);
    QTRY_COMPARE(boxes.texts.size(), size_t(1));
    ActivateForm();
    EXPECT_NE(boxes.texts[0].find(std::string(c.name) + "'"), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find(c.shown), std::string::npos) << c.name << ": " << boxes.texts[0];
    EXPECT_EQ(boxes.texts[0].find('\n'), std::string::npos) << c.name << ": " << boxes.texts[0];
    EXPECT_LT(boxes.texts[0].size(), 300u) << c.name;
    EXPECT_TRUE(SamePicture(Now(), before)) << c.name;

    if (c.shown.find("record") != std::string::npos) continue;  // the renderer reads it as a picture
    const Rendered r = Render(path);
    EXPECT_EQ(r.code, 2) << c.name;
    // One line: what the decoders would print stays out.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << c.name << ": " << r.err;
  }
}

// Files whose decoders warn and still decode them whole: a damaged text
// chunk, stray bytes before a JPEG's end.
std::string WithBadTextChunk(std::string png) {
  return png.insert(33, std::string("\0\0\0\4tEXta\0bc\0\0\0\0", 16));
}

std::string WithStrayBytes(std::string jpeg) { return jpeg.insert(jpeg.size() - 2, std::string("\0\0", 2)); }

TEST_F(PictureFilesTest, GoodPicturesReadAsQtDecodesThemInBothPrograms) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"rgba.png", QtWritten("png", QImage::Format_ARGB32)},
      {"rgba16.png", QtWritten("png", QImage::Format_RGBA64)},
      {"grey16.png", QtWritten("png", QImage::Format_Grayscale16)},
      {"grey.png", QtWritten("png", QImage::Format_Grayscale8)},
      {"indexed.png", QtWritten("png", QImage::Format_Indexed8)},
      {"mono.png", QtWritten("png", QImage::Format_Mono)},
      {"interlaced.png", Png(37, 23, PngKind::Rgba, true)},
      {"interlaced-palette.png", Png(37, 23, PngKind::Palette, true)},
      {"palette.png", Png(37, 23, PngKind::Palette, false)},
      {"rgba16-any.png", Png(64, 64, PngKind::Rgba16, false)},
      {"grey-alpha16-interlaced.png", Png(37, 23, PngKind::GreyAlpha16, true)},
      {"photo.jpg", QtWritten("jpg", QImage::Format_RGB32)},
      {"progressive.jpg", QtWritten("jpg", QImage::Format_RGB32, 37, 23, true)},
      {"rgb.bmp", QtWritten("bmp", QImage::Format_RGB32)},
      {"indexed.bmp", QtWritten("bmp", QImage::Format_Indexed8)},
      {"rle8.bmp", Bmp(8, 4, 8, 1, RleRows(4) + std::string("\0\1", 2))},
      {"rle8-absolute.bmp", Bmp(8, 1, 8, 1, std::string("\0\x08\1\2\3\4\5\6\7\x08\0\1", 12))},
      {"tiny.gif", Gif()},
      {"text-crc.png", WithBadTextChunk(QtWritten("png", QImage::Format_ARGB32))},
      {"stray.jpg", WithStrayBytes(QtWritten("jpg", QImage::Format_RGB32))},
      {"pixmap.ppm", QtWritten("ppm", QImage::Format_RGB32)},
      {"digits.pgm", "P2\n2 2\n255\n0 10 20 30"},  // no line end after the last value
      {"grey.pgm", QtWritten("pgm", QImage::Format_Grayscale8)},
      {"icon.ico", QtWritten("ico", QImage::Format_ARGB32)},
      {"icon-png.ico", IconWithPng(Png(40, 30, PngKind::Rgba, false))},
      {"pixmap.xpm", QtWritten("xpm", QImage::Format_Indexed8)},
      {"bits.xbm", QtWritten("xbm", QImage::Format_Mono)},
  };
  for (const Case& c : cases) {
    const std::string path = PathOf(c.name);
    WriteFile(path, c.bytes);
    const Picture expected = QtDecoded(path);
    ASSERT_GT(expected.w, 0) << c.name;
    robust::ErrorBoxes boxes;
    Open(path);
    EXPECT_TRUE(boxes.texts.empty()) << c.name << ": " << (boxes.texts.empty() ? "" : boxes.texts[0]);
    EXPECT_TRUE(SamePicture(Now(), expected)) << c.name;
    const Rendered r = Render(path);
    EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.name;  // warnings too stay out
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", CrcOf(expected));
    EXPECT_EQ(r.out, crc) << c.name;
  }
}

// A picture larger than the undo history would leave nothing to go back
// to: Open asks first, and No changes nothing.
TEST_F(PictureFilesTest, OpeningPastTheUndoBudgetAsksFirstAndSaysSo) {
  const std::string large = PathOf("large.png"), small = PathOf("small.png");
  WriteFile(large, Png(1200, 1000, PngKind::Rgba, false));
  WriteFile(small, Png(20, 10, PngKind::Palette, false));
  form->SetUndoBudget(1200 * 1000 * 3 - 1);  // one byte short of the large picture
  int asked = 0;
  bool answer = false;
  const auto saved = AskOpenBeyondUndo;
  AskOpenBeyondUndo = [&](QWidget*, const std::string& p, int w, int h) {
    ++asked;
    EXPECT_EQ(p, large);
    EXPECT_EQ(w, 1200);
    EXPECT_EQ(h, 1000);
    return answer;
  };
  // Nothing drawn yet: nothing to lose, no question.
  Open(large);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Status(), "Opened: large.png (too large to undo)");

  Open(small);
  EXPECT_EQ(Status(), "Opened: small.png");
  Drag({{form->Splitter1->BoundsRect().Right + 10, 20}, {form->Splitter1->BoundsRect().Right + 40, 50}});
  const Picture before = Now();
  Open(large);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Status(), "Open cancelled");
  EXPECT_TRUE(SamePicture(Now(), before));
  form->RadioGroup1->Buttons(form->RadioGroup1->ItemIndex())->setFocus();
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Status(), "Undo");  // the history is whole

  answer = true;
  Open(large);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Status(), "Opened: large.png (too large to undo)");
  EXPECT_EQ(Now().w, 1200);
  AskOpenBeyondUndo = saved;
}

// A reading that takes long shows a box whose Cancel stops it; a reading
// whose flag is set stops with PictureCancelled.
TEST_F(PictureFilesTest, ALongReadingCanBeCancelled) {
  QTimer clicker;
  bool boxShown = false;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
      boxShown = true;
      if (auto* button = box->findChild<QPushButton*>()) button->click();
    }
  });
  clicker.start(20);
  bool stopped = false;
  const bool finished = ReadInBackground(form->Handle(), PathOf("slow.png"), [&](const std::atomic<bool>& cancel) {
    while (!cancel) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    stopped = true;
    throw PictureCancelled("cancelled");
  });
  EXPECT_FALSE(finished);
  EXPECT_TRUE(boxShown);
  EXPECT_TRUE(stopped);

  // A quick one shows nothing and hands its error on.
  EXPECT_THROW(ReadInBackground(form->Handle(), "x", [](const std::atomic<bool>&) { throw InputError("bad"); }),
               InputError);

  const std::string path = PathOf("picture.png");
  WriteFile(path, Png(300, 200, PngKind::Rgba, false));
  for (const std::string& name : {path, PathOf("picture.bmp")}) {
    if (name != path) WriteFile(name, Bmp24(300, 200));
    std::atomic<bool> cancel{true};
    TBitmap into;
    EXPECT_THROW(ReadPicture(name, &into, &cancel), PictureCancelled) << name;
    EXPECT_EQ(into.Width(), 0);
  }
}

}  // namespace
