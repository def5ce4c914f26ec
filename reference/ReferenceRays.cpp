// The literal ray rasteriser and the two fans: one HSL conversion per step,
// every ray of a fan drawn in full, in order.  The differential tests hold
// the fast fans to these bytes and the benchmarks measure what they gain.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ReferenceRasterisers.h"
#include "raster/fan/Fans.h"
#include "colour/Ramp.h"
#include "raster/DrawingArea.h"
#include "raster/ray/RayGeometry.h"

using namespace shadix;

namespace reference {

namespace {

enum class Branch { Diagonal, Steep, Shallow };

// Folds the reduced angle so that abs(sin) and abs(cos) are kept; the open
// intervals leave 0 and the boundaries 135, 225, 315, -45, -135, -225 alone.
float Fold(float a) {
  if (a > 0) {
    if (a > 135 && a < 225) return StoreSingle(360.0L - a);
    if (a > 225 && a < 315) return StoreSingle(540.0L - a);
  } else {
    if (a > -135 && a < -45) return StoreSingle(-180.0L - a);
    if (a > -225 && a < -135) return StoreSingle(-360.0L - a);
  }
  return a;
}

// The limits of the drawing area: columns [Left, CL), rows [Top, RL).
struct Limits {
  int64_t Left, Top, CL, RL;
  bool Contains(TPoint p) const { return p.X >= Left && p.X < CL && p.Y >= Top && p.Y < RL; }
};

// The minor coordinate of the steep and shallow branches is clamped on its
// single-float position v (the exact value would be X0 + acc or Y0 + acc ±
// k), the far limit tested first.  A single holds every whole number only up
// to 2^24, so past that the pixel's own coordinate is held to the limits as
// well.  Returns whether it clamped.
bool ClampMinor(int64_t& coord, float v, int64_t lo, int64_t hiExclusive) {
  if (Ext(v) >= Ext(hiExclusive)) {
    coord = hiExclusive - 1;
    return true;
  }
  if (Ext(v) < Ext(lo)) {
    coord = lo;
    return true;
  }
  if (coord >= hiExclusive) {
    coord = hiExclusive - 1;
    return true;
  }
  if (coord < lo) {
    coord = lo;
    return true;
  }
  return false;
}

// A major coordinate, or the diagonal's column, moving one pixel a step
// away from start: clamped onto the limit it runs toward.
bool ClampMoving(int64_t& coord, bool forward, int64_t lo, int64_t hiExclusive) {
  if (forward && coord >= hiExclusive) {
    coord = hiExclusive - 1;
    return true;
  }
  if (!forward && coord < lo) {
    coord = lo;
    return true;
  }
  return false;
}

}  // namespace

TPoint DrawGradientRay(TBitmap* bitmap, TPoint centre, float length, int32_t thickness, float angle,
                       TColor fromColor, TColor toColor, const TRect* clip) {
  const Area area(*bitmap, clip);
  const TRect bounds(int32_t(area.VisLeft), int32_t(area.VisTop), int32_t(area.VisRight), int32_t(area.VisBottom));
  const Limits lim{area.VisLeft, area.VisTop, area.VisRight, area.VisBottom};
  TPoint ray[2];

  if (std::isnan(length) || !std::isfinite(angle)) {
    // No extent or no direction: nothing to draw.
    ClipRay(ray, centre, length, angle, bounds);
    return ray[1];
  }
  const float a = StoreSingle(std::fmod(double(angle), 360.0));
  // The end point worked wholly in extended precision.
  ClipRayWithExtended(ray, centre, length, RayTrigOf(a), bounds);
  const TPoint S = ray[0], E = ray[1];
  if (!lim.Contains(centre)) return E;

  const float f = Fold(a);
  const int64_t X0 = S.X, Y0 = S.Y;
  bitmap->SetPixelFormat(pf24bit);
  const Hsl from = ColorToHsl(fromColor), to = ColorToHsl(toColor);

  // f = 0 always has E on the centre's row; the test on f only keeps the
  // cotangent's divisor visibly non-zero.
  const double rf = DegToRadians(f);
  double slope = (E.Y == S.Y || rf == 0) ? 1.0 : Cotangent(rf);
  Branch branch;
  if (std::fabs(std::fabs(slope) - 1.0) <= 1e-5) {
    branch = Branch::Diagonal;
  } else if (std::fabs(slope) < 1.0) {
    branch = Branch::Steep;
  } else {
    branch = Branch::Shallow;
    slope = std::tan(rf);
  }

  // The ramp spans the unclipped extent along the major axis, plus one.  An
  // infinite length counts as the largest finite one, so that 0 * infinity
  // never arises and the ramp stays at the from colour.
  const Ext len = std::isinf(length) ? std::copysign(Ext(FLT_MAX), Ext(length)) : Ext(length);
  const double n = StoreDouble(std::fabs(len * Ext(branch == Branch::Shallow ? std::cos(rf) : std::sin(rf))) + 1.0L);
  const Hsl step = RampStep(from, to, Ext(n));

  const int64_t dx = int64_t(E.X) - S.X, dy = int64_t(E.Y) - S.Y;
  const int64_t D = branch == Branch::Shallow ? dx : dy;
  const int64_t steps = D < 0 ? -D : D;
  const bool forward = D > 0;
  const int64_t runPixels = std::max<int32_t>(thickness, 1);
  double acc = 0.0;
  bool stop = false;

  for (int64_t i = 0; i <= steps; ++i) {
    const TPixel24 colour = ToPixel(RampAt(from, step, Ext(i)));
    if (branch != Branch::Shallow) {
      int64_t row = forward ? Y0 + i : Y0 - i;
      stop |= ClampMoving(row, forward, lim.Top, lim.RL);
      int64_t col;
      int64_t dir;
      if (branch == Branch::Diagonal) {
        col = dx > 0 ? X0 + i : X0 - i;
        stop |= ClampMoving(col, dx > 0, lim.Left, lim.CL);
        dir = dx > 0 ? 1 : -1;
      } else {
        col = X0 + Trunc64(acc);
        stop |= ClampMinor(col, StoreSingle(Ext(X0) + acc), lim.Left, lim.CL);
        dir = slope > 0 ? 1 : -1;
      }
      // The run: up to max(1, thickness) pixels along the row, ending early
      // at the first column outside the area (which does not stop the ray).
      TPixel24* line = BitmapRow(bitmap, row);
      line[col] = colour;
      for (int64_t k = 1; k < runPixels; ++k) {
        col += dir;
        if (col < lim.Left || col >= lim.CL) break;
        line[col] = colour;
      }
    } else {
      int64_t col = forward ? X0 + i : X0 - i;
      stop |= ClampMoving(col, forward, lim.Left, lim.CL);
      // The run goes down the column when the end lies below the centre,
      // else up; each pixel's row is clamped onto the area, not dropped.
      const int64_t sign = dy > 0 ? 1 : -1;
      const int64_t base = Y0 + Trunc64(acc);
      for (int64_t k = 0; k < runPixels; ++k) {
        int64_t row = base + sign * k;
        const bool clamped = ClampMinor(row, StoreSingle(Ext(Y0) + acc + Ext(sign * k)), lim.Top, lim.RL);
        stop |= clamped;
        BitmapRow(bitmap, row)[col] = colour;
        // Once clamped onto the edge the run moves toward, every later pixel
        // of the run lands on this same pixel: the run may end here.
        if (clamped && row == (sign > 0 ? lim.RL - 1 : lim.Top)) break;
      }
    }
    if (stop) break;
    if (branch != Branch::Diagonal) acc = StoreDouble(Ext(acc) + slope);
  }
  return E;
}

namespace {

bool CentreInBitmap(TPoint centre, const TBitmap& bitmap) {
  return centre.X >= 0 && centre.X < bitmap.Width() && centre.Y >= 0 && centre.Y < bitmap.Height();
}

// Rays per degree, worked out here on its own: 1 up to the threshold
// 40.51629119 (a double), else trunc(radius times the double's reciprocal,
// rounded once to a 64-bit significand) + 1.  0 above kMaxFanRadius, where
// the fans draw nothing.
int32_t Density(float radius) {
  const double threshold = 40.51629119;
  if (!(Ext(radius) > Ext(threshold))) return 1;
  if (radius > kMaxFanRadius) return 0;
  const Ext reciprocal = 1.0L / Ext(threshold);
  return int32_t(Trunc64(Ext(radius) * reciprocal)) + 1;
}

}  // namespace

void DrawRadialGradient(TPoint centre, TBitmap* bitmap, float radius, TColor fromColor, TColor toColor,
                        const TRect* clip) {
  const int32_t c = Density(radius);
  if (c == 0 || !CentreInBitmap(centre, *bitmap)) return;
  for (int32_t i = 0; i < 360; ++i)
    for (int32_t j = 0; j < c; ++j)
      reference::DrawGradientRay(bitmap, centre, radius, 0, RadialRayAngle(c, i, j), fromColor, toColor, clip);
}

void DrawConicGradient(float startDeg, TPoint centre, TBitmap* bitmap, float radius, TColor fromColor,
                       TColor toColor, const TRect* clip) {
  const int32_t c = Density(radius);
  if (c == 0 || !std::isfinite(startDeg) || !CentreInBitmap(centre, *bitmap)) return;
  const ConicSchedule fan(startDeg, c, fromColor, toColor);
  for (int32_t i = 0; i < 360; ++i)
    for (int32_t j = 0; j < c; ++j) {
      const TColor colour = fan.Colour(int64_t(i) * c + j);
      reference::DrawGradientRay(bitmap, centre, radius, 0, fan.Angle(i, j), colour, colour, clip);
    }
}

}  // namespace reference
