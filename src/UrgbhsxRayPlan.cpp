// A ray's set-up.  The angle is reduced with fmod (the sign follows the
// angle), the end point comes from ClipRay with that reduced angle, and the
// angle is then folded so that the slope's sign says which way the minor
// coordinate moves.  The branch follows from the folded slope:
//   diagonal  |slope| within 1e-5 of 1 (and every ray whose end shares the
//             centre's row);
//   steep     |cotangent| < 1: rows are major;
//   shallow   otherwise: columns are major, and the slope is the tangent.
#include "UrgbhsxRayPlan.h"

#include <cfloat>
#include <cmath>

#include "UrgbhsxRayGeometry.h"

namespace urgbhsx {
namespace {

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

}  // namespace

RayPlan PlanRay(const Area& area, TPoint centre, float length, float angle) {
  const TRect bounds(int32_t(area.VisLeft), int32_t(area.VisTop), int32_t(area.VisRight), int32_t(area.VisBottom));
  const RayLimits lim(area);
  RayPlan p{};
  TPoint ray[2];

  if (std::isnan(length) || !std::isfinite(angle)) {
    // No extent or no direction: nothing to draw.
    ClipRay(ray, centre, length, angle, bounds);
    p.E = ray[1];
    return p;
  }
  const float a = StoreSingle(std::fmod(double(angle), 360.0));
  RayTrig trig{};
  ClipRayTrig(ray, centre, length, a, bounds, &trig);
  const TPoint S = ray[0], E = ray[1];
  p.E = E;
  if (!lim.Contains(centre)) return p;
  p.draws = true;

  const float f = Fold(a);
  p.X0 = S.X;
  p.Y0 = S.Y;

  // f = 0 always has E on the centre's row; the test on f only keeps the
  // cotangent's divisor visibly non-zero.
  // An unfolded angle has the radians ClipRay worked with, and their
  // trigonometry.
  const double rf = DegToRadians(f);
  const bool same = f == a;
  const double tangent = rf == 0 ? 0.0 : same ? trig.tan : std::tan(rf);
  double slope = (E.Y == S.Y || rf == 0) ? 1.0 : StoreDouble(1.0L / Ext(tangent));
  if (std::fabs(std::fabs(slope) - 1.0) <= 1e-5) {
    p.branch = RayBranch::Diagonal;
  } else if (std::fabs(slope) < 1.0) {
    p.branch = RayBranch::Steep;
  } else {
    p.branch = RayBranch::Shallow;
    slope = tangent;
  }
  p.slope = slope;

  // The ramp spans the unclipped extent along the major axis, plus one.  An
  // infinite length counts as the largest finite one, so that 0 * infinity
  // never arises and the ramp stays at the from colour.
  const Ext len = std::isinf(length) ? std::copysign(Ext(FLT_MAX), Ext(length)) : Ext(length);
  const double across = p.branch == RayBranch::Shallow ? (same ? trig.cos : std::cos(rf)) : (same ? trig.sin : std::sin(rf));
  p.n = StoreDouble(std::fabs(len * Ext(across)) + 1.0L);

  p.dx = int64_t(E.X) - S.X;
  p.dy = int64_t(E.Y) - S.Y;
  const int64_t D = p.branch == RayBranch::Shallow ? p.dx : p.dy;
  p.steps = D < 0 ? -D : D;
  p.forward = D > 0;
  return p;
}

}  // namespace urgbhsx
