// The two fans of rays around a centre: "Radiation" (every ray a ramp from
// the from colour toward the to colour) and "Radiation1" (single-colour rays
// whose colour steps once around the full turn from the start angle).
//
// There are 360 * c rays, c per degree, where c grows by one for every
// 40.51629119 pixels of radius (about 1 / (sqrt 2 * sin 1°): neighbouring
// rays stay within a pixel's diagonal of each other at the rim).  Rays are
// drawn clockwise and later rays overwrite earlier ones; every ray writes
// the centre pixel.  Nothing is drawn for a centre outside the bitmap.
#include "UrgbhsxFans.h"

#include <cmath>
#include <limits>

using namespace urgbhsx;

namespace {

const double kDensityThreshold = 40.51629119;
// The double's reciprocal, rounded once to a 64-bit significand.
const Ext kDensityScale = 1.0L / Ext(kDensityThreshold);

bool CentreInBitmap(TPoint centre, const TBitmap& bitmap) {
  return centre.X >= 0 && centre.X < bitmap.Width() && centre.Y >= 0 && centre.Y < bitmap.Height();
}

}  // namespace

namespace urgbhsx {

int32_t RayDensity(float radius) {
  if (!std::isgreater(Ext(radius), Ext(kDensityThreshold))) return 1;
  const int64_t c = Trunc64(Ext(radius) * kDensityScale) + 1;
  return c > std::numeric_limits<int32_t>::max() ? 0 : int32_t(c);
}

float RadialRayAngle(int32_t c, int32_t i, int32_t j) { return StoreSingle(Ext(i) + Ext(j) * (1.0L / Ext(c))); }

ConicSchedule::ConicSchedule(float startDeg, int32_t c, TColor fromColor, TColor toColor)
    : t_(StoreSingle(1.0L / Ext(c))),
      o_(Trunc32(Ext(startDeg) / Ext(t_))),
      end_(ColorToHsl(toColor)),
      step_(RampStep(end_, ColorToHsl(fromColor), 360.0L * Ext(c))) {}

float ConicSchedule::Angle(int32_t i, int32_t j) const { return StoreSingle(Ext(i) + Ext(o_ + j) * Ext(t_)); }

TColor ConicSchedule::Colour(int64_t m) const {
  const Hsl hsl = RampAt(end_, step_, Ext(m));
  int32_t r, g, b;
  HSLToRGB(hsl.H, hsl.S, hsl.L, &r, &g, &b);
  // The low 8 bits of each part, and 0 above: a plain colour, never a
  // system-colour code.
  return TColor(uint32_t(r & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF) << 16);
}

}  // namespace urgbhsx

void DrawRadialGradient(TPoint centre, TBitmap* bitmap, float radius, TColor fromColor, TColor toColor,
                        const TRect* clip) {
  const int32_t c = RayDensity(radius);
  if (c == 0 || !CentreInBitmap(centre, *bitmap)) return;
  for (int32_t i = 0; i < 360; ++i)
    for (int32_t j = 0; j < c; ++j)
      DrawGradientRay(bitmap, centre, radius, 0, RadialRayAngle(c, i, j), fromColor, toColor, clip);
}

void DrawConicGradient(float startDeg, TPoint centre, TBitmap* bitmap, float radius, TColor fromColor,
                       TColor toColor, const TRect* clip) {
  const int32_t c = RayDensity(radius);
  // A start angle that is not a number, or infinite, gives no ray a
  // direction.
  if (c == 0 || !std::isfinite(startDeg) || !CentreInBitmap(centre, *bitmap)) return;
  const ConicSchedule fan(startDeg, c, fromColor, toColor);
  for (int32_t i = 0; i < 360; ++i)
    for (int32_t j = 0; j < c; ++j) {
      // Each ray is one colour: its from and to colours are the same.
      const TColor colour = fan.Colour(int64_t(i) * c + j);
      DrawGradientRay(bitmap, centre, radius, 0, fan.Angle(i, j), colour, colour, clip);
    }
}
