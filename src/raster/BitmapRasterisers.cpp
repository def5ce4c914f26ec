// The bitmap functions of the split, pyramid and ray rasterisers: each
// lends the bitmap's pixels to the rasteriser that draws into a view.
#include "raster/BitmapView.h"
#include "raster/Urgbhsx.h"
#include "raster/ViewRasterisers.h"

using namespace shadix;

namespace {

// Lends the bitmap to one drawing, which returns whether it took it.  The
// bitmap is 24-bit from the moment a drawing starts, so one that fails part
// way leaves it so; one refused as a whole leaves the format as it was.
template <class Drawing>
void Lend(TBitmap* bitmap, Drawing draw) {
  const TPixelFormat before = bitmap->PixelFormat();
  bitmap->SetPixelFormat(pf24bit);
  if (!draw(ViewOf(*bitmap))) bitmap->SetPixelFormat(before);
}

}  // namespace

void DrawHorGradient(TPoint anchor, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip) {
  bitmap->SetPixelFormat(pf24bit);
  DrawHorGradientInView(anchor, ViewOf(*bitmap), fromColor, toColor, clip);
}

void DrawVerGradient(TPoint anchor, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip) {
  bitmap->SetPixelFormat(pf24bit);
  DrawVerGradientInView(anchor, ViewOf(*bitmap), fromColor, toColor, clip);
}

void DrawRectGradient(TPoint point, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip) {
  Lend(bitmap, [&](const PixelView& view) { return DrawRectGradientInView(point, view, fromColor, toColor, clip); });
}

TPoint DrawGradientRay(TBitmap* bitmap, TPoint centre, float length, int32_t thickness, float angle,
                       TColor fromColor, TColor toColor, const TRect* clip) {
  TPoint end;
  Lend(bitmap, [&](const PixelView& view) {
    bool drawn = false;
    end = DrawGradientRayInView(view, centre, length, thickness, angle, fromColor, toColor, clip, &drawn);
    return drawn;
  });
  return end;
}

// A fan takes the bitmap where some ray drew.
void DrawRadialGradient(TPoint centre, TBitmap* bitmap, float radius, TColor fromColor, TColor toColor,
                        const TRect* clip) {
  Lend(bitmap, [&](const PixelView& view) {
    return DrawRadialGradientInView(centre, view, radius, fromColor, toColor, clip);
  });
}

void DrawConicGradient(float startDeg, TPoint centre, TBitmap* bitmap, float radius, TColor fromColor,
                       TColor toColor, const TRect* clip) {
  Lend(bitmap, [&](const PixelView& view) {
    return DrawConicGradientInView(startDeg, centre, view, radius, fromColor, toColor, clip);
  });
}
