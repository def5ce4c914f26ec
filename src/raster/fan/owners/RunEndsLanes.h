// The run ends of one family's rays at one step (OwnerKernels.h: RunEnds),
// one body over the lanes of each instruction set.  Included by the kernel
// files alone, each with its own lane type L (a type of that file's
// anonymous namespace, so every instantiation stays inside the file that
// compiles it).  L gives:
//
//   N                        lanes
//   D, I, M                  N doubles, N 32-bit numbers, a mask of lanes
//   Span(from, to)           the lanes k with from <= k < to (to <= N)
//   All()                    every lane
//   Load(p)                  N doubles or numbers from p
//   LoadD(m, p), LoadI(m, p) the lanes of m from p (nothing else is read;
//                            the other lanes hold zero)
//   SetD(x), SetI(n)         every lane x, every lane n
//   Mul, Add, Sub            of doubles, lane by lane
//   Trunc(m, x)              x truncated toward zero in the lanes of m,
//                            zero elsewhere (values of real rays: |x| <
//                            2^22, exact to convert); TruncAll(x) in
//                            every lane
//   Eq(a, b), Gt(a, b)       comparisons of numbers, as masks
//   And, AndNot(a, b), Or    a and not b for AndNot
//   Same(a, b)               whether two masks hold the same lanes
//   Compress(m, t, ray, out) RunEnd{t, ray} of the lanes of m, in lane
//                            order, to out (which may take N more);
//                            returns how many
//
// Why it gives the owners: OwnerKernels.h (RunEnds) and Lemmas F2, F4.  A
// neighbour's own lane settles its truncation, so its low end is it.
#pragma once

#include <cstdint>

#include "raster/fan/owners/OwnerKernels.h"

namespace shadix {
namespace runends {

// The positions [p, p + N) of a span of left > N positions from p, where
// every neighbour lies in the span too: whole vectors, no masks.
template <class L>
[[gnu::always_inline]] inline int64_t WholeGroup(const RunEndsArgs& a, int64_t p, typename L::D vi, typename L::D ve,
                                                 typename L::I below, RunEnd* out) {
  using D = typename L::D;
  using I = typename L::I;
  using M = typename L::M;
  const D x = L::Mul(L::Load(a.slope + p), vi);
  const I lo = L::TruncAll(L::Sub(x, ve)), hi = L::TruncAll(L::Add(x, ve));
  const M settled = L::And(L::Eq(lo, hi), L::Gt(L::Load(a.reach + p), below));
  if (!L::Same(settled, L::All())) return -1;
  const I tn = L::TruncAll(L::Sub(L::Mul(L::Load(a.slope + p + (a.rising ? 1 : -1)), vi), ve));
  return L::Compress(L::AndNot(L::All(), L::Eq(lo, tn)), lo, L::Load(a.ray + p), out);
}

// The positions [p, p + min(left, N)): the last group of the span, or the
// first where the runs end at their first position (lane 0 has no
// neighbour in the span then).
template <class L>
[[gnu::always_inline]] inline int64_t MaskedGroup(const RunEndsArgs& a, int64_t p, int64_t left, typename L::D vi,
                                                  typename L::D ve, typename L::I below, RunEnd* out) {
  using D = typename L::D;
  using I = typename L::I;
  using M = typename L::M;
  constexpr int64_t N = L::N;
  const M valid = L::Span(0, left < N ? int(left) : int(N));
  const D x = L::Mul(L::LoadD(valid, a.slope + p), vi);
  const I lo = L::Trunc(valid, L::Sub(x, ve)), hi = L::Trunc(valid, L::Add(x, ve));
  const I reach = L::LoadI(valid, a.reach + p);
  const M settled = L::And(valid, L::And(L::Eq(lo, hi), L::Gt(reach, below)));
  if (!L::Same(settled, valid)) return -1;
  // The neighbour each lane is compared with: the next position when
  // rising, the one before when falling.  The last position (rising) or
  // the first (falling) has none in the span and always ends its run.
  const M paired = a.rising ? L::Span(0, left - 1 < N ? int(left - 1) : int(N))
                            : L::Span(p == a.p0 ? 1 : 0, left < N ? int(left) : int(N));
  const I tn = L::Trunc(paired, L::Sub(L::Mul(L::LoadD(paired, a.slope + p + (a.rising ? 1 : -1)), vi), ve));
  const M ends = L::Or(L::AndNot(valid, paired), L::AndNot(paired, L::Eq(lo, tn)));
  return L::Compress(ends, lo, L::LoadI(valid, a.ray + p), out);
}

template <class L>
[[gnu::always_inline]] inline int64_t RunEnds(const RunEndsArgs& a, RunEnd* out) {
  using D = typename L::D;
  using I = typename L::I;
  constexpr int64_t N = L::N;
  const D vi = L::SetD(a.i), ve = L::SetD(a.e);
  const I below = L::SetI(int32_t(a.i) - 1);
  int64_t count = 0;
  for (int64_t p = a.p0; p < a.p1; p += N) {
    const int64_t left = a.p1 - p;
    const int64_t n = left > N && (a.rising || p != a.p0) ? WholeGroup<L>(a, p, vi, ve, below, out + count)
                                                          : MaskedGroup<L>(a, p, left, vi, ve, below, out + count);
    if (n < 0) return -1;
    count += n;
  }
  return count;
}

}  // namespace runends
}  // namespace shadix
