// CRC-32 (zlib's) of a bitmap's pixel bytes in memory order blue, green,
// red, rows top to bottom, without row padding.
#pragma once

#include <cstdint>

#include "vcl/Graphics.h"

uint32_t PixelCrc(const TBitmap& bitmap);
