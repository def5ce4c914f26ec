// The pixels a rasteriser draws into: a plain view of 24-bit rows, with no
// owner and no class library behind it.  The bitmap lends one for a call.
#pragma once

#include <cstddef>
#include <cstdint>

// One pixel of a 24-bit bitmap, in memory order blue, green, red.
struct TPixel24 {
  uint8_t Blue;
  uint8_t Green;
  uint8_t Red;
};
static_assert(sizeof(TPixel24) == 3, "TPixel24 must be three packed bytes");

namespace shadix {

// width x height pixels; row y starts pitch * y bytes after bits (row 0 is
// the top row).  An empty view (width or height 0) may have null bits.
struct PixelView {
  uint8_t* bits = nullptr;
  ptrdiff_t pitch = 0;
  int32_t width = 0, height = 0;

  TPixel24* Row(int64_t y) const { return reinterpret_cast<TPixel24*>(bits + y * pitch); }
};

}  // namespace shadix
