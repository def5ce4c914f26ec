// The colour model and the gradient rasterisers: free functions without
// state.  Each rasteriser borrows the bitmap for one call, writes only inside
// the bitmap (and inside the clip rectangle, when one is given) and never
// clears it first.
//
// Angles are degrees: 0 points right (+X), 90 points down (+Y).
#pragma once

#include <cstdint>

#include "colour/ColourModel.h"
#include "vcl/Colors.h"
#include "vcl/Graphics.h"
#include "vcl/Types.h"

// Split gradients: "Hor" (rows, split at the height anchor.Y counted up from
// the area's bottom edge) and "Ver" (columns, split at column anchor.X).
void DrawHorGradient(TPoint anchor, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip);
void DrawVerGradient(TPoint anchor, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip);

// Pyramid gradient ("Rect") with its peak at point.
void DrawRectGradient(TPoint point, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip);

// Ray geometry.
double DegToRadians(double degrees);
void ClipRay(TPoint (&points)[2], TPoint centre, float length, float angle, TRect bounds);

// One ray with an HSL ramp from fromColor toward toColor; returns the
// clipped end point.
TPoint DrawGradientRay(TBitmap* bitmap, TPoint centre, float length, int32_t thickness, float angle,
                       TColor fromColor, TColor toColor, const TRect* clip);

// Fans of rays around centre: "Radiation" and "Radiation1".  A fan has
// one ray a degree up to a radius of 40.51629119 pixels, and one more a
// degree for every further 40.51629119, each as DrawGradientRay draws it.
// Every fan up to a radius of kMaxFanRadius (2,469 rays a degree, 888,840
// in all) is drawn; above it, infinity included, nothing is drawn and the
// bitmap keeps every pixel (the work and memory of a fan grow with its
// rays).  Radii below zero and NaN are drawn with one ray a degree.
constexpr float kMaxFanRadius = 100000;
void DrawRadialGradient(TPoint centre, TBitmap* bitmap, float radius, TColor fromColor, TColor toColor,
                        const TRect* clip);
void DrawConicGradient(float startDeg, TPoint centre, TBitmap* bitmap, float radius, TColor fromColor,
                       TColor toColor, const TRect* clip);
