// The owners' row with few rays a pixel: every ray writes its pixel in
// drawing order, and each pixel's last write is its owner, as when the fan
// is drawn ray by ray.  Included by RowSearch.cpp alone.
#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "raster/fan/owners/RowSearch.h"

namespace shadix {
namespace owner_rows {

// One ray's write at step i, if it draws that step unclamped.
template <class Lanes>
void RowSearch<Lanes>::WriteOneRay(int64_t p, int64_t dFirst, PixelOwner* out, ptrdiff_t stride) const {
  if (f.reach[size_t(p)] < i) return;
  out[(TruncAt(p) - dFirst) * stride] = OwnerOf(f.ray[size_t(p)]);
}

// Every ray of positions [q0, q1) writes its pixel, in increasing ray
// numbers (Forward: the positions in increasing order), so that each
// pixel's last write is its owner.  Four at a time where the group is
// settled (Lemma A3); otherwise ray by ray, in the same order.
template <class Lanes>
template <bool Forward, bool Unit>
void RowSearch<Lanes>::WriteRaysInOrder(int64_t q0, int64_t q1, int64_t dFirst, PixelOwner* out,
                                        ptrdiff_t stride) const {
  if (Unit) stride = 1;  // a row: the compiler drops the products
  const int32_t* const ray = f.ray.data();
  const int32_t* const reach = f.reach.data();
  const int64_t groups = (q1 - q0) / 4, shift = -dFirst * stride;
  alignas(16) int32_t t[4];
  for (int64_t g = 0; g < groups; ++g) {
    const int64_t p = Forward ? q0 + 4 * g : q1 - 4 * (g + 1);
    const int bits = Lanes::Group(slope + p, reach + p, di, e, t);
    if (__builtin_expect((bits & 15) != 15, 0)) {
      for (int k = 0; k < 4; ++k) WriteOneRay(Forward ? p + k : p + 3 - k, dFirst, out, stride);
      continue;
    }
    if (__builtin_expect(bits >> 4 == 15, 1)) {
#pragma GCC unroll 4
      for (int k = 0; k < 4; ++k) {
        const int q = Forward ? k : 3 - k;
        const uint64_t owner = OwnerBits(ray[p + q]);
        std::memcpy(out + (t[q] * stride + shift), &owner, sizeof owner);
      }
      continue;
    }
    // Some rays have stopped short of step i (the rim of the fan): their
    // writes go to a spare.
    PixelOwner spare;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      const int q = Forward ? k : 3 - k;
      const uint64_t owner = OwnerBits(ray[p + q]);
      std::memcpy(bits >> (4 + q) & 1 ? out + (t[q] * stride + shift) : &spare, &owner, sizeof owner);
    }
  }
  if (Forward)
    for (int64_t p = q0 + 4 * groups; p < q1; ++p) WriteOneRay(p, dFirst, out, stride);
  else
    for (int64_t p = q1 - 4 * groups - 1; p >= q0; --p) WriteOneRay(p, dFirst, out, stride);
}

// Both runs of ray numbers in turn, for a row (Unit) or a column, over
// pixels cleared first, in drawing order (Lemma F4): rising numbers, the
// run after wrap first, then the run before it (which holds the higher
// numbers); falling numbers, each run backward, the one before wrap first.
template <class Lanes>
template <int Order, bool Unit>
void RowSearch<Lanes>::WriteBothRunsInOrder(int64_t p0, int64_t split, int64_t p1, int64_t dFirst, int64_t dEnd,
                                            PixelOwner* out, std::integral_constant<bool, Unit>,
                                            ptrdiff_t stride) const {
  if (Unit) {
    std::fill(out, out + (dEnd - dFirst), PixelOwner{-1, 0});
  } else {
    PixelOwner* o = out;
    for (int64_t d = dFirst; d < dEnd; ++d, o += stride) *o = {-1, 0};
  }
  if (Order > 0) {
    WriteRaysInOrder<true, Unit>(split, p1, dFirst, out, stride);
    WriteRaysInOrder<true, Unit>(p0, split, dFirst, out, stride);
  } else {
    WriteRaysInOrder<false, Unit>(p0, split, dFirst, out, stride);
    WriteRaysInOrder<false, Unit>(split, p1, dFirst, out, stride);
  }
}

}  // namespace owner_rows
}  // namespace shadix
