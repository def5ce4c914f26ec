// Trigonometry shared by the ray geometry and the ray rasteriser.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "vcl/Types.h"

#include "base/ExtendedMath.h"
#include "raster/ray/RayTypes.h"

namespace shadix {

// The cotangent as the rays use it: 1 over the double tangent, divided in
// extended precision and delivered as a double.  r must not be 0 (the
// tangent of any other double is not 0, so the division is safe).
inline double Cotangent(double r) { return StoreDouble(1.0L / Ext(std::tan(r))); }

// The radians of a ray's angle and their sine, cosine, tangent and
// cotangent (1 over that tangent; 0 where r is 0), as ClipRay works them
// out.  They depend on the angle alone, so a fan may keep them.
struct RayTrig {
  double r, sin, cos, tan, cot;
};

// The trigonometry of many rays, a column for each value, so that vector
// code loads eight rays' values with one load each (gathered from whole
// RayTrigs, they took three times as long).
struct RayTrigColumns {
  std::vector<double> r, sin, cos, tan, cot;
  void Resize(size_t n) {
    for (auto* column : {&r, &sin, &cos, &tan, &cot}) column->resize(n);
  }
  void Set(size_t k, const RayTrig& t) {
    r[k] = t.r;
    sin[k] = t.sin;
    cos[k] = t.cos;
    tan[k] = t.tan;
    cot[k] = t.cot;
  }
};

// Columns read from one ray on.
struct RayTrigSpan : RayTrigPointers {
  RayTrigSpan(const RayTrigColumns& c, int64_t first)
      : RayTrigPointers{c.r.data() + first, c.sin.data() + first, c.cos.data() + first, c.tan.data() + first,
                        c.cot.data() + first} {}
  RayTrigSpan From(int64_t k) const {
    RayTrigSpan s = *this;
    for (const double** p : {&s.r, &s.sin, &s.cos, &s.tan, &s.cot}) *p += k;
    return s;
  }
  RayTrig At(int64_t k) const { return {r[k], sin[k], cos[k], tan[k], cot[k]}; }
};

// Lengths beyond this reach past the 32-bit range from any centre in every
// direction.  Capping them keeps the long double arithmetic exact enough to
// find the crossing with the rectangle (an infinite length becomes finite).
constexpr Ext kMaxReach = 8589934592.0L;  // 2^33

// A length that is not NaN as the chain holds it: within 2^33, so a double
// holds it exactly.
inline double HeldLength(float length) { return double(std::clamp(Ext(length), -kMaxReach, kMaxReach)); }

// The trigonometry of a finite angle.
RayTrig RayTrigOf(float angle);

// ClipRay for a ray with a length (not NaN) and a direction, given its
// angle's trigonometry: the same points as ClipRay(points, centre, length,
// angle, bounds) with trig = RayTrigOf(angle).
void ClipRayWith(TPoint (&points)[2], TPoint centre, float length, const RayTrig& trig, TRect bounds);

// The same worked wholly in extended precision, step by step as the
// definition reads: what ClipRayWith falls back on where doubles do not
// settle a point, and what the tests hold it to.
void ClipRayWithExtended(TPoint (&points)[2], TPoint centre, float length, const RayTrig& trig, TRect bounds);

}  // namespace shadix
