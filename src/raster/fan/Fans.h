// The plan of the two fans: how many rays per degree, and where each ray
// points and which colour it has.  Kept apart from the drawing so that each
// rule can be checked on its own.
#pragma once

#include <cstdint>

#include "colour/Ramp.h"

namespace shadix {

// Rays per degree for a radius: 1 up to 40.51629119 (also for zero,
// negative and NaN radii), then trunc(radius / 40.51629119) + 1, up to
// 2,469 at kMaxFanRadius; 0 above it (infinity included), where the fans
// draw nothing.
int32_t RayDensity(float radius);

// Angle of ray j within degree i of the radial fan: i + j / c, the quotient
// in extended precision, rounded to a single.
float RadialRayAngle(int32_t c, int32_t i, int32_t j);

// The conic fan: ray m = i * c + j lies at i + (o + j) * t, with t = 1 / c
// as a single and o the start angle in whole steps of t (truncated toward
// zero, held at the 32-bit limits).  Its colour lies m / (360 c) of the way
// from the end colour to the start colour.
class ConicSchedule {
 public:
  ConicSchedule(float startDeg, int32_t c, TColor fromColor, TColor toColor);
  float Angle(int32_t i, int32_t j) const;
  TColor Colour(int64_t m) const;
  // The colours of rays first .. end - 1 at once, out[m - first] holding
  // Colour(m)'s red, green and blue.
  void Colours(int64_t first, int64_t end, TPixel24* out) const;
  int64_t StartOffset() const { return o_; }

 private:
  float t_;
  int64_t o_;
  Hsl end_, step_;
};

}  // namespace shadix
