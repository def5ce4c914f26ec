// The owners' row from the ends of its runs, found by the processor's
// vector kernel (OwnerKernels.h): where every ray of the row draws the
// step, a pixel's owner is its run's last ray when the numbers rise, its
// first when they fall (Lemmas F2, F4).  Included by RowSearch.cpp alone.
#pragma once

#include "raster/fan/owners/OwnerKernels.h"
#include "raster/fan/owners/OwnerTuning.h"
#include "raster/fan/owners/RowSearch.h"

namespace shadix {
namespace owner_rows {

// Offsets [dFirst, dEnd) from the ends of their runs, where every ray of
// positions [p0, p1) draws step i and the processor has a kernel for it.
// A run which takes in both sides of wrap belongs to the higher run's ray
// beside it (OwnWrap).  Returns false, having written nothing, where that
// does not hold.
template <class Lanes>
template <int Order>
bool RowSearch<Lanes>::WriteFromRunEnds(int64_t p0, int64_t p1, int64_t dFirst, int64_t dEnd, PixelOwner* out,
                                        ptrdiff_t stride) const {
  const int64_t width = dEnd - dFirst;
  const RunEndsKernel kernel = ActiveOwnerKernels().runEnds;
  if (kernel == nullptr || p0 >= p1 || width > OwnerTuning::kMostRunEndsPixels) return false;
  // The truncations lie in [dFirst, dEnd), one run per pixel at most.
  RunEnd ends[OwnerTuning::kMostRunEndsPixels + 8];
  const int64_t count = kernel({slope, f.reach.data(), f.ray.data(), p0, p1, di, e, Order > 0}, ends);
  if (count < 0) return false;
  if (count == width) {
    // As many runs as pixels, their truncations climbing: one a pixel.
    for (int64_t k = 0; k < count; ++k) out[k * stride] = OwnerOf(ends[k].ray);
  } else {
    const PixelOwner none{-1, 0};
    for (int64_t d = 0; d < width; ++d) out[d * stride] = none;
    for (int64_t k = 0; k < count; ++k) out[(ends[k].t - dFirst) * stride] = OwnerOf(ends[k].ray);
  }
  OwnWrap<Order>(p0, p1, dFirst, out, stride);
  return true;
}

}  // namespace owner_rows
}  // namespace shadix
