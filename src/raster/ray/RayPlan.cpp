// A ray's set-up.  The angle is reduced with fmod (the sign follows the
// angle), the end point comes from ClipRay with that reduced angle, and the
// angle is then folded so that the slope's sign says which way the minor
// coordinate moves.  The branch follows from the folded slope:
//   diagonal  |slope| within 1e-5 of 1 (and every ray whose end shares the
//             centre's row);
//   steep     |cotangent| < 1: rows are major;
//   shallow   otherwise: columns are major, and the slope is the tangent.
// All of that but the end point and the test of its row depends on the angle
// alone: PlanRayAngle works it out, and a fan keeps it for every ray.
#include "raster/ray/RayPlan.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "raster/Urgbhsx.h"
#include "raster/ray/RayEndKernels.h"
#include "raster/ray/RayGeometry.h"

namespace shadix {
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

RayAngle PlanRayAngle(float angle) {
  RayAngle a{};
  RayShape& r = a.shape;
  const float reduced = StoreSingle(std::fmod(double(angle), 360.0));
  a.trig = RayTrigOf(reduced);
  r.level = a.trig.r == 0;
  const float f = Fold(reduced);
  // An unfolded angle has the radians ClipRay works with, and their
  // trigonometry.
  const double rf = DegToRadians(f);
  const bool same = f == reduced;
  r.sine = same ? a.trig.sin : std::sin(rf);
  if (rf == 0) {
    // f = 0: every such ray's end lies on the centre's row, and the plan
    // takes the diagonal branch without these.
    r.branch = RayBranch::Diagonal;
    r.slope = 1.0;
    r.across = 0.0;
    return a;
  }
  const double tangent = same ? a.trig.tan : std::tan(rf);
  double slope = StoreDouble(1.0L / Ext(tangent));
  if (std::fabs(std::fabs(slope) - 1.0) <= 1e-5) {
    r.branch = RayBranch::Diagonal;
  } else if (std::fabs(slope) < 1.0) {
    r.branch = RayBranch::Steep;
  } else {
    r.branch = RayBranch::Shallow;
    slope = tangent;
  }
  r.slope = slope;
  r.across = r.branch == RayBranch::Shallow ? (same ? a.trig.cos : std::cos(rf)) : r.sine;
  return a;
}

RayPlan PlanRay(const Area& area, TPoint centre, float length, float angle) {
  if (std::isnan(length) || !std::isfinite(angle)) {
    // No extent or no direction: nothing to draw.
    RayPlan p{};
    TPoint ray[2];
    ClipRay(ray, centre, length, angle, TRect(int32_t(area.VisLeft), int32_t(area.VisTop), int32_t(area.VisRight),
                                               int32_t(area.VisBottom)));
    p.E = ray[1];
    return p;
  }
  return PlanRay(area, centre, length, PlanRayAngle(angle));
}

namespace {

TRect Bounds(const Area& area) {
  return TRect(int32_t(area.VisLeft), int32_t(area.VisTop), int32_t(area.VisRight), int32_t(area.VisBottom));
}

// PlanRay with the end E (ClipRayWith's) given, written straight into p
// where the caller keeps it, rather than built aside and copied.
SHADIX_INLINE void Plan(RayPlan& p, const RayLimits& lim, TPoint centre, float length, const RayShape& angle, TPoint E) {
  p = RayPlan{};
  p.E = E;
  if (!lim.Contains(centre)) return;
  // A centre inside the area is the ray's start as ClipRay leaves it.
  const TPoint S = centre;
  p.draws = true;
  p.X0 = S.X;
  p.Y0 = S.Y;

  double across = angle.across;
  if (E.Y == S.Y || angle.level) {
    // An end on the centre's row takes the diagonal branch, with the folded
    // sine as the ramp factor.  f = 0 always has E on the centre's row;
    // the test on the radians only keeps the cotangent's divisor visibly
    // non-zero.
    p.branch = RayBranch::Diagonal;
    p.slope = 1.0;
    if (angle.branch == RayBranch::Shallow) across = angle.sine;
  } else {
    p.branch = angle.branch;
    p.slope = angle.slope;
  }

  // The ramp spans the unclipped extent along the major axis, plus one.  An
  // infinite length counts as the largest finite one, so that 0 * infinity
  // never arises and the ramp stays at the from colour.
  const Ext len = std::isinf(length) ? std::copysign(Ext(FLT_MAX), Ext(length)) : Ext(length);
  p.n = StoreDouble(std::fabs(len * Ext(across)) + 1.0L);

  p.dx = int64_t(E.X) - S.X;
  p.dy = int64_t(E.Y) - S.Y;
  const int64_t D = p.branch == RayBranch::Shallow ? p.dx : p.dy;
  p.steps = D < 0 ? -D : D;
  p.forward = D > 0;
}

}  // namespace

RayPlan PlanRay(const Area& area, TPoint centre, float length, const RayAngle& angle) {
  TPoint ray[2];
  ClipRayWith(ray, centre, length, angle.trig, Bounds(area));
  RayPlan p;
  Plan(p, RayLimits(area), centre, length, angle.shape, ray[1]);
  return p;
}

void PlanRays(const Area& area, TPoint centre, float length, const RayShapeSpan& shapes, const RayTrigSpan& trig,
              int64_t count, RayPlan* out, TPoint* ends) {
  const TRect bounds = Bounds(area);
  const RayLimits lim(area);
  const RayEndsKernel kernel = ActiveRayEndsKernel();
  // The kernel asks for a centre inside the rectangle, as the fans have.
  if (kernel == nullptr || !lim.Contains(centre)) {
    for (int64_t k = 0; k < count; ++k) {
      out[k] = PlanRay(area, centre, length, RayAngle{trig.At(k), shapes.At(k)});
      if (ends) ends[k] = out[k].E;
    }
    return;
  }
  constexpr int64_t kBatch = 64;
  TPoint batch[kBatch];
  for (int64_t first = 0; first < count; first += kBatch) {
    const int64_t n = std::min(kBatch, count - first);
    TPoint* const at = ends ? ends + first : batch;
    kernel({trig.From(first), n, centre, length, bounds}, at);
    for (int64_t k = 0; k < n; ++k) Plan(out[first + k], lim, centre, length, shapes.At(first + k), at[k]);
  }
}

}  // namespace shadix
