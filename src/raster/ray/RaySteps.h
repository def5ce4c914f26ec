// Where each step of a ray lands, for rays one pixel thick (as the fans draw
// them), without walking the slope accumulator when that can be avoided.
//
// The step loop accumulates acc := double(long double(acc) + slope) once a
// step, and the minor coordinate is start + trunc(acc), clamped by testing
// the single float(start + acc) against the limits.  acc after i steps lies
// within a small, provable distance eps of i * slope.  So i * slope decides
// every step whose acc interval [i*slope - eps, i*slope + eps] truncates to
// one whole number and lies on one side of each clamp threshold.  A ray with
// any step that it cannot decide is walked with the exact accumulator
// instead.  Either way the positions are exactly the step loop's.
#pragma once

#include <cstdint>

#include "raster/ray/RayPlan.h"

namespace shadix {

// The minor clamp of a start between two limits (RayTypes.h).
MinorClamp MinorClampOf(int64_t start, int64_t lo, int64_t hiExclusive);

// The minor clamps of rays starting at the plan's centre: columns for the
// steep branch, rows for the shallow one.
struct RayClamps : MinorClamps {
  RayClamps(const RayLimits& lim, int64_t X0, int64_t Y0)
      : MinorClamps{MinorClampOf(X0, lim.Left, lim.CL), MinorClampOf(Y0, lim.Top, lim.RL)} {}
};

// Writes the positions of steps 0, 1, ... of a drawing ray into out and
// returns how many there are: up to the last step (the clamped one when a
// clamp ends the ray), and never more than maxSteps.  A position is the
// pixel's byte offset in a bitmap whose rows lie pitch bytes apart:
// row * pitch + column * 3; RL * pitch must stay below 2^31.  A ray never
// takes more than max(CL - Left, RL - Top) + 1 steps, which bounds what out
// must hold.
int64_t RaySteps(const RayPlan& p, const RayLimits& lim, const RayClamps& clamps, int32_t pitch, int64_t maxSteps,
                 int32_t* out);

// The same by walking the accumulator step by step (what RaySteps falls
// back on).
int64_t ExactRaySteps(const RayPlan& p, const RayLimits& lim, int32_t pitch, int64_t maxSteps, int32_t* out);

}  // namespace shadix
