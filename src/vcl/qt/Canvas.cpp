#include "vcl/qt/Canvas.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Workers.h"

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

// Eight pixels at a time: two 16-byte loads, twelve bytes apart, fill the
// two halves of a 256-bit register with four pixels each, which the same
// in-lane shuffle spreads as above.  The upper load at pixel x reads up to
// byte 3x + 28, so it is used only while that stays inside the row.  A
// frame larger than the caches is written past them (streaming stores, on
// 32-byte boundaries): the old contents need not be read in first.
template <bool Stream>
__attribute__((target("avx2"))) void CopyKeyedRowAvx2(QRgb* dst, const uint8_t* src, int64_t count, uint32_t key,
                                                      QRgb brush) {
  int64_t x = 0;
  if (Stream) {
    const int64_t head = std::min<int64_t>(count, int64_t((32 - (reinterpret_cast<uintptr_t>(dst) & 31)) & 31) / 4);
    if (reinterpret_cast<uintptr_t>(dst) % 4 == 0) {
      CopyKeyedRowPlain(dst, src, head, key, brush);
      x = head;
    }
  }
  const __m256i spread =
      _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9,
                       10, 11, -1);
  const __m256i keys = _mm256_set1_epi32(int(key)), brushes = _mm256_set1_epi32(int(brush));
  const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
  const bool aligned = Stream && (reinterpret_cast<uintptr_t>(dst + x) & 31) == 0;
  for (; x + 10 <= count; x += 8) {
    const uint8_t* p = src + 3 * x;
    const __m256i raw = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
    const __m256i px = _mm256_shuffle_epi8(raw, spread);
    const __m256i keyed = _mm256_cmpeq_epi32(px, keys);
    const __m256i out = _mm256_blendv_epi8(_mm256_or_si256(px, opaque), brushes, keyed);
    if (aligned)
      _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x), out);
    else
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), out);
  }
  CopyKeyedRowSsse3(dst + x, src + 3 * x, count - x, key, brush);
}

void CopyKeyedRow(QRgb* dst, const uint8_t* src, int64_t count, uint32_t key, QRgb brush, bool stream) {
  static const int level = __builtin_cpu_supports("avx2") ? 2 : __builtin_cpu_supports("ssse3") ? 1 : 0;
  if (level == 2 && stream)
    CopyKeyedRowAvx2<true>(dst, src, count, key, brush);
  else if (level == 2)
    CopyKeyedRowAvx2<false>(dst, src, count, key, brush);
  else if (level == 1)
    CopyKeyedRowSsse3(dst, src, count, key, brush);
  else
    CopyKeyedRowPlain(dst, src, count, key, brush);
}
// Streaming stores complete before anyone else reads the frame.
void StreamingDone() { _mm_sfence(); }
#else
void StreamingDone() {}
void CopyKeyedRow(QRgb* dst, const uint8_t* src, int64_t count, uint32_t key, QRgb brush, bool) {
  CopyKeyedRowPlain(dst, src, count, key, brush);
}
#endif

// Frames of more bytes than this are written with streaming stores.
constexpr int64_t kStreamBytes = int64_t(16) << 20;

void FillRow(QRgb* dst, int64_t count, QRgb colour) { std::fill(dst, dst + count, colour); }

}  // namespace

// --- Layers -------------------------------------------------------------------

void TCanvas::AddLayer(TLayer layer) {
  // A layer covered whole by the new one can never show again.
  FLayers.erase(std::remove_if(FLayers.begin(), FLayers.end(),
                               [&](const TLayer& old) { return layer.area.contains(old.area); }),
                FLayers.end());
  // A few layers stay cheap to show; more are drawn into the image.
  if (FLayers.size() >= 4) Flatten();
  FLayers.push_back(std::move(layer));
}

