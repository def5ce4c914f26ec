/*
 * Feeds each row's pixel bytes to zlib's running CRC; a width of 5 gives 15 bytes.
 */
#include "render/PixelCrc.h"

#include <zlib.h>

uint32_t PixelCrc(const TBitmap& bitmap) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const uInt rowBytes = uInt(bitmap.Width()) * 3;
  for (int y = 0; y < bitmap.Height() && rowBytes > 0; ++y)
    crc = crc32(crc, static_cast<const Bytef*>(bitmap.ScanLine(y)), rowBytes);
  return uint32_t(crc);
}
