// The rasterisers, drawing into a plain pixel view.
// They take the same arguments as the bitmap functions of Urgbhsx.h, a
// view in place of the bitmap, and write the same bytes; those functions
// lend them the bitmap's pixels.
#pragma once

#include <cstdint>

#include "base/PixelView.h"
#include "vcl/Colors.h"
#include "vcl/Types.h"

namespace shadix {

void DrawHorGradient(TPoint anchor, const PixelView& view, TColor fromColor, TColor toColor, const TRect* clip);
void DrawVerGradient(TPoint anchor, const PixelView& view, TColor fromColor, TColor toColor, const TRect* clip);

// False when the point lies outside the area: the call is refused and
// writes nothing.
bool DrawRectGradient(TPoint point, const PixelView& view, TColor fromColor, TColor toColor, const TRect* clip);

// Returns the clipped end point.  *drawn (when asked for) tells whether the
// ray was drawn at all; a centre outside the area, for one, draws nothing.
TPoint DrawGradientRay(const PixelView& view, TPoint centre, float length, int32_t thickness, float angle,
                       TColor fromColor, TColor toColor, const TRect* clip, bool* drawn = nullptr);

// The fans; each returns whether any ray drew (none for a radius above
// kMaxFanRadius).
bool DrawRadialGradient(TPoint centre, const PixelView& view, float radius, TColor fromColor, TColor toColor,
                        const TRect* clip);
bool DrawConicGradient(float startDeg, TPoint centre, const PixelView& view, float radius, TColor fromColor,
                       TColor toColor, const TRect* clip);

}  // namespace shadix
