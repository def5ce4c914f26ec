/*
 * Recognises a picture's format from its first bytes or its file name, and walks JPEG, GIF, BMP
 * and ICO files to tell whether their data is complete. Each walk reads forward from the current
 * position, so the file must stand at its start, and it answers with a PictureWalk holding either
 * what was found or the reason the file is broken. Numbers read past the end come back as -1, and
 * the walks often check only the last of several reads, since a file that has ended stays ended.
 * The budget check weighs a picture's pixels and passes against the size of its file.
 */
#include "app/import/PictureFormats.h"

#include <algorithm>
#include <cstring>

#include "app/import/PictureReader.h"

namespace {

constexpr const char* kPlugins = "qt6-image-formats-plugins";

// FormatByContent hands out pointers to these objects, so they have to live as long as the
// program.
const PictureFormat kPng{"PNG", nullptr}, kJpeg{"JPEG", nullptr}, kGif{"GIF", nullptr}, kBmp{"BMP", nullptr},
    kIco{"ICO", nullptr}, kPnm{"PBM/PGM/PPM", nullptr}, kWebp{"WebP", kPlugins}, kTiff{"TIFF", kPlugins},
    kIcns{"ICNS", kPlugins}, kAvif{"AVIF", nullptr}, kHeif{"HEIF", nullptr}, kJxl{"JPEG XL", nullptr},
    kJp2{"JPEG 2000", nullptr}, kPsd{"Photoshop", nullptr}, kQoi{"QOI", nullptr}, kExr{"OpenEXR", nullptr},
    kDds{"DDS", nullptr}, kSvg{"SVG", "libqt6svg6"};

// The length is passed in because several magics contain zero bytes, where strlen would stop. A
// head that is too short is simply no match: four bytes at offset 8 need a head of at least 12.
bool Starts(const unsigned char* head, size_t size, const char* magic, size_t n, size_t at = 0) {
  return size >= at + n && std::memcmp(head + at, magic, n) == 0;
}

// A buffered reader that counts what it has read and knows when it ran out.
class Bytes {
 public:
  // The file is borrowed: nothing here closes it.
  explicit Bytes(std::FILE* file) : FFile(file) {}
  // The next byte, or -1 at the end of the file.
  int Next() {
    // Takes no lock on the stream, so no other thread may use the file during a walk. A read error
    // also gives EOF and counts as the end.
    const int c = getc_unlocked(FFile);
    if (c == EOF) FEnded = true;
    return c;
  }
  // A little-endian or big-endian number of n bytes; -1 at the end.
  int64_t Little(int n) {
    // The bytes 34 12 (hex) give 0x1234. Four bytes fill only the lower half of the result, so a
    // value read from the file is never mistaken for -1.
    int64_t v = 0;
    for (int i = 0; i < n; ++i) {
      const int c = Next();
      if (c < 0) return -1;
      v |= int64_t(c) << (8 * i);
    }
    return v;
  }
  int64_t Big(int n) {
    int64_t v = 0;
    for (int i = 0; i < n; ++i) {
      const int c = Next();
      if (c < 0) return -1;
      v = v << 8 | c;
    }
    return v;
  }
  // Reads the bytes instead of seeking, because a seek beyond the end succeeds and would hide a
  // file cut short. A count of zero or less skips nothing and succeeds.
  bool Skip(int64_t n) {
    for (; n > 0; --n)
      if (Next() < 0) return false;
    return true;
  }
  bool Ended() const { return FEnded; }

