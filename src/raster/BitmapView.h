// The bitmap's pixels lent to a rasteriser as a plain view, for one call.
#pragma once

#include <cstddef>

#include "base/PixelView.h"
#include "vcl/Graphics.h"

namespace shadix {

inline PixelView ViewOf(TBitmap& bitmap) {
  return PixelView{bitmap.Bits(), ptrdiff_t(bitmap.BytesPerLine()), bitmap.Width(), bitmap.Height()};
}

}  // namespace shadix
