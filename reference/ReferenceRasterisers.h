// The rasterisers written out literally, pixel by pixel and line by line,
// as the straightforward exact path.  The program never uses them: the
// differential tests hold every fast path to these bytes, and the
// benchmarks measure what the fast paths gain.
//
// They accept only what the drawing definition accepts: anchors within
// their ranges and clip rectangles inside the bitmap.
#pragma once

#include "raster/Urgbhsx.h"

namespace reference {

void DrawHorGradient(TPoint anchor, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip);
void DrawVerGradient(TPoint anchor, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip);
void DrawRectGradient(TPoint point, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip);

TPoint DrawGradientRay(TBitmap* bitmap, TPoint centre, float length, int32_t thickness, float angle,
                       TColor fromColor, TColor toColor, const TRect* clip);
void DrawRadialGradient(TPoint centre, TBitmap* bitmap, float radius, TColor fromColor, TColor toColor,
                        const TRect* clip);
void DrawConicGradient(float startDeg, TPoint centre, TBitmap* bitmap, float radius, TColor fromColor,
                       TColor toColor, const TRect* clip);

}  // namespace reference
