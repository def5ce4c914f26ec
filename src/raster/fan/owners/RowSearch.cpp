// The owners' row search: the entry points that compile it once for each
// kind of lanes, the choice between the ways of writing a row, and the
// exact answers the lanes fall back on.
//
// The lanes (RowLanes.h) and every way of writing a row (RowByKey.h,
// RowRunEnds.h, RowRaysInOrder.h, RowEachPixel.h) are headers included
// here alone, so that each entry point below (flatten) has all of them
// inline.
#include "base/CpuFeatures.h"
#include "raster/fan/owners/FanOwners.h"
#include "raster/fan/owners/OwnerKernels.h"
#include "raster/fan/owners/OwnerTuning.h"
#include "raster/fan/owners/RowLanes.h"
#include "raster/fan/owners/RowSearch.h"
#include "raster/fan/owners/RowByKey.h"
#include "raster/fan/owners/RowRunEnds.h"
#include "raster/fan/owners/RowRaysInOrder.h"
#include "raster/fan/owners/RowEachPixel.h"

#include <algorithm>
#include <type_traits>

namespace shadix {

const std::vector<double>& FanOwners::Cursor::Walked(int32_t ray, double slope, int64_t i) {
  return WalkAccumulator(exact_[ray], slope, i);
}

namespace owner_rows {

// The highest ray among positions [a, b) that draws step i unclamped, or -1:
// a run's owner (Lemma F3).
int32_t HighestReaching(const OwnerFamily& f, int64_t a, int64_t b, int64_t i) {
  // Mostly the highest ray of the span sits at a known end of one run and
  // reaches step i (Lemma F4).  Rising runs: the first run holds the higher numbers;
  // falling runs: the second run starts with the highest.
  if (f.order > 0) {
    // Highest first: the first run backward, then the second backward.
    const int64_t split = std::clamp(f.wrap, a, b);
    for (int64_t p = split - 1; p >= a; --p)
      if (f.reach[size_t(p)] >= i) return f.ray[size_t(p)];
    for (int64_t p = b - 1; p >= split; --p)
      if (f.reach[size_t(p)] >= i) return f.ray[size_t(p)];
    return -1;
  }
  if (f.order < 0) {
    // Highest first: the second run forward, then the first forward.
    const int64_t split = std::clamp(f.wrap, a, b);
    for (int64_t p = split; p < b; ++p)
      if (f.reach[size_t(p)] >= i) return f.ray[size_t(p)];
    for (int64_t p = a; p < split; ++p)
      if (f.reach[size_t(p)] >= i) return f.ray[size_t(p)];
    return -1;
  }
  int32_t bestRay = -1;
  struct Span {
    int64_t a, b;
  } stack[64];
  int depth = 0;
  stack[depth++] = {a, b};
  while (depth > 0) {
    const Span s = stack[--depth];
    if (s.b - s.a <= OwnerTuning::kHighestScan || depth >= 62) {
      for (int64_t p = s.a; p < s.b; ++p)
        if (f.reach[size_t(p)] >= i && f.ray[size_t(p)] > bestRay) bestRay = f.ray[size_t(p)];
      continue;
    }
    const int k = FloorLog2(uint64_t(s.b - s.a));
    const int32_t p1 = f.highest[size_t(k)][size_t(s.a)], p2 = f.highest[size_t(k)][size_t(s.b - (int64_t(1) << k))];
    const int32_t p = f.ray[size_t(p1)] >= f.ray[size_t(p2)] ? p1 : p2;
    if (f.ray[size_t(p)] <= bestRay) continue;
    if (f.reach[size_t(p)] >= i) {
      bestRay = f.ray[size_t(p)];
      continue;
    }
    stack[depth++] = {s.a, p};
    stack[depth++] = {p + 1, s.b};
  }
  return bestRay;
}

// The first position in [from, to) whose ray has trunc(acc_i) >= d (to
// when none): the test is false and then true along the family.
int64_t FirstAtLeast(const OwnerFamily& f, int64_t from, int64_t to, int64_t i, int64_t d, FanOwners::Cursor& c) {
  int64_t a = from, b = to;
  while (a < b) {
    const int64_t mid = a + (b - a) / 2;
    if (AtLeast(f, mid, i, d, c))
      b = mid;
    else
      a = mid + 1;
  }
  return a;
}

// Offsets [dFirst, dEnd), whose rays are positions [p0, p1) (w = dEnd -
// dFirst pixels, r = p1 - p0 rays).  Only rays in order (Order != 0) have
// runs whose owner sits at a known end (Lemma F4); for them:
//
//   by key         the caller allows it, and WriteByKey finds the row dense
//                  with few cuts;
//   run ends       2w <= r <= w times the kernel's runEndsRays, and the
//                  kernel applies;
//   rays in order  r <= kInOrderRays * w;
//   each pixel     otherwise, and for rays in no order.
template <class Lanes>
template <int Order>
void RowSearch<Lanes>::WriteOwners(int64_t dFirst, int64_t dEnd, PixelOwner* out, ptrdiff_t stride) const {
  const int64_t p0 = BoundaryOf(0, GuessPosition(TruncThreshold(dFirst) * perStep), dFirst);
  if (Order != 0) {
    const int64_t p1 = BoundaryOf(p0, GuessPosition(TruncThreshold(dEnd) * perStep), dEnd);
    if (byKey && WriteByKey<Order>(p0, p1, dFirst, dEnd, out, stride)) return;
    const int64_t width = dEnd - dFirst;
    if (p1 - p0 >= OwnerTuning::kRunEndsFewest * width && p1 - p0 <= ActiveOwnerKernels().runEndsRays * width &&
        WriteFromRunEnds<Order>(p0, p1, dFirst, dEnd, out, stride))
      return;
    if (p1 - p0 <= OwnerTuning::kInOrderRays * width) {
      const int64_t split = std::clamp(f.wrap, p0, p1);
      if (stride == 1) {
        WriteBothRunsInOrder<Order>(p0, split, p1, dFirst, dEnd, out, std::true_type());
      } else {
        WriteBothRunsInOrder<Order>(p0, split, p1, dFirst, dEnd, out, std::false_type(), stride);
      }
      return;
    }
  }
  SearchEachPixel<Order>(p0, dFirst, dEnd, out, stride);
}

template <class Lanes>
static void OwnersOfRow(const OwnerRow& row) {
  const OwnerFamily& f = row.f;
  const int64_t i = row.i;
  const RowSearch<Lanes> search{
      f, row.c, f.slope.data(), i, f.Size(), double(i), AccBound(i), 1.0 / double(i), row.byKey && f.byKey.ready,
      row.carry};
  if (f.order > 0)
    search.template WriteOwners<1>(row.dFirst, row.dEnd, row.out, row.stride);
  else if (f.order < 0)
    search.template WriteOwners<-1>(row.dFirst, row.dEnd, row.out, row.stride);
  else
    search.template WriteOwners<0>(row.dFirst, row.dEnd, row.out, row.stride);
}

// The entry points, one for each kind of lanes: every call below them is
// inlined into each.  The AVX2 one is compiled for AVX2 by its attribute
// alone, not by a file of its own: compiled with -mavx2, every inline
// helper of the owners that the search calls would be emitted in AVX2 too,
// under the names ordinary code calls.  Flattened, its code and the
// template instances over avx2::RowLanes stay under names of their own.
#if SHADIX_X86_64
__attribute__((flatten)) static void Sse2(const OwnerRow& row) { OwnersOfRow<Sse2Lanes>(row); }
#else
static void Plain(const OwnerRow& row) { OwnersOfRow<PlainLanes>(row); }
#endif

}  // namespace owner_rows

#if SHADIX_X86_64
namespace avx2 {
__attribute__((target("avx2"), flatten)) static void OwnersOfRow(const OwnerRow& row) {
  owner_rows::OwnersOfRow<RowLanes>(row);
}
}  // namespace avx2
#endif

namespace {

// The row search's dispatch table: AVX2 lanes where the level allows them,
// else SSE2 (every x86-64 processor), else plain C++.
struct RowSearchKernels {
  void (*ownersOfRow)(const OwnerRow&);
};
RowSearchKernels FillRowSearchKernels(CpuLevel level) {
#if SHADIX_X86_64
  return {level >= CpuLevel::Avx2 ? avx2::OwnersOfRow : owner_rows::Sse2};
#else
  (void)level;
  return {owner_rows::Plain};
#endif
}

}  // namespace

void FanOwners::Segment(const OwnerRow& row) const {
  if (row.dFirst >= row.dEnd) return;
  if (row.i > row.f.maxReach) {
    for (int64_t d = row.dFirst; d < row.dEnd; ++d) row.out[(d - row.dFirst) * row.stride] = {-1, 0};
    return;
  }
  DispatchTable<RowSearchKernels, FillRowSearchKernels>().ownersOfRow(row);
}

}  // namespace shadix
