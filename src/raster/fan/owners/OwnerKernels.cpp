// The fans' dispatch table, and the plain work its kernels leave.
#include "raster/fan/owners/OwnerKernels.h"

#include "base/CpuFeatures.h"
#include "raster/ray/RayGeometry.h"

namespace shadix {
namespace {

OwnerKernels FillOwnerKernels(CpuLevel level) {
  OwnerKernels k{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
#if defined(SHADIX_X86_KERNELS)
  if (level >= CpuLevel::Avx512) {
    k.rayEnds = avx512::RayEnds;
    k.rayStops = avx512::RayStops;
    k.runEnds = avx512::RunEnds;
    k.carriedRow = avx512::CarriedRow;
    k.oneColourRow = avx512::OneColourRow;
    k.stretchRow = avx512::StretchRow;
  }
#else
  (void)level;
#endif
  return k;
}

}  // namespace

const OwnerKernels& ActiveOwnerKernels() { return DispatchTable<OwnerKernels, FillOwnerKernels>(); }

double HeldRayLength(float length) { return HeldLength(length); }

void SettleRayEnd(const RayEndsArgs& a, int64_t k, TPoint* ends) {
  const RayTrig trig{a.trig.r[k], a.trig.sin[k], a.trig.cos[k], a.trig.tan[k], a.trig.cot[k]};
  TPoint ray[2];
  ClipRayWithExtended(ray, a.centre, a.length, trig, a.bounds);
  ends[k] = ray[1];
}

}  // namespace shadix
