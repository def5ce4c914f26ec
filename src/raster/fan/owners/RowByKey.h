// The owners' row by key: where the caller draws a pixel from its owner's
// key alone, any ray with the owner's key may stand for it, and a row whose
// rays are dense is written as stretches of one key each, from the
// truncations at the cuts alone.  Included by RowSearch.cpp alone.
#pragma once

#include <algorithm>
#include <cstring>

#include "raster/fan/owners/OwnerKernels.h"
#include "raster/fan/owners/OwnerTuning.h"
#include "raster/fan/owners/RowSearch.h"

namespace shadix {
namespace owner_rows {

// Whether every ray of positions [p0, p1) draws step i unclamped, and
// lands there less than a pixel from the ray before it: then their
// truncations climb by 0 or 1 from one position to the next, so every
// offset from the first ray's to the last one's is reached (Lemma F5).
// Judged by whole blocks, which may take in a few more rays: a stricter
// test.
template <class Lanes>
bool RowSearch<Lanes>::DenseByBlocks(int64_t p0, int64_t p1) const {
  const OwnerFamily::ByKey& k = f.byKey;
  // The blocks b .. last, as two stretches of 2^level blocks that overlap.
  const int64_t b = p0 / OwnerTuning::kKeyBlock, last = (p1 - 1) / OwnerTuning::kKeyBlock;
  const int lg = FloorLog2(uint64_t(last - b + 1));
  const int64_t level = lg * k.blocks, other = last - (int64_t(1) << lg) + 1;
  const int32_t reach = std::min(k.blockReach[size_t(level + b)], k.blockReach[size_t(level + other)]);
  const double gap = std::max(k.blockGap[size_t(level + b)], k.blockGap[size_t(level + other)]);
  return reach >= i && di * gap + 2 * e < 1.0 - 0x1p-10;
}

// Stretch j of [0, count) owns pixels [start[j], start[j + 1]) of out,
// with owner[j]; the starts never fall, so a stretch that starts where the
// next one does owns nothing.  With the processor's kernel, a row is
// written straight and a column through a row of its own; else each
// stretch marks the pixel it starts at (a later one at the same pixel
// replaces it) and one pass carries the latest mark along, without a
// branch per stretch.
template <class Lanes>
void RowSearch<Lanes>::WriteStretches(const uint64_t* owner, const int32_t* start, int64_t count, int64_t width,
                                      PixelOwner* out, ptrdiff_t stride) {
  if (const StretchRowKernel kernel = ActiveOwnerKernels().stretchRow) {
    if (stride == 1) return kernel(owner, start, count, out);
    PixelOwner row[OwnerTuning::kMostByKey];
    kernel(owner, start, count, row);
    for (int64_t d = 0; d < width; ++d) out[d * stride] = row[d];
    return;
  }
  int16_t mark[OwnerTuning::kMostByKey + 1];
  std::fill(mark, mark + width, int16_t(-1));
  for (int64_t j = 0; j < count; ++j) mark[start[j]] = int16_t(j);
  int16_t latest = 0;
  for (int64_t d = 0; d < width; ++d, out += stride) {
    latest = std::max(latest, mark[d]);
    std::memcpy(out, &owner[latest], sizeof *out);
  }
}

// Offsets [dFirst, dEnd) by key, where the rays of positions [p0, p1) are
// dense (Lemma F5 gives the stretches).  Say rays rise with the positions
// (Order > 0): a pixel's owner is the last position of its run, hi(d) - 1,
// where hi(d), the first position whose truncation reaches d + 1, climbs
// with d.  The positions from one cut to the next, [S, S'), share a key,
// and hi(d) - 1 falls among them exactly when t(S) <= d < t(S') (t: the
// truncation): so each such stretch of positions starts at pixel t(S), and
// only the truncations at the cuts are needed.  Falling rays own the first
// position of their run, lo(d), and a stretch starts at t(S - 1) + 1.  A
// later stretch, starting at the same pixel, leaves the earlier one no
// pixel (WriteStretches writes them).  At wrap (a cut too) the two runs of
// numbers meet (OwnWrap).  Returns false, having written nothing, where the
// rays are not dense, or the cuts are more than searching the owners would
// cost.
template <class Lanes>
template <int Order>
bool RowSearch<Lanes>::WriteByKey(int64_t p0, int64_t p1, int64_t dFirst, int64_t dEnd, PixelOwner* out,
                                  ptrdiff_t stride) const {
  const int64_t width = dEnd - dFirst;
  if (p0 >= p1 || width > OwnerTuning::kMostByKey) return false;
  const int32_t* const cuts = f.byKey.cuts.data();
  const int32_t* const first = std::upper_bound(cuts, cuts + f.byKey.cuts.size(), int32_t(p0));
  const int32_t* const end = std::lower_bound(first, cuts + f.byKey.cuts.size(), int32_t(p1));
  const int64_t count = end - first;
  if (count >= OwnerTuning::kMostByKey || count > std::max(width, (p1 - p0) / OwnerTuning::kRaysPerCut) ||
      !DenseByBlocks(p0, p1))
    return false;
  const int32_t* const ray = f.ray.data();
  const int64_t low = TruncAt(p0) - dFirst, high = TruncAt(p1 - 1) - dFirst;
  const PixelOwner none{-1, 0};
  // Stretch j owns pixels [start[j], start[j + 1]) with owner[j] (a pixel
  // owner's eight bytes); the first and last stretches are the pixels no
  // ray reaches.  The starts never fall.
  uint64_t owner[OwnerTuning::kMostByKey + 3];
  int32_t start[OwnerTuning::kMostByKey + 4];
  const int64_t stretches = count + 3;
  std::memcpy(&owner[0], &none, sizeof none);
  std::memcpy(&owner[count + 2], &none, sizeof none);
  start[0] = 0;
  start[1] = int32_t(low);
  owner[1] = OwnerBits(ray[p0]);
  const int64_t k0 = first - cuts;
  const double* const cutSlope = f.byKey.cutSlope.data() + k0;
  const uint64_t* const cutOwner = f.byKey.cutOwner.data() + k0;
  const uint64_t step = uint64_t(uint32_t(i)) << 32;
  for (int64_t j = 1; j <= count; ++j) {
    const int64_t cut = first[j - 1];
    owner[j + 1] = carry ? cutOwner[j - 1] : (cutOwner[j - 1] & 0xFFFFFFFFu) | step;
    start[j + 1] =
        int32_t((Order > 0 ? TruncAt(cut, cutSlope[j - 1]) : TruncAt(cut - 1, cutSlope[j - 1]) + 1) - dFirst);
  }
  start[count + 2] = int32_t(high + 1);
  start[count + 3] = int32_t(width);
  WriteStretches(owner, start, stretches, width, out, stride);
  OwnWrap<Order>(p0, p1, dFirst, out, stride);
  return true;
}

}  // namespace owner_rows
}  // namespace shadix
