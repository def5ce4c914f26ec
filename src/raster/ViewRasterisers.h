// The rasterisers, drawing into a plain pixel view: each is named as the
// bitmap function of Urgbhsx.h it serves, with InView.  They take the same
// arguments, a view in place of the bitmap, and write the same bytes; those
// functions lend them the bitmap's pixels.
#pragma once

#include <cstdint>

#include "base/PixelView.h"
#include "vcl/Colors.h"
#include "vcl/Types.h"

namespace shadix {

void DrawHorGradientInView(TPoint anchor, const PixelView& view, TColor fromColor, TColor toColor, const TRect* clip);
void DrawVerGradientInView(TPoint anchor, const PixelView& view, TColor fromColor, TColor toColor, const TRect* clip);

// False when the point lies outside the area: the call is refused and
// writes nothing.
bool DrawRectGradientInView(TPoint point, const PixelView& view, TColor fromColor, TColor toColor, const TRect* clip);

// Returns the clipped end point.  *drawn (when asked for) tells whether the
// ray was drawn at all; a centre outside the area, for one, draws nothing.
TPoint DrawGradientRayInView(const PixelView& view, TPoint centre, float length, int32_t thickness, float angle,
                             TColor fromColor, TColor toColor, const TRect* clip, bool* drawn = nullptr);

// The fans; each returns whether any ray drew (none for a radius above
// kMaxFanRadius).
bool DrawRadialGradientInView(TPoint centre, const PixelView& view, float radius, TColor fromColor,
                              TColor toColor, const TRect* clip);
bool DrawConicGradientInView(float startDeg, TPoint centre, const PixelView& view, float radius,
                             TColor fromColor, TColor toColor, const TRect* clip);

}  // namespace shadix
