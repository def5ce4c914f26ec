// Where rays end (ClipRayWith), many at a time: the vector kernel behind
// PlanRays and its dispatch table.
//
// The kernels are one body over the lanes of each set (RayEndsLanes.h).
// A kernel file includes only that and this header (plain types and
// declarations) and compiles everything in shadix::avx2 or
// shadix::avx512, so no function it compiles can stand in for one that
// code built for other processors calls.  What a kernel leaves to the
// extended chain it hands to SettleRayEnd, compiled with the rest of the
// program.
#pragma once

#include <cstdint>

#include "raster/ray/RayTypes.h"
#include "vcl/Types.h"

namespace shadix {

// Rays whose angles' trigonometry is trig's first count, from a centre
// inside bounds, with a length that is not NaN.
struct RayEndsArgs {
  RayTrigPointers trig;
  int64_t count;
  TPoint centre;
  float length;
  TRect bounds;
};

// Writes ClipRayWith's end of each of the rays into ends[0 .. count).
using RayEndsKernel = void (*)(const RayEndsArgs& a, TPoint* ends);

// The kernel of the active level (base/CpuFeatures.h), or null where it
// has none: the caller then works each ray with ClipRayWith.
RayEndsKernel ActiveRayEndsKernel();

// The plain work the kernel leaves: the length as ClipRayWith holds it,
// and ClipRayWith's end of ray k worked by the extended chain, into
// ends[k].
double HeldRayLength(float length);
void SettleRayEnd(const RayEndsArgs& a, int64_t k, TPoint* ends);

namespace avx2 {
void RayEnds(const RayEndsArgs& a, TPoint* ends);
}  // namespace avx2
namespace avx512 {
void RayEnds(const RayEndsArgs& a, TPoint* ends);
}  // namespace avx512

}  // namespace shadix
