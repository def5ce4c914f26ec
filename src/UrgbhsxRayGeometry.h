// Trigonometry shared by the ray geometry and the ray rasteriser.
#pragma once

#include <cmath>

#include "vcl/Types.h"

#include "UrgbhsxMath.h"

namespace urgbhsx {

// The cotangent as the rays use it: 1 over the double tangent, divided in
// extended precision and delivered as a double.  r must not be 0 (the
// tangent of any other double is not 0, so the division is safe).
inline double Cotangent(double r) { return StoreDouble(1.0L / Ext(std::tan(r))); }

// The radians of a ray's angle and their sine, cosine and tangent, as
// ClipRay works them out.
struct RayTrig {
  double r, sin, cos, tan;
};

// ClipRay, also handing back its trigonometry (when trig is not null and the
// ray has a length and a direction), so that a caller working with the same
// radians need not compute it again.
void ClipRayTrig(TPoint (&points)[2], TPoint centre, float length, float angle, TRect bounds, RayTrig* trig);

}  // namespace urgbhsx
