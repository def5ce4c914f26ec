// A fan drawn over a few rectangles of its bitmap only: every pixel of the
// rectangles gets exactly what drawing the whole fan (with a null clip)
// writes there, and no pixel outside them is touched.  The rays keep the
// whole bitmap's geometry; only the pixels written are restricted.  A drag
// that copies most of a fan from a stamp (fan/stamp/) works out the rest
// this way.
#pragma once

#include <cstdint>

#include "base/PixelView.h"
#include "vcl/Colors.h"
#include "vcl/Types.h"

namespace shadix {

// Up to kMaxRects rectangles of pixels, each inside the bitmap; they may
// overlap (a pixel in two is written twice, with the same bytes).
struct FanRegion {
  static constexpr int kMaxRects = 8;
  struct Rect {
    int64_t top, left, h, w;
  };
  Rect rects[kMaxRects];
  int count = 0;
  // Adds rows [top, bottom) x columns [left, right), cut to the bitmap's
  // width x height; an empty rectangle is left out.
  void Add(int64_t top, int64_t left, int64_t bottom, int64_t right, int64_t width, int64_t height);
};

// The fans over a region, as DrawRadialGradient and DrawConicGradient draw
// them with a null clip.  False where the fan is not drawn pixel by pixel
// from its owners (an area too large for them): then nothing is written and
// the caller draws the whole fan.  True otherwise, whether or not any ray
// drew.
bool DrawRadialGradientOver(TPoint centre, const PixelView& view, float radius, TColor fromColor, TColor toColor,
                            const FanRegion& region);
bool DrawConicGradientOver(float startDeg, TPoint centre, const PixelView& view, float radius, TColor fromColor,
                           TColor toColor, const FanRegion& region);

}  // namespace shadix
