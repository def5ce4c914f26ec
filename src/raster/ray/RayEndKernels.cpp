// The ray-end kernel's dispatch table, and the plain work it leaves.
#include "raster/ray/RayEndKernels.h"

#include "base/CpuFeatures.h"
#include "raster/ray/RayGeometry.h"

namespace shadix {
namespace {

// Picks the vector kernel for the processor's level, and gives the kernels plain entry points for
// the held length and for single rays their doubles leave undecided.
struct RayEndKernels {
  RayEndsKernel rayEnds;
};
RayEndKernels FillRayEndKernels(CpuLevel level) {
#if SHADIX_X86_64
  // Widest first, since an Avx512 level would pass the Avx2 test too.
  if (level >= CpuLevel::Avx512) return {avx512::RayEnds};
  if (level >= CpuLevel::Avx2) return {avx2::RayEnds};
#else
  (void)level;
#endif
  return {nullptr};
}

}  // namespace

RayEndsKernel ActiveRayEndsKernel() { return DispatchTable<RayEndKernels, FillRayEndKernels>().rayEnds; }

double HeldRayLength(float length) { return HeldLength(length); }

void SettleRayEnd(const RayEndsArgs& a, int64_t k, TPoint* ends) {
  const RayTrig trig{a.trig.r[k], a.trig.sin[k], a.trig.cos[k], a.trig.tan[k], a.trig.cot[k]};
  TPoint ray[2];
  // Not ClipRayWith, which would first repeat the work in doubles that has just left this ray
  // unsettled.
  ClipRayWithExtended(ray, a.centre, a.length, trig, a.bounds);
  ends[k] = ray[1];
}

}  // namespace shadix
