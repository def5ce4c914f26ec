// Where rays stop (OwnerKernels.h: RayStops), one body over the lanes of
// each instruction set: FanOwners::EndOf for the rays of a batch just
// planned, from their ends and shapes as columns.
//
// Lane by lane it asks EndOf's questions in EndOf's order, with the same
// double operations: the minor coordinate at the last step the ray may take
// (the end's, or the one where the major coordinate leaves the area), and
// where that is clamped, the first clamped step by the guess from the
// threshold, confirmed by the steps at and before it.  Each answer comes
// from the interval around i * slope (AccBound), as EndOf's own first try;
// a lane where an interval straddles a threshold, or the guess is not
// confirmed at once, is left to EndOf, which walks the accumulator or
// searches.  The whole numbers (coordinates, steps, the guess where it is
// tried) stay doubles throughout: each is far below 2^52, so they and
// their sums are exact, and no lane needs 64-bit integers.  Included by the
// kernel files alone, each with its own lane type L (a type of that file's
// anonymous namespace).  L gives:
//
//   N                      lanes; V N doubles, M a mask of lanes
//   First(n)               the first n lanes (n <= N)
//   Set(x)                 every lane x
//   Load(m, p)             the lanes of m (always a First mask) from p,
//   LoadBytes(m, p)        zero elsewhere, nothing else read; bytes as
//   LoadPoints(m, p, X, Y) whole numbers, points as their X and Y
//   Add, Sub, Mul, Abs, Min, Max
//   Div(m, a, b)           a / b in the lanes of m, no exception elsewhere
//   Trunc(x), Ceil(x)      x rounded toward zero or up, a double (no
//                          exception)
//   Lt, Gt, Ge, Eq, Ne     quiet comparisons
//   And, Or, Xor, AndNot(a, b)  a and not b for AndNot
//   Bits(m)                the lanes of m as bits, lane k as bit k
//   Select(m, a, b)        a in the lanes of m, else b
//   Store(valid, m, last, clamped, row, col, out)
//                          out[k] for each lane of valid (a First mask),
//                          nothing else written: the lane's stop in the
//                          lanes of m (whole, within 32 bits), anything in
//                          the others (whose values are not converted)
#pragma once

#include <cstdint>

#include "raster/fan/owners/OwnerKernels.h"

