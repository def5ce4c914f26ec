/*
 * Turns a bitmap into PNG or PPM bytes in memory and puts finished bytes on disk under their final
 * name in one step. Both encoders take their pixels from RgbRow, so the bitmap's channel order is
 * dealt with in a single place. The PNG is assembled by hand, with zlib supplying only the
 * compression and the checksums. Encoding and writing are independent: the writer takes a complete
 * string and knows nothing of formats.
 */
#include "ImageFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The name must be longer than the suffix, so a bare ".png" does not count as a PNG path.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void PutBE32(std::string& out, uint32_t v) {
  out += char(v >> 24);
  out += char(v >> 16);
  out += char(v >> 8);
  out += char(v);
}

// The checksum covers the type and the data but not the length, which is why start is taken after
// the length is out. An empty chunk such as IEND still gets a checksum over its four type letters.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBE32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start));
  PutBE32(out, uint32_t(crc));
}

// The bitmap's rows as RGB bytes.
void RgbRow(const TBitmap& bitmap, int y, unsigned char* out) {
  // The rows are stored blue first, so bytes 0 and 2 of each pixel change places.
  const auto* row = static_cast<const unsigned char*>(bitmap.ScanLine(y));
  for (int x = 0; x < bitmap.Width(); ++x) {
    out[3 * x + 0] = row[3 * x + 2];
    out[3 * x + 1] = row[3 * x + 1];
    out[3 * x + 2] = row[3 * x + 0];
  }
}

}  // namespace

bool ImageFormatForPath(const std::string& path, ImageFormat* format) {
  const std::string lower = Lower(path);
  if (EndsWith(lower, ".png")) {
    *format = ImageFormat::Png;
    return true;
  }
  if (EndsWith(lower, ".ppm")) {
    *format = ImageFormat::Ppm;
    return true;
  }
  return false;
}

std::string EncodePng(const TBitmap& bitmap) {
  const size_t w = size_t(bitmap.Width()), h = size_t(bitmap.Height());
  // Each row: filter byte 0 (none), then RGB.
  std::vector<unsigned char> raw(h * (1 + 3 * w));
  // A row takes 1 + 3 * w bytes: at a width of 2 that is 7, so row 1 starts at byte 7 and its
  // pixels at byte 8.
  for (size_t y = 0; y < h; ++y) {
    raw[y * (1 + 3 * w)] = 0;
    RgbRow(bitmap, int(y), &raw[y * (1 + 3 * w) + 1]);
  }
  // Goes in as the room available and comes back as the length used, to which the string is then
  // cut.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, raw.data(), uLong(raw.size()), 6);
  packed.resize(packedSize);

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  PutBE32(header, uint32_t(w));
  PutBE32(header, uint32_t(h));
  header += char(8);  // bits per channel
  header += char(2);  // colour type: RGB
  header += char(0);  // compression
  header += char(0);  // filter method
  header += char(0);  // no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", std::string());
  return out;
}

std::string EncodePpm(const TBitmap& bitmap) {
  // For 200 by 100 pixels the header is 15 bytes and the whole result 60015.
  std::string out = "P6\n" + std::to_string(bitmap.Width()) + " " + std::to_string(bitmap.Height()) + "\n255\n";
  const size_t start = out.size();
  out.resize(start + size_t(bitmap.Width()) * size_t(bitmap.Height()) * 3);
  for (int y = 0; y < bitmap.Height(); ++y)
    RgbRow(bitmap, y, reinterpret_cast<unsigned char*>(&out[start + size_t(y) * size_t(bitmap.Width()) * 3]));
  return out;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".XXXXXX";
  // mkstemp overwrites the X's in place, so it needs a writable buffer with its own terminator.
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ok = false;
      break;
    }
    // write may take fewer bytes than asked, so the next call starts after those already taken.
    done += size_t(n);
  }
  // mkstemp creates the file 0600; give it the usual permissions.
  const mode_t mask = umask(0);
  // The mask can only be read by setting it, so the old one goes straight back. With a mask of 022
  // the file gets 0644.
  umask(mask);
  ok = ok && fchmod(fd, 0666 & ~mask) == 0;
  // close stands first so that the descriptor is released even after an earlier failure.
  ok = (close(fd) == 0) && ok;
  // The temporary file is in the target's own folder, so the rename stays within one file system
  // and replaces the target in one step.
  if (ok && std::rename(name.data(), path.c_str()) == 0) return true;
  unlink(name.data());
  return false;
}
