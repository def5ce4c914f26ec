// Ray geometry: degrees to radians, and a ray's start and end clipped to a
// rectangle whose four edges are all inclusive.
//
// The end is the centre plus (cos r, sin r) * length, rounded by adding 0.5
// and truncating toward zero.  Each point outside the rectangle is then slid
// along the ray's line: first onto the vertical edge it crossed (using the
// tangent), then onto the horizontal edge (using the cotangent).
//
// The coordinates are held as whole long doubles rather than 32-bit
// integers while they are worked on.  Wherever the sums fit in 32 bits this
// gives the same points; for a length too large for that the points still
// slide along the true line instead of wrapping or saturating off it, and
// only the final point saturates.
//
// Where the centre lies inside the rectangle, the end is first worked in
// doubles, and kept where they provably give the same whole numbers (see
// EndInDoubles); the long doubles work out the rest.
#include <algorithm>
#include <cmath>

#include "raster/Urgbhsx.h"
#include "base/ExtendedMath.h"
#include "raster/ray/RayGeometry.h"

using namespace shadix;

namespace {

const double kPi = 3.141592653589793;
const Ext kOneOver180 = 1.0L / 180.0L;


struct ExtPoint {
  Ext X, Y;
};

// Trunc32 of a coordinate, the common case (inside the 32-bit range) first.
SHADIX_INLINE int32_t ToCoordinate(Ext v) {
  return std::isless(std::fabs(v), 2147483648.0L) ? int32_t(TruncInRange(v)) : Trunc32(v);
}

SHADIX_INLINE TPoint ToPoint(const ExtPoint& p) { return TPoint(ToCoordinate(p.X), ToCoordinate(p.Y)); }

// TruncWhole without the sign of a zero result: -0 where TruncWhole gives
// -0, +0 here.  A coordinate's zero sign never reaches a point: comparisons
// ignore it; b - (-0) = b - (+0) for every b (+0 for b = 0); and a sum or
// product that a zero's sign can change is itself a zero, which truncates
// to the integer 0 either way.  Leaving the sign alone spares the wait for
// the status word that copying it takes on the x87.
SHADIX_INLINE Ext Whole(Ext v) {
  return std::isless(std::fabs(v), 4611686018427387904.0L) ? Ext(TruncInRange(v)) : TruncWholeLarge(v);
}

// Slides p along the line of slope t = tan r onto the rectangle.  cot r is
// infinite for r = 0, so then the horizontal edge only takes Y.  A point
// inside the rectangle (the centre, as the fans use it) stays as it is.
SHADIX_INLINE void ClipPoint(ExtPoint& p, const RayTrig& t, const TRect& b) {
  if (p.X < b.Left) {
    p.Y = Whole(t.tan * (Ext(b.Left) - p.X) + p.Y);
    p.X = b.Left;
  } else if (p.X > b.Right) {
    p.Y = Whole(t.tan * (Ext(b.Right) - p.X) + p.Y);
    p.X = b.Right;
  }
  if (p.Y < b.Top) {
    if (t.r != 0) p.X = Whole(t.cot * (Ext(b.Top) - p.Y) + p.X);
    p.Y = b.Top;
  } else if (p.Y > b.Bottom) {
    if (t.r != 0) p.X = Whole(t.cot * (Ext(b.Bottom) - p.Y) + p.X);
    p.Y = b.Bottom;
  }
}

// Without a direction or a length there is no line to slide along: the
// point moves straight onto the rectangle.
void ClampPoint(ExtPoint& p, const TRect& b) {
  if (p.X < b.Left)
    p.X = b.Left;
  else if (p.X > b.Right)
    p.X = b.Right;
  if (p.Y < b.Top)
    p.Y = b.Top;
  else if (p.Y > b.Bottom)
    p.Y = b.Bottom;
}

// The end point in doubles, for a centre inside the rectangle (always, where
// a fan draws).  Each of the chain's whole numbers is a truncation of a
// value worked in three or fewer extended roundings from whole numbers and
// one trigonometric factor: q * f + w (+ 0.5 for the end), with q the
// length or a distance to an edge.  Worked in doubles as x = (q * f) + w,
// x lies within 2^-51 (|q * f| + |w| + 1) of the extended value (its
// roundings are 2^11 times finer still), so where the whole interval x -+
// 2^-48 (...) truncates to one number, that is the chain's number.  Where
// it does not (a value within about 2^-15 of a whole number, for the
// longest rays; or past 2^52), the extended chain works the ray instead.
// No product needs its exact low half, so no fused multiply-add is asked.
struct DoublePoint {
  int64_t X, Y;
};

SHADIX_INLINE bool WholeWithin(double qf, double w, int64_t& out) {
  const double x = qf + w, bound = (std::fabs(qf) + std::fabs(w) + 1.0) * 0x1p-48;
  const double lo = x - bound, hi = x + bound;
  if (!(std::isless(std::fabs(lo), 0x1p52) && std::isless(std::fabs(hi), 0x1p52))) return false;
  out = int64_t(lo);
  return out == int64_t(hi);
}

// The end as ClipRayWith finds it, or false where a value is undecided.
SHADIX_INLINE bool EndInDoubles(TPoint centre, double len, const RayTrig& t, const TRect& b, DoublePoint& p) {
  if (!WholeWithin(t.cos * len, double(centre.X) + 0.5, p.X) || !WholeWithin(t.sin * len, double(centre.Y) + 0.5, p.Y))
    return false;
  if (p.X < b.Left || p.X > b.Right) {
    const int64_t edge = p.X < b.Left ? b.Left : b.Right;
    if (!WholeWithin(t.tan * double(edge - p.X), double(p.Y), p.Y)) return false;
    p.X = edge;
  }
  if (p.Y < b.Top || p.Y > b.Bottom) {
    const int64_t edge = p.Y < b.Top ? b.Top : b.Bottom;
    if (t.r != 0 && !WholeWithin(t.cot * double(edge - p.Y), double(p.X), p.X)) return false;
    p.Y = edge;
  }
  return true;
}

int32_t Saturate32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

double DegToRadians(double degrees) { return StoreDouble(Ext(degrees) * Ext(kPi) * kOneOver180); }

void ClipRay(TPoint (&points)[2], TPoint centre, float length, float angle, TRect bounds) {
  if (std::isnan(length) || !std::isfinite(angle)) {
    // A length or an angle that is not a number (an infinite angle has no
    // direction either): the ray is only its centre.
    ExtPoint p{Ext(centre.X), Ext(centre.Y)};
    ClampPoint(p, bounds);
    points[0] = points[1] = ToPoint(p);
    return;
  }
  shadix::ClipRayWith(points, centre, length, shadix::RayTrigOf(angle), bounds);
}

namespace shadix {

RayTrig RayTrigOf(float angle) {
  const double r = DegToRadians(angle);
  const double t = std::tan(r);
  return {r, std::sin(r), std::cos(r), t, r != 0 ? StoreDouble(1.0L / Ext(t)) : 0.0};
}

void ClipRayWith(TPoint (&points)[2], TPoint centre, float length, const RayTrig& trig, TRect bounds) {
  if (centre.X >= bounds.Left && centre.X <= bounds.Right && centre.Y >= bounds.Top && centre.Y <= bounds.Bottom) {
    const double len = HeldLength(length);
    DoublePoint end;
    if (EndInDoubles(centre, len, trig, bounds, end)) {
      points[0] = centre;
      points[1] = TPoint(Saturate32(end.X), Saturate32(end.Y));
      return;
    }
  }
  ClipRayWithExtended(points, centre, length, trig, bounds);
}

void ClipRayWithExtended(TPoint (&points)[2], TPoint centre, float length, const RayTrig& trig, TRect bounds) {
  const ExtPoint c{Ext(centre.X), Ext(centre.Y)};
  const Ext len = std::clamp(Ext(length), -kMaxReach, kMaxReach);
  ExtPoint end{Whole(Ext(trig.cos) * len + 0.5L + c.X), Whole(Ext(trig.sin) * len + 0.5L + c.Y)};
  // A centre inside the rectangle (always, where a fan draws) is the start
  // as it is: ClipPoint leaves it, and it truncates to itself.
  if (centre.X >= bounds.Left && centre.X <= bounds.Right && centre.Y >= bounds.Top && centre.Y <= bounds.Bottom) {
    points[0] = centre;
  } else {
    ExtPoint start = c;
    ClipPoint(start, trig, bounds);
    points[0] = ToPoint(start);
  }
  ClipPoint(end, trig, bounds);
  points[1] = ToPoint(end);
}

}  // namespace shadix
