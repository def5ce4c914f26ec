// The drawing surface of a form.  It is an image the size of the client
// area: drawing on it works inside and outside a paint event, and the form
// shows the image on screen.  Drawing outside a paint event reaches the
// screen at once, as drawing on a window does.
#pragma once

#include <QImage>
#include <functional>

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
  const QImage& Surface() const { return FSurface; }
  // New size; the old pixels that fit are kept, new area takes the brush.
  void SetSize(int width, int height);
  // Told about each drawing done outside a paint event, with the area drawn.
  std::function<void(const QRect&)> OnChanged;
  void SetPainting(bool value) { FPainting = value; }

 private:
  void Changed(const QRect& area);
  QImage FSurface;
  bool FPainting = false;
};
