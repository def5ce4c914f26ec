// What the ray rasteriser works out before its first step: the clipped end
// point, the branch, the slope, the number of steps and the ramp length.
// DrawGradientRay and the fans share it, so a ray is set up one way only.
#pragma once

#include <cstdint>
#include <vector>

#include "colour/Ramp.h"
#include "raster/DrawingArea.h"
#include "raster/ray/RayGeometry.h"
#include "raster/ray/RayTypes.h"

namespace shadix {

// The drawing area's limits, from the visible part of an area.
struct RayLimits : RayBounds {
  explicit RayLimits(const Area& area) : RayBounds{area.VisLeft, area.VisTop, area.VisRight, area.VisBottom} {}
  bool Contains(TPoint p) const { return p.X >= Left && p.X < CL && p.Y >= Top && p.Y < RL; }
};

// A fan keeps one for each of up to 888,840 rays, so the small fields share
// one word.
struct RayPlan {
  TPoint E;        // the end point as ClipRay leaves it: the call's result
  bool draws;      // false when there is no extent or direction, or the centre lies outside the area
  bool forward;    // D > 0: the major coordinate grows
  RayBranch branch;
  int64_t X0, Y0;  // the start, which is the centre
  int64_t steps;   // |D|: steps 0 .. steps, unless a clamp ends the ray sooner
  int64_t dx, dy;  // E - S
  double slope;    // cotangent (steep) or tangent (shallow) of the folded angle
  double n;        // ramp length: the unclipped major extent plus one
};

RayPlan PlanRay(const Area& area, TPoint centre, float length, float angle);

// The part of a ray's set-up that depends on its angle alone: the reduced
// angle's trigonometry, and the branch, slope and ramp factor the folded
// angle gives a ray whose end leaves the centre's row (and the ramp factor
// of one whose end stays on it).  A fan's rays keep
// the same angles from call to call, so it may keep these.
struct RayShape {
  double slope;      // the plan's slope, unless the end stays on the centre's row
  double across;     // |n - 1| / length: the folded sine, or cosine for the shallow branch
  double sine;       // the folded sine: the ramp factor where the end stays on the centre's row
  RayBranch branch;  // the plan's branch, unless the end stays on the centre's row
  bool level;        // the radians are 0: the end always stays on the centre's row
};
struct RayAngle {
  RayTrig trig;  // of the reduced angle
  RayShape shape;
};

// Many rays' shapes, a column for each field, so that vector code loads
// eight rays' values with one load each.
struct RayShapeColumns {
  std::vector<double> slope, across, sine;
  std::vector<RayBranch> branch;
  std::vector<uint8_t> level;
  void Resize(size_t n) {
    slope.resize(n);
    across.resize(n);
    sine.resize(n);
    branch.resize(n);
    level.resize(n);
  }
  void Set(size_t k, const RayShape& r) {
    slope[k] = r.slope;
    across[k] = r.across;
    sine[k] = r.sine;
    branch[k] = r.branch;
    level[k] = r.level;
  }
};

// Columns read from one ray on.
struct RayShapeSpan : RayShapePointers {
  RayShapeSpan(const RayShapeColumns& c, int64_t first)
      : RayShapePointers{c.slope.data() + first, c.across.data() + first, c.sine.data() + first,
                         c.branch.data() + first, c.level.data() + first} {}
  RayShapeSpan From(int64_t k) const {
    RayShapeSpan s = *this;
    s.slope += k;
    s.across += k;
    s.sine += k;
    s.branch += k;
    s.level += k;
    return s;
  }
  RayShape At(int64_t k) const { return {slope[k], across[k], sine[k], branch[k], level[k] != 0}; }
};

// The angle part of a ray with a finite angle.
RayAngle PlanRayAngle(float angle);

// The rest: PlanRay(area, centre, length, angle) is PlanRay(area, centre,
// length, PlanRayAngle(angle)) for a length that is not NaN and a finite
// angle.
RayPlan PlanRay(const Area& area, TPoint centre, float length, const RayAngle& angle);

// PlanRay(area, centre, length, {trig.At(k), shapes.At(k)}) into out[k]
// for k < count, the ends worked out several rays at a time where the
// processor can (see raster/fan/owners/OwnerKernels.h).  Where ends is given, it gets
// each ray's end E as well.  length must not be NaN.
void PlanRays(const Area& area, TPoint centre, float length, const RayShapeSpan& shapes, const RayTrigSpan& trig,
              int64_t count, RayPlan* out, TPoint* ends = nullptr);

// The minor coordinate of the steep and shallow branches is clamped on its
// single-float position v (the exact value would be X0 + acc or Y0 + acc ±
// k), the far limit tested first.  A single holds every whole number only up
// to 2^24, so past that the pixel's own coordinate is held to the limits as
// well.  Returns whether it clamped.
inline bool ClampMinor(int64_t& coord, float v, int64_t lo, int64_t hiExclusive) {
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
inline bool ClampMoving(int64_t& coord, bool forward, int64_t lo, int64_t hiExclusive) {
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

}  // namespace shadix