namespace shadix {
namespace raystops {

// The minor axis of each lane (columns for steep rays, rows for shallow).
template <class L>
struct Axis {
  typename L::V start, lo, hi;  // hi exclusive
  typename L::V clampHi, clampLo;
};

// Where an accumulator value puts the minor coordinate (MinorAxis::At):
// the coordinate, and whether it is clamped onto the far (up) or near
// (down) limit.
template <class L>
struct Minor {
  typename L::V coord;
  typename L::M up, down;
};

template <class L>
[[gnu::always_inline]] inline Minor<L> MinorAt(const Axis<L>& x, typename L::V acc, typename L::M lanes) {
  using M = typename L::M;
  const M aboveHi = L::And(lanes, L::Ge(acc, x.clampHi));
  const M belowLo = L::And(L::AndNot(lanes, aboveHi), L::Lt(acc, x.clampLo));
  const M inside = L::AndNot(L::AndNot(lanes, aboveHi), belowLo);
  // Inside the thresholds |acc| lies within the area's reach of the start;
  // elsewhere n is not used.
  const typename L::V n = L::Add(x.start, L::Trunc(acc));
  const M over = L::And(inside, L::Ge(n, x.hi));
  const M under = L::And(L::AndNot(inside, over), L::Lt(n, x.lo));
  Minor<L> m;
  m.up = L::Or(aboveHi, over);
  m.down = L::Or(belowLo, under);
  m.coord = L::Select(m.down, x.lo, L::Select(m.up, L::Sub(x.hi, L::Set(1.0)), n));
  return m;
}

// The minor coordinate at step i where both ends of the interval around
// i * slope agree (settled); EndOf's at() without the walk.
template <class L>
[[gnu::always_inline]] inline Minor<L> At(const Axis<L>& x, typename L::V slope, typename L::V i, typename L::M lanes,
                                          typename L::M& settled) {
  using V = typename L::V;
  const V a = L::Mul(i, slope);
  const V k = L::Add(i, L::Set(2.0));
  const V e = L::Mul(L::Mul(k, k), L::Set(0x1p-51));
  const Minor<L> lo = MinorAt<L>(x, L::Sub(a, e), lanes), hi = MinorAt<L>(x, L::Add(a, e), lanes);
  settled = L::AndNot(L::AndNot(L::And(lanes, L::Eq(lo.coord, hi.coord)), L::Xor(lo.up, hi.up)),
                      L::Xor(lo.down, hi.down));
  return lo;
}

template <class L>
[[gnu::always_inline]] inline uint64_t RayStops(const RayStopsArgs& a, RayEnd* stops) {
  using V = typename L::V;
  using M = typename L::M;
  constexpr int64_t N = L::N;
  const RayBounds& lim = *a.lim;
  const MinorClamps& clamps = *a.clamps;
  const V X0 = L::Set(a.centre.X), Y0 = L::Set(a.centre.Y);
  const V left = L::Set(double(lim.Left)), top = L::Set(double(lim.Top));
  const V CL = L::Set(double(lim.CL)), RL = L::Set(double(lim.RL));
  const V one = L::Set(1.0), zero = L::Set(0.0);
  uint64_t known = 0;
  for (int64_t first = 0; first < a.count; first += N) {
    const M valid = L::First(a.count - first < N ? int(a.count - first) : int(N));
    V EX, EY;
    L::LoadPoints(valid, a.ends + first, EX, EY);
    const V slope = L::Load(valid, a.shapes.slope + first);
    static_assert(sizeof(RayBranch) == 1, "a branch is a byte");
    const V branch = L::LoadBytes(valid, reinterpret_cast<const uint8_t*>(a.shapes.branch + first));
    const V level = L::LoadBytes(valid, a.shapes.level + first);
    const M steep = L::And(valid, L::Eq(branch, L::Set(double(RayBranch::Steep))));
    const M shallow = L::And(valid, L::Eq(branch, L::Set(double(RayBranch::Shallow))));
    // The plan's branch: the angle's, unless the end stays on the centre's
    // row (then the diagonal, whose rays EndOf does not take).
    M live = L::And(L::And(L::Or(steep, shallow), L::Eq(level, zero)), L::Ne(EY, Y0));
    const V D = L::Select(steep, L::Sub(EY, Y0), L::Sub(EX, X0));
    const M forward = L::And(live, L::Gt(D, zero));
    const V steps = L::Abs(D);
    live = L::And(live, L::Ne(steps, zero));
    if (L::Bits(live) == 0) continue;

    const V majorStart = L::Select(steep, Y0, X0);
    const V majorLo = L::Select(steep, top, left);
    const V majorHi = L::Select(steep, RL, CL);
    Axis<L> minor;
    minor.start = L::Select(steep, X0, Y0);
    minor.lo = L::Select(steep, left, top);
    minor.hi = L::Select(steep, CL, RL);
    minor.clampHi = L::Select(steep, L::Set(clamps.Cols.Hi), L::Set(clamps.Rows.Hi));
    minor.clampLo = L::Select(steep, L::Set(clamps.Cols.Lo), L::Set(clamps.Rows.Lo));

    // The step at which the major coordinate leaves the area is clamped back.
    const V majorClampAt =
        L::Select(forward, L::Sub(majorHi, majorStart), L::Add(L::Sub(majorStart, majorLo), one));
    const V limit = L::Min(steps, majorClampAt);
    M settled;
    const Minor<L> end = At<L>(minor, slope, limit, live, settled);
    live = L::And(live, settled);
    const M clampedEnd = L::And(live, L::Or(end.up, end.down));
    // Unclamped on the minor axis: the last step is the limit.
    V last = limit, coord = end.coord;
    M clamped = L::And(live, L::Eq(limit, majorClampAt));
    M done = L::AndNot(live, clampedEnd);
    if (L::Bits(clampedEnd) != 0) {
      // The first clamped step, guessed from the threshold the slope
      // crosses, and kept where the step before it is not clamped.
      const M rising = L::And(clampedEnd, L::Gt(slope, zero));
      const V roomUp = L::Min(minor.clampHi, L::Sub(minor.hi, minor.start));
      const V roomDown = L::Max(minor.clampLo, L::Sub(L::Sub(minor.lo, minor.start), one));
      const V room = L::Select(rising, roomUp, roomDown);
      const M turning = L::And(clampedEnd, L::Ne(slope, zero));
      const V guess = L::Ceil(L::Div(turning, room, slope));
      M tried = L::And(turning, L::Gt(guess, one));
      // A guess at or past the limit (a ray into a corner, clamped on both
      // axes at once): EndOf searches the steps before the limit, and finds
      // the limit itself where the step before it is not clamped.
      const M atLimit = L::And(turning, L::Ge(guess, limit));
      tried = L::And(tried, L::Lt(guess, limit));
      if (L::Bits(atLimit) != 0) {
        M beforeSettled;
        const Minor<L> before = At<L>(minor, slope, L::Sub(limit, one), atLimit, beforeSettled);
        const M found = L::AndNot(L::And(atLimit, beforeSettled), L::Or(before.up, before.down));
        clamped = L::Or(clamped, found);
        done = L::Or(done, found);
      }
      if (L::Bits(tried) != 0) {
        // Elsewhere the guess may be far past any step: zero there.
        const V g = L::Select(tried, guess, zero);
        M atSettled, beforeSettled;
        const Minor<L> atGuess = At<L>(minor, slope, g, tried, atSettled);
        const Minor<L> before = At<L>(minor, slope, L::Sub(g, one), tried, beforeSettled);
        const M found = L::AndNot(
            L::And(L::And(L::And(tried, atSettled), L::Or(atGuess.up, atGuess.down)), beforeSettled),
            L::Or(before.up, before.down));
        last = L::Select(found, g, last);
        coord = L::Select(found, atGuess.coord, coord);
        clamped = L::Or(clamped, found);
        done = L::Or(done, found);
      }
    }
    if (L::Bits(done) == 0) continue;

    // The major coordinate of the last step: clamped back onto the area
    // where the step leaves it.
    const M pastMajor = L::And(done, L::Ge(last, majorClampAt));
    const V moved = L::Select(forward, L::Add(majorStart, last), L::Sub(majorStart, last));
    const V edge = L::Select(forward, L::Sub(majorHi, one), majorLo);
    const V major = L::Select(pastMajor, edge, moved);
    // Every lane of the batch is stored: the caller reads only those known.
    L::Store(valid, done, last, clamped, L::Select(steep, major, coord), L::Select(steep, coord, major),
             stops + first);
    known |= uint64_t(L::Bits(done)) << first;
  }
  return known;
}

}  // namespace raystops
}  // namespace shadix
