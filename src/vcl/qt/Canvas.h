// The drawing surface of a form.  It stands for an image the size of the
// client area: drawing on it works inside and outside a paint event, and
// the form shows it on screen.  Drawing outside a paint event reaches the
// screen at once, as drawing on a window does.
//
// A one-to-one BrushCopy and a FillRect are not carried out at once: the
// canvas keeps them as layers over its image (a copy keeps the bitmap, the
// key colour and the brush) and converts them once, straight into the
// window's back buffer, when the form shows them.  A layer that a later
// one covers whole is dropped unconverted, so a repaint that clears the
// client area and then copies the bitmap over it converts each pixel once.
// A copy layer reads the bitmap when it is shown; the form shows every
// frame right after drawing it, before the bitmap changes again.
//
// The canvas also remembers what the window shows: the area where the
// window's back buffer holds the top copy layer as it was when shown, and
// the bitmap's version then (TBitmap::Version).  A new copy of the same
// bitmap onto the same place then changed only what the bitmap says
// changed since (TBitmap::ChangedSince), and that is all it asks the form
// to show; a second copy of a frame already shown asks for nothing.
#pragma once

#include <QImage>
#include <QRegion>
#include <functional>
#include <memory>
#include <vector>

#include "vcl/Colors.h"
#include "vcl/Graphics.h"
#include "vcl/Types.h"

struct TBrush {
  TColor Color = clWhite;
};

class TCanvas {
 public:
  TBrush Brush;

  // Copies Source of the bitmap onto Dest one to one (or scaled, when the
  // sizes differ); bitmap pixels of exactly Color come out in the brush's
  // colour.  Parts of Source outside the bitmap show the brush's colour.
  void BrushCopy(const TRect& Dest, const TBitmap* Bitmap, const TRect& Source, TColor Color);
  void FillRect(const TRect& rect);
  // The colour at (x, y) as 0x00BBGGRR; -1 outside the surface.
  TColor Pixels(int x, int y) const;

  // The window layer's side.
  int Width() const { return FSurface.width(); }
  int Height() const { return FSurface.height(); }
  // The whole image, every layer drawn into it.
  const QImage& Surface();
  // New size; the old pixels that fit are kept, new area takes the brush.
  void SetSize(int width, int height);
  // Writes the canvas pixels of region (canvas coordinates) into target,
  // canvas pixel (x, y) to target pixel (x, y) + offset; pixels beyond the
  // canvas take the brush.  Only 32-bit opaque targets (RGB32, ARGB32,
  // premultiplied ARGB32) are written; false for any other format.
  bool PaintInto(QImage& target, const QPoint& offset, const QRegion& region) const;
  // Told about each drawing done outside a paint event, with the area drawn
  // that the window does not already show.
  std::function<void(const QRect&)> OnChanged;
  void SetPainting(bool value) { FPainting = value; }

  // The window's side of the memory.  Shown: the window's back buffer now
  // holds the canvas as it is over region (canvas pixels), or the window
  // hides region under something opaque of its own.  Stale: the part of
  // area that must be painted for the window to show the canvas.  Forget:
  // the back buffer was lost (a new size or screen); everything is stale.
  void Shown(const QRegion& region);
  QRegion Stale(const QRegion& area);
  void Forget() { FShown.area = QRegion(); }

 private:
  // A fill or a keyed one-to-one copy over area (inside the surface).
  struct TLayer {
    QRect area;
    QRgb colour;  // the fill, or the brush of a copy
    const TBitmap* bitmap = nullptr;
    std::weak_ptr<const void> alive;  // the copied bitmap is still there
    int64_t dx = 0, dy = 0;           // source pixel = canvas pixel + (dx, dy)
    uint32_t key = 0;                 // key colour as the bytes read: 0x00RRGGBB
  };
  void AddLayer(TLayer layer);
  // Draws every layer into the surface and forgets them.
  void Flatten();
  // Canvas pixels x0 <= x < x1 of row y into dst (x0 first).
  // stream: write past the caches (a frame larger than they are).
  void PaintRow(QRgb* dst, int y, int x0, int x1, bool stream) const;
  static void PaintLayerRow(const TLayer& layer, QRgb* dst, int y, int x0, int x1, bool stream);
  void Changed(const QRect& area);
  // The top layer, when it is a copy of a bitmap that is still there.
  const TLayer* TopCopy() const;
  // Whether the memory describes the copy layer's pixels.
  bool Remembers(const TLayer& copy) const;
  // The memory brought to the bitmap's present version: what changed since
  // is no longer shown.
  void CatchUp(const TLayer& copy);

  // What the window shows: over area, the copy of bitmap with these
  // settings at the bitmap's version.
  struct TShown {
    QRegion area;
    const TBitmap* bitmap = nullptr;
    std::weak_ptr<const void> alive;
    int64_t dx = 0, dy = 0;
    uint32_t key = 0;
    QRgb colour = 0;
    uint64_t version = 0;
  };
  TShown FShown;

  QImage FSurface;
  std::vector<TLayer> FLayers;  // over FSurface, oldest first
  bool FPainting = false;
};