void TCanvas::PaintLayerRow(const TLayer& layer, QRgb* dst, int y, int x0, int x1, bool stream) {
  if (!layer.bitmap) {
    FillRow(dst, x1 - x0, layer.colour);
    return;
  }
  // A bitmap freed since the copy leaves the brush behind.
  const TBitmap* b = layer.alive.expired() ? nullptr : layer.bitmap;
  const int64_t bw = b ? b->Width() : 0, bh = b ? b->Height() : 0;
  const int64_t sy = int64_t(y) + layer.dy;
  if (sy < 0 || sy >= bh) {
    FillRow(dst, x1 - x0, layer.colour);
    return;
  }
  // The columns whose source lies inside the bitmap are copied as a run,
  // the others take the brush.
  const int64_t first = std::clamp<int64_t>(-layer.dx, x0, x1);
  const int64_t end = std::clamp<int64_t>(bw - layer.dx, first, x1);
  FillRow(dst, first - x0, layer.colour);
  if (end > first)
    CopyKeyedRow(dst + (first - x0), b->Bits() + size_t(sy) * b->BytesPerLine() + size_t(first + layer.dx) * 3,
                 end - first, layer.key, layer.colour, stream);
  FillRow(dst + (end - x0), x1 - end, layer.colour);
}

void TCanvas::PaintRow(QRgb* dst, int y, int x0, int x1, bool stream) const {
  // The last layer that covers the whole run hides the image and every
  // layer before it.
  size_t from = 0;
  bool hidden = false;
  for (size_t i = FLayers.size(); i-- > 0;) {
    const QRect& a = FLayers[i].area;
    if (y >= a.top() && y <= a.bottom() && a.left() <= x0 && a.right() + 1 >= x1) {
      from = i;
      hidden = true;
      break;
    }
  }
  if (!hidden) {
    // The image where the canvas has one, the brush beyond.
    const QRgb brush = ToRgb(Brush.Color);
    const int inFirst = std::clamp(0, x0, x1), inEnd = std::clamp(FSurface.width(), inFirst, x1);
    const bool rowInside = y >= 0 && y < FSurface.height();
    if (!rowInside) {
      FillRow(dst, x1 - x0, brush);
    } else {
      FillRow(dst, inFirst - x0, brush);
      std::memcpy(dst + (inFirst - x0), reinterpret_cast<const QRgb*>(FSurface.constScanLine(y)) + inFirst,
                  size_t(inEnd - inFirst) * sizeof(QRgb));
      FillRow(dst + (inEnd - x0), x1 - inEnd, brush);
    }
  }
  for (size_t i = from; i < FLayers.size(); ++i) {
    const QRect& a = FLayers[i].area;
    if (y < a.top() || y > a.bottom()) continue;
    const int l = std::max(x0, a.left()), r = std::min(x1, a.right() + 1);
    if (l < r) PaintLayerRow(FLayers[i], dst + (l - x0), y, l, r, stream);
  }
}

void TCanvas::Flatten() {
  std::vector<TLayer> layers;
  layers.swap(FLayers);
  for (const TLayer& layer : layers)
    for (int y = layer.area.top(); y <= layer.area.bottom(); ++y)
      PaintLayerRow(layer, reinterpret_cast<QRgb*>(FSurface.scanLine(y)) + layer.area.left(), y, layer.area.left(),
                    layer.area.right() + 1, false);
}

