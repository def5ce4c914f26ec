// Trigonometry shared by the ray geometry and the ray rasteriser.
#pragma once

#include <cmath>

#include "UrgbhsxMath.h"

namespace urgbhsx {

// The cotangent as the rays use it: 1 over the double tangent, divided in
// extended precision and delivered as a double.  r must not be 0 (the
// tangent of any other double is not 0, so the division is safe).
inline double Cotangent(double r) { return StoreDouble(1.0L / Ext(std::tan(r))); }

}  // namespace urgbhsx