 private:
  std::FILE* FFile;
  bool FEnded = false;
};

// Starts from a fresh walk, so a size read before the damage was met is not passed on.
PictureWalk Broken(const std::string& reason) {
  PictureWalk walk;
  walk.whole = false;
  walk.reason = reason;
  return walk;
}

PictureWalk EndsEarly() { return Broken("the file ends before the picture does"); }

// The three codes left out lie in the same range but start no frame: C4 holds Huffman tables, C8
// is reserved and CC sets up arithmetic coding.
bool IsFrameMarker(int m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

}  // namespace

const PictureFormat* FormatByContent(const unsigned char* h, size_t n) {
  if (Starts(h, n, "\x89PNG\r\n\x1a\n", 8)) return &kPng;
  if (Starts(h, n, "\xff\xd8\xff", 3)) return &kJpeg;
  if (Starts(h, n, "GIF87a", 6) || Starts(h, n, "GIF89a", 6)) return &kGif;
  // Two letters alone are weak evidence, so the head must also reach through the header size, the
  // last of the 18 bytes that WalkBmp reads first.
  if (Starts(h, n, "BM", 2) && n >= 18) return &kBmp;
  if (Starts(h, n, "\0\0\1\0", 4) || Starts(h, n, "\0\0\2\0", 4)) return &kIco;
  if (n >= 3 && h[0] == 'P' && h[1] >= '1' && h[1] <= '6' && (h[2] == ' ' || h[2] == '\n' || h[2] == '\r' ||
                                                              h[2] == '\t' || h[2] == '#'))
    return &kPnm;
  // RIFF is a container that other kinds of file use too; the type follows the four length bytes,
  // at offset 8.
  if (Starts(h, n, "RIFF", 4) && Starts(h, n, "WEBP", 4, 8)) return &kWebp;
  if (Starts(h, n, "II*\0", 4) || Starts(h, n, "MM\0*", 4)) return &kTiff;
  if (Starts(h, n, "icns", 4)) return &kIcns;
  if (Starts(h, n, "ftyp", 4, 4)) {
    if (Starts(h, n, "avif", 4, 8) || Starts(h, n, "avis", 4, 8)) return &kAvif;
    static const char* const heif[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"};
    for (const char* brand : heif)
      if (Starts(h, n, brand, 4, 8)) return &kHeif;
  }
  if (Starts(h, n, "\xff\x0a", 2) || Starts(h, n, "\0\0\0\x0cJXL \r\n\x87\n", 12)) return &kJxl;
  if (Starts(h, n, "\0\0\0\x0cjP  \r\n\x87\n", 12) || Starts(h, n, "\xff\x4f\xff\x51", 4)) return &kJp2;
  if (Starts(h, n, "8BPS", 4)) return &kPsd;
  if (Starts(h, n, "qoif", 4)) return &kQoi;
  if (Starts(h, n, "\x76\x2f\x31\x01", 4)) return &kExr;
  if (Starts(h, n, "DDS ", 4)) return &kDds;
  if (Starts(h, n, "<svg", 4)) return &kSvg;
  return nullptr;
}

bool HasPictureExtension(const std::string& path) {
  static const char* const extensions[] = {
      "png",  "jpg", "jpeg", "jpe", "jfif", "gif",  "bmp", "dib", "ico", "cur",  "pbm", "pgm", "ppm", "pnm",
      "xbm",  "xpm", "webp", "tif", "tiff", "tga",  "icb", "vda", "vst", "wbmp", "icns", "avif", "heic", "heif",
      "jxl",  "jp2", "j2k",  "jpf", "psd",  "qoi",  "exr", "dds", "svg", "svgz", "mng"};
  const size_t dot = path.rfind('.');
  // A slash after the last dot means that the dot belongs to a directory, as in "a.b/picture".
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  for (const char* e : extensions)
    if (ext == e) return true;
  return false;
}

// Goes from segment to segment and through the data of each scan up to the end marker. Every scan
// counts as one pass, so a progressive picture has several.
PictureWalk WalkJpeg(std::FILE* file) {
  Bytes in(file);
  if (in.Next() != 0xFF || in.Next() != 0xD8) return Broken("not a JPEG picture");
  PictureWalk walk;
  walk.passes = 0;
  bool frame = false;
  int marker = -1;  // a marker met at the end of a scan's data
  for (;;) {
    if (marker < 0) {
      int c = in.Next();
      if (c != 0xFF) return in.Ended() ? EndsEarly() : Broken("the JPEG data is damaged (a marker is missing)");
      // A marker may be preceded by any number of 0xFF fill bytes; the first other byte is its
      // code.
      while ((c = in.Next()) == 0xFF) {
      }
      if (c < 0) return EndsEarly();
      marker = c;
    }
    const int m = marker;
    marker = -1;
    if (m == 0xD9) break;
    // These markers stand alone. Reading a length after them would take the next marker for one.
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;
    const int64_t length = in.Big(2);
    if (length < 0) return EndsEarly();
    // The length counts its own two bytes, so a smaller one cannot be right.
    if (length < 2) return Broken("the JPEG data is damaged (a segment of length " + std::to_string(length) + ")");
    if (IsFrameMarker(m) && !frame) {
      frame = true;
      if (length < 8) return Broken("the JPEG frame header is damaged");
      // Skips the sample precision; the height comes before the width. With the length field seven
      // bytes are then used, and the Skip below, of at least one byte, also catches a file that
      // ended within the sizes.
      in.Next();
      walk.height = in.Big(2);
      walk.width = in.Big(2);
      if (!in.Skip(length - 7)) return EndsEarly();
    } else if (!in.Skip(length - 2)) {
      return EndsEarly();
    }
    // Only a start of scan is followed by data outside its segment.
    if (m != 0xDA) continue;
    ++walk.passes;
    // The scan's entropy-coded data runs to the next marker: 0xFF followed
    // by anything but a stuffed 0x00 or a restart marker.
    for (;;) {
      int c = in.Next();
      if (c < 0) return EndsEarly();
      if (c != 0xFF) continue;
      while ((c = in.Next()) == 0xFF) {
      }
      if (c < 0) return EndsEarly();
      if (c == 0x00 || (c >= 0xD0 && c <= 0xD7)) continue;
      // The marker's code is already consumed, so it is handed to the next round of the outer
      // loop.
      marker = c;
      break;
    }
  }
  if (!frame || walk.passes == 0) return Broken("the JPEG file holds no picture");
  return walk;
}

PictureWalk WalkGif(std::FILE* file) {
  Bytes in(file);
  if (!in.Skip(6)) return EndsEarly();
  PictureWalk walk;
  walk.width = in.Little(2);
  walk.height = in.Little(2);
  const int flags = in.Next();
  if (flags < 0 || !in.Skip(2)) return EndsEarly();
  // The low three bits give the size of the colour table: 7 means 3 << 8 = 768 bytes, which is 256
  // colours of three bytes.
  if ((flags & 0x80) && !in.Skip(3 << ((flags & 7) + 1))) return EndsEarly();
  // Data comes in blocks of up to 255 bytes, each after its length; a length of zero ends the
  // chain.
  auto subBlocks = [&] {
    for (;;) {
      const int n = in.Next();
      if (n < 0) return false;
      if (n == 0) return true;
      if (!in.Skip(n)) return false;
    }
  };
  for (;;) {
    const int c = in.Next();
    if (c < 0) return EndsEarly();
    if (c == 0x3B) return Broken("the GIF file holds no picture");
    if (c == 0x21) {
      if (in.Next() < 0 || !subBlocks()) return EndsEarly();
      continue;
    }
    if (c != 0x2C) return Broken("the GIF data is damaged (an unknown block)");
    // The first image: the one that is read.
    if (!in.Skip(8)) return EndsEarly();
    const int local = in.Next();
    if (local < 0) return EndsEarly();
    if ((local & 0x80) && !in.Skip(3 << ((local & 7) + 1))) return EndsEarly();
    // One byte, the LZW code size, precedes the image data. Later images and the trailer are not
    // looked at.
    if (in.Next() < 0 || !subBlocks()) return EndsEarly();
    return walk;
  }
}

PictureWalk WalkBmp(std::FILE* file, int64_t fileSize) {
  Bytes in(file);
  if (!in.Skip(10)) return EndsEarly();
  const int64_t offset = in.Little(4);
  const int64_t headerSize = in.Little(4);
  if (headerSize < 0) return EndsEarly();
  PictureWalk walk;
  int64_t bpp = 0, compression = 0, height = 0;
  // The old 12-byte header has 16-bit sides and no compression field, so compression stays 0.
  if (headerSize == 12) {
    walk.width = in.Little(2);
    height = in.Little(2);
    in.Skip(2);
    bpp = in.Little(2);
  } else if (headerSize >= 40) {
    walk.width = in.Little(4);
    height = in.Little(4);
    if (height >= int64_t(1) << 31) height -= int64_t(1) << 32;  // negative: rows top down
    in.Skip(2);
    bpp = in.Little(2);
    compression = in.Little(4);
  } else {
    return Broken("the BMP header is damaged");
  }
  if (in.Ended()) return EndsEarly();
  walk.height = height < 0 ? -height : height;
  const int64_t w = walk.width, h = walk.height;
  if (w <= 0 || h <= 0 || w > (int64_t(1) << 30) || h > (int64_t(1) << 30)) return walk;  // the reader refuses them
  if (offset < 14 + headerSize) return Broken("the BMP header is damaged");
  if (offset > fileSize) return EndsEarly();
  if (compression == 1 || compression == 2) {
    // Run-length data: every run and jump stays inside the picture, and the
    // data ends with its end mark (or after its last row).
    const bool rle4 = compression == 2;
    // Moves to the pixel data from what is already read: 14 + 4 bytes, then 8 or 16 of the header.
    // With a 40-byte header and data at offset 54, 20 bytes remain.
    if (!in.Skip(offset - 14 - 4 - (headerSize == 12 ? 8 : 16))) return EndsEarly();
    // Runs never go back, so the picture is whole when they hold as many
    // pixels as it has: the pixels a jump or an early end skips would be
    // whatever memory held.
    int64_t x = 0, y = 0, pixels = 0;
    const std::string outside = "the BMP run-length data reaches outside the picture";
    auto end = [&] { return pixels == w * h ? walk : Broken("the BMP run-length data leaves pixels out"); };
    for (;;) {
      const int a = in.Next(), b = in.Next();
      if (b < 0) {
        // A missing end mark is accepted once the rows or the pixels are used up, but end() still
        // demands the full pixel count.
        if (y >= h || pixels == w * h) return end();
        return EndsEarly();
      }
      if (a > 0) {
        // A run may fill the row exactly but not wrap: in a row 10 wide, 3 pixels from x = 8 reach
        // 11 and are refused.
        if (y >= h || (x += a) > w) return Broken(outside);
        pixels += a;
      } else if (b == 0) {
        x = 0;
        ++y;
      } else if (b == 1) {
        return end();
      } else if (b == 2) {
        const int dx = in.Next(), dy = in.Next();
        if (dy < 0) return EndsEarly();
        x += dx;
        y += dy;
        // The start of the row just past the last is allowed, as a position only: a run there
        // fails the y >= h test.
        if (x > w || y > h || (y == h && x > 0)) return Broken(outside);
      } else {
        if (y >= h || (x += b) > w) return Broken(outside);
        pixels += b;
        // Literal pixels take a byte each, or half a byte in the 4-bit form, padded to an even
        // count: 5 pixels take 6 bytes, or 3 padded to 4.
        const int64_t bytes = rle4 ? (b + 1) / 2 : b;
        if (!in.Skip(bytes + (bytes & 1))) return EndsEarly();
      }
    }
  }
  if (compression == 0 || compression == 3 || compression == 6) {
    // Rows are padded to four bytes: 5 pixels of 24 bits are 15 bytes and take (120 + 31) / 32 * 4
    // = 16.
    const int64_t rowBytes = (w * bpp + 31) / 32 * 4;
    if (bpp <= 0 || offset + rowBytes * h > fileSize) return EndsEarly();
  }
  return walk;
}

bool WithinDecodingBudget(int64_t width, int64_t height, int64_t passes, int64_t fileSize) {
  // The larger allowance counts, so a small file still gets the free pixels. The file size is
  // capped before it is multiplied to keep the product in range.
  const int64_t allowed =
      std::max<int64_t>(SHADIX_FREE_PIXELS, std::min<int64_t>(fileSize, int64_t(1) << 40) * SHADIX_PIXELS_PER_BYTE);
  // Sides below 2^31 keep the product in range; the passes divide instead.
  return width * height <= allowed / std::max<int64_t>(passes, 1);
}

std::string OverBudgetReason(int64_t width, int64_t height, int64_t passes, int64_t fileSize) {
  std::string text = "too large for its file: " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
  if (passes > 1) text += " in " + std::to_string(passes) + " scans";
  return text + " from " + std::to_string(fileSize) + " bytes (at most " + std::to_string(SHADIX_PIXELS_PER_BYTE) +
         " pixels a byte, beyond " + std::to_string(SHADIX_FREE_PIXELS) + " pixels)";
}

PictureWalk WalkIco(std::FILE* file, int64_t fileSize) {
  Bytes in(file);
  if (!in.Skip(4)) return EndsEarly();
  const int64_t count = in.Little(2);
  // A file that ends before the count gives -1 and is reported here too.
  if (count <= 0) return Broken("the icon file holds no picture");
  // Every picture the directory lists lies inside the file: an embedded
  // PNG cut short would otherwise reach a decoder that prints its error.
  for (int64_t i = 0; i < count; ++i) {
    if (!in.Skip(8)) return EndsEarly();
    const int64_t size = in.Little(4), offset = in.Little(4);
    if (offset < 0) return EndsEarly();
    // Both numbers are below 2^32, so their sum cannot overflow. A picture may end exactly at the
    // end of the file.
    if (offset + size > fileSize) return EndsEarly();
  }
  // Neither the sizes in the directory nor the embedded pictures are read, so the walk keeps its
  // default values.
  return PictureWalk();
}