bool TCanvas::PaintInto(QImage& target, const QPoint& offset, const QRegion& region) const {
  const QImage::Format f = target.format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
    return false;
  const QRect reach = target.rect().translated(-offset);
  uchar* bits = target.bits();
  const qsizetype pitch = target.bytesPerLine();
  std::vector<QRect> areas;
  int64_t pixels = 0, rows = 0;
  for (const QRect& part : region) {
    const QRect r = part.intersected(reach);
    if (r.isEmpty()) continue;
    areas.push_back(r);
    pixels += int64_t(r.width()) * r.height();
    rows += r.height();
  }
  // A frame larger than the caches goes past them.
  const bool stream = pixels * 4 > kStreamBytes;
  // Rows first to end - 1, counted through the areas in turn.
  auto convert = [&](int64_t first, int64_t end) {
    int64_t start = 0;
    for (const QRect& r : areas) {
      const int64_t from = std::max(first, start), to = std::min(end, start + r.height());
      for (int64_t i = from; i < to; ++i) {
        const int y = r.top() + int(i - start);
        PaintRow(reinterpret_cast<QRgb*>(bits + (y + offset.y()) * pitch) + (r.left() + offset.x()), y, r.left(),
                 r.right() + 1, stream);
      }
      start += r.height();
    }
    if (stream) StreamingDone();
  };
  // A large frame is bound by memory, not arithmetic, and one core alone
  // cannot draw on all the bandwidth: its rows are shared among the
  // drawing threads, each writing rows no other one touches.
  if (pixels >= shadix::kSharedPixels)
    shadix::RunParts([&](int part, int parts) { convert(rows * part / parts, rows * (part + 1) / parts); });
  else
    convert(0, rows);
  return true;
}

// --- Drawing ------------------------------------------------------------------

const QImage& TCanvas::Surface() {
  Flatten();
  return FSurface;
}

void TCanvas::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (FSurface.width() == width && FSurface.height() == height) return;
  Flatten();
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
  TLayer fill;
  fill.area = area;
  fill.colour = ToRgb(Brush.Color);
  AddLayer(std::move(fill));
  Changed(area);
}

void TCanvas::BrushCopy(const TRect& Dest, const TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (Source.Width() <= 0 || Source.Height() <= 0 || Dest.Width() <= 0 || Dest.Height() <= 0) return;
  const QRgb brush = ToRgb(Brush.Color);
  // The key as a pixel's three bytes read little-endian: 0x00RRGGBB.
  const uint32_t key = uint32_t(ToRgb(Color)) & 0xFFFFFFu;

  if (Dest.Width() == Source.Width() && Dest.Height() == Source.Height()) {
    // One to one: kept as a layer, converted when shown.
    const QRect area = ToQRect(Dest).intersected(FSurface.rect());
    if (area.isEmpty()) return;
    TLayer copy;
    copy.area = area;
    copy.colour = brush;
    copy.key = key;
    copy.dx = int64_t(Source.Left) - Dest.Left;
    copy.dy = int64_t(Source.Top) - Dest.Top;
    if (Bitmap && Bitmap->Width() > 0 && Bitmap->Height() > 0) {
      copy.bitmap = Bitmap;
      copy.alive = Bitmap->Lifetime();
    } else {
      copy.bitmap = nullptr;  // nothing to copy: all brush
    }
    AddLayer(std::move(copy));
    Changed(area);
    return;
  }

  // Scaled: build the keyed source, then let Qt stretch it.
  if (Source.Width() > (1 << 15) || Source.Height() > (1 << 15)) return;
  Flatten();
  const int bw = Bitmap ? Bitmap->Width() : 0, bh = Bitmap ? Bitmap->Height() : 0;
  QImage keyed(int(Source.Width()), int(Source.Height()), QImage::Format_RGB32);
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x) {
      const int64_t sx = int64_t(Source.Left) + x, sy = int64_t(Source.Top) + y;
      QRgb c = brush;
      if (sx >= 0 && sy >= 0 && sx < bw && sy < bh) {
        const uint8_t* p = Bitmap->Bits() + size_t(sy) * Bitmap->BytesPerLine() + size_t(sx) * 3;
        const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        if (v != key) c = 0xFF000000u | v;
      }
      line[x] = c;
    }
  }
  {
    QPainter p(&FSurface);
    p.drawImage(ToQRect(Dest), keyed);
  }
  Changed(ToQRect(Dest).intersected(FSurface.rect()));
}

TColor TCanvas::Pixels(int x, int y) const {
  if (x < 0 || y < 0 || x >= FSurface.width() || y >= FSurface.height()) return -1;
  QRgb c;
  PaintRow(&c, y, x, x + 1, false);
  return TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}
