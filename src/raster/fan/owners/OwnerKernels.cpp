// The fans' dispatch table, and the plain work its kernels leave.
#include "raster/fan/owners/OwnerKernels.h"

#include "base/CpuFeatures.h"
#include "raster/fan/owners/OwnerTuning.h"

namespace shadix {
namespace {

// Fills the table from the plain case up: it starts all null, and each level reached overwrites
// the entries, so callers get the widest kernels or fall back to their plain paths.
OwnerKernels FillOwnerKernels(CpuLevel level) {
  OwnerKernels k{nullptr, nullptr, 0, nullptr, nullptr, nullptr};
#if SHADIX_X86_64
  if (level >= CpuLevel::Avx2) {
    k.rayStops = avx2::RayStops;
    k.runEnds = avx2::RunEnds;
    k.runEndsRays = OwnerTuning::kRunEndsRaysAvx2;
    k.carriedRow = avx2::CarriedRow;
    k.oneColourRow = avx2::OneColourRow;
    k.stretchRow = avx2::StretchRow;
  }
  // Must follow the AVX2 block: a level passing both tests keeps the later assignments, and
  // runEndsRays goes from 8 to 16 with them.
  if (level >= CpuLevel::Avx512) {
    k.rayStops = avx512::RayStops;
    k.runEnds = avx512::RunEnds;
    k.runEndsRays = OwnerTuning::kRunEndsRays;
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

}  // namespace shadix
