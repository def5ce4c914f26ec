// The part of a drawing area a rasteriser may write, and the writing of
// runs of one colour.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/TargetCpu.h"

#if SHADIX_X86_64
#include <emmintrin.h>
#endif

#include "base/PixelView.h"
#include "vcl/Graphics.h"
#include "vcl/Types.h"

namespace shadix {

// The drawing area (the clip rectangle, or the whole bitmap) and the part of
// it that lies inside the bitmap, which is all a rasteriser may write.
// Sizes are 64-bit: a rectangle may span the whole 32-bit range.
struct Area {
  int64_t Left, Top, W, H;          // the area as the caller gave it
  int64_t VisLeft, VisTop, VisRight, VisBottom;  // area ∩ bitmap, exclusive

  Area(const PixelView& view, const TRect* clip) : Area(view.width, view.height, clip) {}
  // For the literal rasterisers and the tests, which hold a bitmap.
  Area(const TBitmap& bitmap, const TRect* clip) : Area(bitmap.Width(), bitmap.Height(), clip) {}

  bool Empty() const { return VisLeft >= VisRight || VisTop >= VisBottom; }

 private:
  // For pixels width x height.
  Area(int64_t width, int64_t height, const TRect* clip) {
    if (clip) {
      Left = clip->Left;
      Top = clip->Top;
      W = clip->Width();
      H = clip->Height();
    } else {
      Left = Top = 0;
      W = width;
      H = height;
    }
    VisLeft = std::max<int64_t>(Left, 0);
    VisTop = std::max<int64_t>(Top, 0);
    VisRight = std::min<int64_t>(Left + W, width);
    VisBottom = std::min<int64_t>(Top + H, height);
  }
};

inline TPixel24* BitmapRow(TBitmap* bitmap, int64_t y) { return static_cast<TPixel24*>(bitmap->ScanLine(int(y))); }

// Writes count pixels of one colour: sixteen pixels make 48 bytes, three
// 16-byte words, so one 48-byte pattern is stored along the run.  The
// stores are written out rather than left to memcpy, which a build for
// size turns into a call per 48 bytes.
SHADIX_INLINE void FillPixels(TPixel24* dst, int64_t count, TPixel24 colour) {
  if (count <= 0) return;
  TPixel24 pattern[16];
  for (TPixel24& p : pattern) p = colour;
  int64_t i = 0;
#if SHADIX_X86_64
  const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern));
  const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern) + 1);
  const __m128i w2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern) + 2);
  for (; i + 16 <= count; i += 16) {
    __m128i* out = reinterpret_cast<__m128i*>(dst + i);
    _mm_storeu_si128(out, w0);
    _mm_storeu_si128(out + 1, w1);
    _mm_storeu_si128(out + 2, w2);
  }
#endif
  for (; i + 16 <= count; i += 16) std::memcpy(dst + i, pattern, sizeof pattern);
  std::memcpy(dst + i, pattern, size_t(count - i) * sizeof(TPixel24));
}

}  // namespace shadix
