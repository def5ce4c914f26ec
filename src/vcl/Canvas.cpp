#include "vcl/Canvas.h"

#include <QPainter>
#include <algorithm>

namespace {

QRgb ToRgb(TColor color) {
  const uint32_t c = static_cast<uint32_t>(ColorToRGB(color));
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, int(r.Width()), int(r.Height())); }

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
    for (int y = area.top(); y <= area.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(FSurface.scanLine(y));
      const int64_t sy = int64_t(Source.Top) + (y - Dest.Top);
      for (int x = area.left(); x <= area.right(); ++x) line[x] = sample(int64_t(Source.Left) + (x - Dest.Left), sy);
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
