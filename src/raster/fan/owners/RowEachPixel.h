// The owners' search, pixel by pixel: the way that always applies (rays in
// no order included), and the one taken where the rays are too many a
// pixel for writing them all.  Included by RowSearch.cpp alone.
#pragma once

#include "raster/fan/owners/RowSearch.h"

namespace shadix {
namespace owner_rows {

// Offsets [dFirst, dEnd): offset d's run is [lo, hi), from the boundary of
// d to that of d + 1 (Lemma F2), and its owner the run's highest ray that
// draws step i unclamped (Lemma F3).  Mostly that is its last ray in
// rising order (its first in falling), or the ray beside wrap where the run
// takes in both sides of it (Lemma F4).
template <class Lanes>
template <int Order>
void RowSearch<Lanes>::SearchEachPixel(int64_t lo, int64_t dFirst, int64_t dEnd, PixelOwner* out,
                                       ptrdiff_t stride) const {
  const int32_t* ray = f.ray.data();
  const int32_t* reach = f.reach.data();
  const int64_t wrap = f.wrap;
  int64_t run = GuessPosition(TruncThreshold(dFirst + 1) * perStep) - lo;
  for (int64_t d = dFirst; d < dEnd; ++d, out += stride) {
    const int64_t hi = BoundaryOf(lo, lo + run, d + 1);
    const bool empty = hi == lo;
    int64_t p = Order > 0 ? hi - 1 + empty : lo;  // any position in range when empty
    if (Order != 0 && lo < wrap && wrap < hi) p = Order > 0 ? wrap - 1 : wrap;
    int32_t r = ray[p];
    if (__builtin_expect(Order == 0 || (reach[p] < i && !empty), 0)) r = empty ? -1 : Highest(lo, hi);
    *out = empty || r < 0 ? PixelOwner{-1, 0} : OwnerOf(r);
    run = hi - lo;
    lo = hi;
  }
}

}  // namespace owner_rows
}  // namespace shadix
