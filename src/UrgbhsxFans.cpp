// The two fans of rays around a centre: "Radiation" (every ray a ramp from
// the from colour toward the to colour) and "Radiation1" (single-colour rays
// whose colour steps once around the full turn).
//
// There are 360 * c rays, c rays per degree, where the density c grows by
// one for every 40.51629119 pixels of radius (about 1 / (sqrt 2 * sin 1°),
// so that neighbouring rays stay within a pixel's diagonal of each other at
// the rim).  Rays are drawn clockwise from 0 (or from the start angle) and
// later rays overwrite earlier ones; every ray writes the centre pixel.
#include <cmath>
#include <cstdint>
#include <limits>

#include "Urgbhsx.h"
#include "UrgbhsxRamp.h"

using namespace urgbhsx;

namespace {

const double kDensityThreshold = 40.51629119;
// The double's reciprocal, rounded once to a 64-bit significand.
const Ext kDensityScale = 1.0L / Ext(kDensityThreshold);

// Rays per degree: 1 up to the threshold (also for zero, negative and NaN
// radii), then trunc(radius / threshold) + 1.  Returns 0 when the count does
// not fit in 32 bits (a radius beyond about 8.7e10 pixels, or infinite):
// such a fan is not drawn, rather than running for ever.
int32_t RayDensity(float radius) {
  if (!std::isgreater(Ext(radius), Ext(kDensityThreshold))) return 1;
  const int64_t c = Trunc64(Ext(radius) * kDensityScale) + 1;
  return c > std::numeric_limits<int32_t>::max() ? 0 : int32_t(c);
}

bool CentreInBitmap(TPoint centre, const TBitmap& bitmap) {
  return centre.X >= 0 && centre.X < bitmap.Width() && centre.Y >= 0 && centre.Y < bitmap.Height();
}

}  // namespace

void DrawRadialGradient(TPoint centre, TBitmap* bitmap, float radius, TColor fromColor, TColor toColor,
                        const TRect* clip) {
  const int32_t c = RayDensity(radius);
  if (c == 0 || !CentreInBitmap(centre, *bitmap)) return;
  const Ext subStep = 1.0L / Ext(c);
  for (int32_t i = 0; i < 360; ++i)
    for (int32_t j = 0; j < c; ++j)
      DrawGradientRay(bitmap, centre, radius, 0, StoreSingle(Ext(i) + Ext(j) * subStep), fromColor, toColor, clip);
}

void DrawConicGradient(float startDeg, TPoint centre, TBitmap* bitmap, float radius, TColor fromColor,
                       TColor toColor, const TRect* clip) {
  const Hsl start = ColorToHsl(fromColor), end = ColorToHsl(toColor);
  const int32_t c = RayDensity(radius);
  // A start angle that is not a number (or infinite) leaves every ray
  // without a direction.
  if (c == 0 || !std::isfinite(startDeg) || !CentreInBitmap(centre, *bitmap)) return;

  // The angular step as a single, and the start as a whole number of such
  // steps, truncated toward zero (held at the 32-bit limits for starts
  // beyond them).
  const float t = StoreSingle(1.0L / Ext(c));
  const int64_t o = Trunc32(Ext(startDeg) / Ext(t));
  // Ray m lies m / (360 c) of the way from the end colour to the start colour.
  const Hsl step = RampStep(end, start, 360.0L * Ext(c));

  for (int32_t i = 0; i < 360; ++i)
    for (int32_t j = 0; j < c; ++j) {
      const int64_t m = int64_t(i) * c + j;
      const Hsl hsl = RampAt(end, step, Ext(m));
      int32_t r, g, b;
      HSLToRGB(hsl.H, hsl.S, hsl.L, &r, &g, &b);
      const TColor colour = TColor(uint32_t(r & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF) << 16);
      const float angle = StoreSingle(Ext(i) + Ext(o + j) * Ext(t));
      DrawGradientRay(bitmap, centre, radius, 0, angle, colour, colour, clip);
    }
}
