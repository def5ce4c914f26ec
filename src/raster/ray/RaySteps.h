// Where each step of a ray lands, for rays one pixel thick (as the fans draw
// them), without walking the slope accumulator when that can be avoided.
//
// The step loop accumulates acc := double(long double(acc) + slope) once a
// step (NextAcc), and the minor coordinate is start + trunc(acc), clamped by
// testing the single float(start + acc) against the limits.  acc after i
// steps lies within a small, provable distance eps of i * slope (Lemma R1
// in docs/proofs.md).  So i * slope decides every step whose acc interval
// [i*slope - eps, i*slope + eps] truncates to one whole number and lies on
// one side of each clamp threshold (Lemmas A3, R2).  A ray with any step
// that it cannot decide is walked with the exact accumulator instead.
// Either way the positions are exactly the step loop's.
#pragma once

#include <cstdint>
#include <vector>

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

// The step at which a ray's major coordinate, moving one pixel a step from
// start (forward: up the axis), leaves [lo, hi) and is clamped back onto it.
constexpr int64_t MajorClampStep(int64_t start, int64_t lo, int64_t hi, bool forward) {
  return forward ? hi - start : start - lo + 1;
}

// One step of a ray's slope accumulator, as the step loop takes it:
// acc_{i+1} = double(long double(acc_i) + slope), from acc_0 = 0 (Lemma A1
// in docs/proofs.md).  Every exact walk of the accumulator takes its steps
// here.
SHADIX_INLINE double NextAcc(double acc, double slope) { return StoreDouble(Ext(acc) + slope); }

// acc_0 .. acc_i of a ray into acc, walked on from as far as it stands.
inline const std::vector<double>& WalkAccumulator(std::vector<double>& acc, double slope, int64_t i) {
  if (acc.empty()) acc.push_back(0.0);
  while (int64_t(acc.size()) <= i) acc.push_back(NextAcc(acc.back(), slope));
  return acc;
}

}  // namespace shadix
