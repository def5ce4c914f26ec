#include "vcl/qt/Canvas.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Workers.h"
#include "vcl/qt/KeyedRows.h"

namespace {

QRgb ToRgb(TColor color) {
  const uint32_t c = static_cast<uint32_t>(ColorToRGB(color));
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, int(r.Width()), int(r.Height())); }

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
    shadix::CopyKeyedRow(dst + (first - x0), b->Bits() + size_t(sy) * b->BytesPerLine() + size_t(first + layer.dx) * 3,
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
    if (stream) shadix::StreamingDone();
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
  Forget();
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
    Changed(Stale(QRegion(area)).boundingRect());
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

// --- What the window shows -----------------------------------------------------

const TCanvas::TLayer* TCanvas::TopCopy() const {
  if (FLayers.empty()) return nullptr;
  const TLayer& top = FLayers.back();
  if (!top.bitmap || top.alive.expired()) return nullptr;
  return &top;
}

bool TCanvas::Remembers(const TLayer& copy) const {
  const TShown& s = FShown;
  return s.bitmap == copy.bitmap && !s.alive.owner_before(copy.alive) && !copy.alive.owner_before(s.alive) &&
         !s.alive.expired() && s.dx == copy.dx && s.dy == copy.dy && s.key == copy.key && s.colour == copy.colour;
}

void TCanvas::CatchUp(const TLayer& copy) {
  const uint64_t now = copy.bitmap->Version();
  if (FShown.version == now) return;
  const TRect changed = copy.bitmap->ChangedSince(FShown.version);
  if (changed.Width() > 0 && changed.Height() > 0)
    FShown.area -= QRect(int(changed.Left - copy.dx), int(changed.Top - copy.dy), int(changed.Width()),
                         int(changed.Height()));
  FShown.version = now;
}

void TCanvas::Shown(const QRegion& region) {
  const TLayer* top = TopCopy();
  if (!top) {
    // Something other than a copy shows there now.
    FShown.area -= region;
    return;
  }
  if (Remembers(*top)) {
    CatchUp(*top);
    FShown.area = (FShown.area - region) | (region & top->area);
    return;
  }
  FShown = TShown{region & top->area, top->bitmap, top->alive, top->dx, top->dy, top->key, top->colour,
                  top->bitmap->Version()};
}

QRegion TCanvas::Stale(const QRegion& area) {
  const TLayer* top = TopCopy();
  if (!top || !Remembers(*top)) return area;
  CatchUp(*top);
  return area - (FShown.area & top->area);
}

TColor TCanvas::Pixels(int x, int y) const {
  if (x < 0 || y < 0 || x >= FSurface.width() || y >= FSurface.height()) return -1;
  QRgb c;
  PaintRow(&c, y, x, x + 1, false);
  return TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}
