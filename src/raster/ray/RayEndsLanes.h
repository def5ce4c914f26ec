// Where rays end (RayEndKernels.h: RayEnds), one body over the lanes of
// each instruction set: ClipRayWith's end worked in doubles, each of its
// whole numbers kept only where the interval around the double value
// truncates to one number (the proof is EndInDoubles', in
// raster/ray/RayGeometry.cpp: the same operations, lane by lane).  A lane
// that is not settled so is worked by the extended chain on its own.  The
// whole numbers stay doubles throughout (each below 2^52, so exact, and so
// are their differences with the edges): no lane needs 64-bit integers.
// Included by the kernel files alone, each with its own lane type L (a
// type of that file's anonymous namespace).  L gives:
//
//   N                      lanes; V N doubles, M a mask of lanes
//   First(n)               the first n lanes (n <= N)
//   Set(x), Load(m, p)     every lane x; the lanes of m from p, zero
//                          elsewhere (nothing else is read)
//   Add, Sub, Mul, Abs, Min, Max
//   Trunc(x)               x rounded toward zero, a double (no exception)
//   Lt, Gt, Eq, Ne         quiet comparisons
//   And, Or, AndNot(a, b)  a and not b for AndNot
//   Bits(m)                the lanes of m as bits, lane k as bit k
//   Select(m, a, b)        a in the lanes of m, else b
//   Store(m, X, Y, out)    the points (X, Y) of the lanes of m (whole,
//                          within 32 bits) to out[k], nothing else written
#pragma once

#include <cstdint>

#include "raster/ray/RayEndKernels.h"

namespace shadix {
namespace rayends {

// x = qf + w and trunc over x -+ 2^-48 (|qf| + |w| + 1), in the lanes of
// ok; ok keeps the lanes where both ends truncate alike and lie within
// 2^52.
template <class L>
[[gnu::always_inline]] inline typename L::V WholeWithin(typename L::V qf, typename L::V w, typename L::M& ok) {
  using V = typename L::V;
  const V x = L::Add(qf, w);
  const V bound = L::Mul(L::Add(L::Add(L::Abs(qf), L::Abs(w)), L::Set(1.0)), L::Set(0x1p-48));
  const V lo = L::Sub(x, bound), hi = L::Add(x, bound);
  const V limit = L::Set(0x1p52);
  ok = L::And(ok, L::And(L::Lt(L::Abs(lo), limit), L::Lt(L::Abs(hi), limit)));
  const V whole = L::Trunc(lo);
  ok = L::And(ok, L::Eq(whole, L::Trunc(hi)));
  return whole;
}

template <class L>
[[gnu::always_inline]] inline void RayEnds(const RayEndsArgs& a, TPoint* ends) {
  using V = typename L::V;
  using M = typename L::M;
  constexpr int64_t N = L::N;
  const V vlen = L::Set(HeldRayLength(a.length));
  const V cx = L::Set(double(a.centre.X) + 0.5), cy = L::Set(double(a.centre.Y) + 0.5);
  const V left = L::Set(a.bounds.Left), right = L::Set(a.bounds.Right);
  const V top = L::Set(a.bounds.Top), bottom = L::Set(a.bounds.Bottom);
  for (int64_t first = 0; first < a.count; first += N) {
    const M valid = L::First(a.count - first < N ? int(a.count - first) : int(N));
    M ok = valid;
    V X = WholeWithin<L>(L::Mul(L::Load(valid, a.trig.cos + first), vlen), cx, ok);
    V Y = WholeWithin<L>(L::Mul(L::Load(valid, a.trig.sin + first), vlen), cy, ok);
    // Onto the vertical edge crossed, along the tangent.
    const M pastLeft = L::And(ok, L::Lt(X, left));
    const M alongX = L::Or(pastLeft, L::And(ok, L::Gt(X, right)));
    if (L::Bits(alongX) != 0) {
      const V edge = L::Select(pastLeft, left, right);
      M settled = alongX;
      const V y = WholeWithin<L>(L::Mul(L::Load(valid, a.trig.tan + first), L::Sub(edge, X)), Y, settled);
      ok = L::AndNot(ok, L::AndNot(alongX, settled));
      Y = L::Select(settled, y, Y);
      X = L::Select(alongX, edge, X);
    }
    // Then onto the horizontal edge, along the cotangent (not for r = 0,
    // where the cotangent is 0 exactly: RayTrigOf).
    const M pastTop = L::And(ok, L::Lt(Y, top));
    const M alongY = L::Or(pastTop, L::And(ok, L::Gt(Y, bottom)));
    if (L::Bits(alongY) != 0) {
      const V edge = L::Select(pastTop, top, bottom);
      const V cot = L::Load(valid, a.trig.cot + first);
      const M turns = L::And(alongY, L::Ne(cot, L::Set(0)));
      if (L::Bits(turns) != 0) {
        M settled = turns;
        const V x = WholeWithin<L>(L::Mul(cot, L::Sub(edge, Y)), X, settled);
        ok = L::AndNot(ok, L::AndNot(turns, settled));
        X = L::Select(settled, x, X);
      }
      Y = L::Select(alongY, edge, Y);
    }
    // Saturated to 32 bits.
    const V low = L::Set(double(INT32_MIN)), high = L::Set(double(INT32_MAX));
    L::Store(ok, L::Min(L::Max(X, low), high), L::Min(L::Max(Y, low), high), ends + first);
    for (unsigned rest = L::Bits(valid) & ~L::Bits(ok); rest != 0; rest &= rest - 1)
      SettleRayEnd(a, first + __builtin_ctz(rest), ends);
  }
}

}  // namespace rayends
}  // namespace shadix
