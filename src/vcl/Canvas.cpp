#include "vcl/Canvas.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

QRgb ToRgb(TColor color) {
  const uint32_t c = static_cast<uint32_t>(ColorToRGB(color));
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, int(r.Width()), int(r.Height())); }

// One row of a one-to-one copy: count bitmap pixels (bytes blue, green,
// red) to surface pixels, those of exactly the key colour (0x00RRGGBB, as
// the bytes read little-endian) in the brush colour.  Every pixel but the
// last is read as four bytes, which stay inside the row; the last one byte
// by byte, so nothing past the bitmap's end is read.
void CopyKeyedRowPlain(QRgb* dst, const uint8_t* src, int64_t count, uint32_t key, QRgb brush) {
  int64_t x = 0;
  for (; x + 1 < count; ++x) {
    uint32_t v;
    std::memcpy(&v, src + 3 * x, sizeof v);
    v &= 0xFFFFFFu;
    dst[x] = v == key ? brush : (0xFF000000u | v);
  }
  for (; x < count; ++x) {
    const uint8_t* p = src + 3 * x;
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    dst[x] = v == key ? brush : (0xFF000000u | v);
  }
}

#if defined(__x86_64__) || defined(__i386__)
// The same four pixels at a time: one 16-byte load spreads four 3-byte
// pixels into four 32-bit lanes.  A load at pixel x reads 16 bytes, so it
// is used only while they stay inside the row; the rest goes the plain way.
__attribute__((target("ssse3"))) void CopyKeyedRowSsse3(QRgb* dst, const uint8_t* src, int64_t count, uint32_t key,
                                                        QRgb brush) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i keys = _mm_set1_epi32(int(key)), brushes = _mm_set1_epi32(int(brush));
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  int64_t x = 0;
  for (; x + 6 <= count; x += 4) {
    const __m128i px = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x)), spread);
    const __m128i keyed = _mm_cmpeq_epi32(px, keys);
    const __m128i out = _mm_or_si128(_mm_and_si128(keyed, brushes), _mm_andnot_si128(keyed, _mm_or_si128(px, opaque)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
  }
  CopyKeyedRowPlain(dst + x, src + 3 * x, count - x, key, brush);
}

void CopyKeyedRow(QRgb* dst, const uint8_t* src, int64_t count, uint32_t key, QRgb brush) {
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3)
    CopyKeyedRowSsse3(dst, src, count, key, brush);
  else
    CopyKeyedRowPlain(dst, src, count, key, brush);
}
#else
void CopyKeyedRow(QRgb* dst, const uint8_t* src, int64_t count, uint32_t key, QRgb brush) {
  CopyKeyedRowPlain(dst, src, count, key, brush);
}
#endif

}  // namespace

void TCanvas::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (FSurface.width() == width && FSurface.height() == height) return;
  QImage next(width, height, QImage::Format_RGB32);
  next.fill(ToRgb(Brush.Color));
  if (!FSurface.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, FSurface);
  }
  FSurface = std::move(next);
}

void TCanvas::Changed(const QRect& area) {
  if (!FPainting && OnChanged && !area.isEmpty()) OnChanged(area);
}

void TCanvas::FillRect(const TRect& rect) {
  const QRect area = ToQRect(rect).intersected(FSurface.rect());
  if (area.isEmpty()) return;
  const QRgb brush = ToRgb(Brush.Color);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(FSurface.scanLine(y));
    std::fill(line + area.left(), line + area.right() + 1, brush);
  }
  Changed(area);
}

void TCanvas::BrushCopy(const TRect& Dest, const TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (Source.Width() <= 0 || Source.Height() <= 0 || Dest.Width() <= 0 || Dest.Height() <= 0) return;
  const QRgb brush = ToRgb(Brush.Color);
  const uint32_t key = static_cast<uint32_t>(ColorToRGB(Color));
  const uint8_t keyRed = key & 0xFF, keyGreen = (key >> 8) & 0xFF, keyBlue = (key >> 16) & 0xFF;
  const int bw = Bitmap ? Bitmap->Width() : 0, bh = Bitmap ? Bitmap->Height() : 0;

  // The source pixel at (sx, sy) as it appears on the canvas.
  auto sample = [&](int64_t sx, int64_t sy) -> QRgb {
    if (sx < 0 || sy < 0 || sx >= bw || sy >= bh) return brush;
    const uint8_t* p = Bitmap->Bits() + size_t(sy) * Bitmap->BytesPerLine() + size_t(sx) * 3;
    if (p[0] == keyBlue && p[1] == keyGreen && p[2] == keyRed) return brush;
    return qRgb(p[2], p[1], p[0]);
  };

  if (Dest.Width() == Source.Width() && Dest.Height() == Source.Height()) {
    // One to one: straight into the surface, clipped to it.
    const QRect area = ToQRect(Dest).intersected(FSurface.rect());
    if (area.isEmpty()) return;
    // Row by row: the columns whose source lies inside the bitmap are
    // copied as a run, the others take the brush.
    const uint32_t keyPixel = uint32_t(keyBlue) | uint32_t(keyGreen) << 8 | uint32_t(keyRed) << 16;
    const int64_t x0 = area.left(), x1 = int64_t(area.right()) + 1;
    const int64_t sx0 = int64_t(Source.Left) + (x0 - Dest.Left);
    const int64_t inFirst = std::min(x1, std::max(x0, x0 - sx0));
    const int64_t inEnd = std::max(inFirst, std::min(x1, x0 + (bw - sx0)));
    for (int y = area.top(); y <= area.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(FSurface.scanLine(y));
      const int64_t sy = int64_t(Source.Top) + (y - Dest.Top);
      if (sy < 0 || sy >= bh || inFirst == inEnd) {
        std::fill(line + x0, line + x1, brush);
        continue;
      }
      std::fill(line + x0, line + inFirst, brush);
      CopyKeyedRow(line + inFirst, Bitmap->Bits() + size_t(sy) * Bitmap->BytesPerLine() + size_t(sx0 + (inFirst - x0)) * 3,
                   inEnd - inFirst, keyPixel, brush);
      std::fill(line + inEnd, line + x1, brush);
    }
    Changed(area);
    return;
  }

  // Scaled: build the keyed source, then let Qt stretch it.
  if (Source.Width() > (1 << 15) || Source.Height() > (1 << 15)) return;
  QImage keyed(int(Source.Width()), int(Source.Height()), QImage::Format_RGB32);
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x) line[x] = sample(int64_t(Source.Left) + x, int64_t(Source.Top) + y);
  }
  {
    QPainter p(&FSurface);
    p.drawImage(ToQRect(Dest), keyed);
  }
  Changed(ToQRect(Dest).intersected(FSurface.rect()));
}

TColor TCanvas::Pixels(int x, int y) const {
  if (x < 0 || y < 0 || x >= FSurface.width() || y >= FSurface.height()) return -1;
  const QRgb c = FSurface.pixel(x, y);
  return TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}
