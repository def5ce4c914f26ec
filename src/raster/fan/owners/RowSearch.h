// The owners' search along one row (or column) of one family at one step:
// where the boundaries between the runs of rays lie (Lemma F2 in
// docs/proofs.md), each answered from the interval around i * slope where
// that settles it (Lemma A3) and from the ray's walked accumulator where it
// does not.  The ways of writing a row's owners from it are each in a
// header of their own (OwnerTuning.h has the table); all are included by
// RowSearch.cpp alone, so that its entry points compile them inline, once
// for each kind of lanes (RowLanes.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "raster/fan/owners/FanOwners.h"
#include "raster/fan/owners/OwnerFamily.h"

namespace shadix {
namespace owner_rows {

// Whether trunc(acc) >= d, as a test on acc that is monotone (Lemma A4).
inline bool TruncAtLeast(double acc, int64_t d) { return d >= 1 ? acc >= double(d) : acc > double(d - 1); }

// Whether the ray at pos has trunc(acc_i) >= d, from its walked accumulator.
inline bool ExactAtLeast(const OwnerFamily& f, int64_t pos, int64_t i, int64_t d, FanOwners::Cursor& c) {
  return TruncAtLeast(c.Walked(f.ray[size_t(pos)], f.slope[size_t(pos)], i)[size_t(i)], d);
}

// Whether the ray at pos has trunc(acc_i) >= d.  The interval around
// i * slope decides, unless it straddles d (Lemmas A2, A3).
inline bool AtLeast(const OwnerFamily& f, int64_t pos, int64_t i, int64_t d, FanOwners::Cursor& c) {
  const double a = double(i) * f.slope[size_t(pos)], e = AccBound(i);
  if (d >= 1) {
    if (a - e >= double(d)) return true;
    if (a + e < double(d)) return false;
  } else {
    if (a - e > double(d - 1)) return true;
    if (a + e <= double(d - 1)) return false;
  }
  return ExactAtLeast(f, pos, i, d, c);
}

// The first position in [from, to) whose ray has trunc(acc_i) >= d (to
// when none): the test is false and then true along the family (Lemma F1).
int64_t FirstAtLeast(const OwnerFamily& f, int64_t from, int64_t to, int64_t i, int64_t d, FanOwners::Cursor& c);

// The highest ray among positions [a, b) that draws step i unclamped, or -1.
int32_t HighestReaching(const OwnerFamily& f, int64_t a, int64_t b, int64_t i);

template <class Lanes>
struct RowSearch {
  const OwnerFamily& f;
  FanOwners::Cursor& c;
  const double* slope;
  const int64_t i, n;
  const double di, e;
  const double perStep;  // 1 / i, for guesses only
  const bool byKey;  // the family has keys, and the caller takes owners by key
  // Where the owners carry keys, each ray's key (the caller draws from the
  // key alone): an owner then holds its ray and, in place of the step, the
  // ray's key.
  const uint32_t* carry;

  // Ray r's owner at this step, as a pixel owner and as its eight bytes.
  PixelOwner OwnerOf(int32_t r) const { return {r, carry ? int32_t(carry[r]) : int32_t(i)}; }
  uint64_t OwnerBits(int32_t r) const { return uint32_t(r) | uint64_t(carry ? carry[r] : uint32_t(i)) << 32; }

  // trunc(acc) >= t exactly when acc >= TruncThreshold(t) (Lemma A4): for
  // t >= 1 that is acc >= t; for t <= 0 it is acc > t - 1, and as t - 1 is
  // a whole number below zero, the next double above it (one less in its
  // bits) serves.
  static double TruncThreshold(int64_t t) {
    double x = double(t >= 1 ? t : t - 1);
    if (t >= 1) return x;
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof x);
    --bits;
    std::memcpy(&x, &bits, sizeof x);
    return x;
  }

  // Near the first position whose slope is at least v: between the table's
  // entries either side, in proportion.
  int64_t GuessPosition(double v) const {
    const double k = (v + 1.0) * double(f.nears / 2);
    if (!(k > 0)) return 0;
    if (k >= double(f.nears)) return n;
    const int64_t whole = int64_t(k);
    const int32_t* near = f.near.data() + whole;
    return near[0] + int64_t((k - double(whole)) * double(near[1] - near[0]));
  }

  // The first position from a whose truncation at step i is at least t (n
  // when none), after a window at s that did not settle it (bits is what
  // it found).  Positions before a are known below t; position b is known
  // at or above it (or b = n).  Each window decides the boundary, or moves
  // a or b past it; after a first window beside the last, the windows halve
  // [a, b].  Sound by Lemma F1: the test is a step function along the
  // family, so a window's answers bound the boundary.
  [[gnu::noinline]] int64_t SearchBoundary(int64_t a, int64_t s, int bits, int64_t t) const {
    const double T = TruncThreshold(t);
    int64_t b = n;
    for (int round = 0;; ++round) {
      const int below = bits & 15, above = bits >> 4;
      if ((below | above) != 15) {
        // Undecided: the exact search over the positions still open, from
        // the last surely below (or a: the window tells nothing before s).
        return FirstAtLeast(f, below ? s + __builtin_ctz(~below) : a, above ? s + __builtin_ctz(above) : b, i, t, c);
      }
      if (below == 15) {
        a = s + 4;
        if (a >= b) return b;
      } else if (above == 15) {
        if (s == a) return a;
        b = s;
      } else {
        return s + __builtin_ctz(above);
      }
      s = round == 0 ? (below == 15 ? a : b - 4) : a + (b - a) / 2 - 2;
      if (b - a <= 4 || s < a) s = a;
      bits = Lanes::Window(slope + s, di, e, T);
    }
  }

  // The first position from lo whose truncation is at least t, guessed to
  // lie near guess.  Mostly one window around the guess settles it: its
  // surely-below positions and surely-above ones meet inside it (or at lo).
  int64_t BoundaryOf(int64_t lo, int64_t guess, int64_t t) const {
    int64_t s = guess - 2;
    s = s < lo ? lo : s;
    s = s > n ? n : s;
    const int bits = Lanes::Window(slope + s, di, e, TruncThreshold(t)), below = bits & 15, above = bits >> 4;
    const int k = __builtin_ctz(above | 16);
    if (__builtin_expect((below | above) == 15 && k < 4 && (k > 0 || s == lo), 1)) return s + k;
    return SearchBoundary(lo, s, bits, t);
  }

  [[gnu::noinline]] int32_t Highest(int64_t a, int64_t b) const { return HighestReaching(f, a, b, i); }

  // trunc(acc_i) of the ray at position p (a real ray), whose slope is s:
  // from the interval where both ends truncate alike (Lemma A3), else from
  // the walked accumulator.
  int64_t TruncAt(int64_t p) const { return TruncAt(p, slope[p]); }
  int64_t TruncAt(int64_t p, double s) const {
    const double a = di * s;
    const int64_t t = int64_t(a - e);
    if (t == int64_t(a + e)) return t;
    return int64_t(c.Walked(f.ray[size_t(p)], f.slope[size_t(p)], i)[size_t(i)]);
  }

  // Where a row's positions [p0, p1) take in both sides of wrap, the pixel
  // the two rays beside it share belongs to the higher run's ray there:
  // wrap - 1 where the numbers rise, wrap where they fall.
  template <int Order>
  void OwnWrap(int64_t p0, int64_t p1, int64_t dFirst, PixelOwner* out, ptrdiff_t stride) const {
    if (p0 < f.wrap && f.wrap < p1) {
      const int64_t p = Order > 0 ? f.wrap - 1 : f.wrap;
      out[(TruncAt(p) - dFirst) * stride] = OwnerOf(f.ray[size_t(p)]);
    }
  }

  // The ways of writing offsets [dFirst, dEnd) of the row, out[(d - dFirst)
  // * stride] for offset d; each falls through to the next where it does
  // not apply.  WriteOwners chooses (RowSearch.cpp; the table is in
  // OwnerTuning.h).
  template <int Order>
  void WriteOwners(int64_t dFirst, int64_t dEnd, PixelOwner* out, ptrdiff_t stride) const;
  // RowByKey.h: stretches of one key each, where the caller allows it.
  bool DenseByBlocks(int64_t p0, int64_t p1) const;
  static void WriteStretches(const uint64_t* owner, const int32_t* start, int64_t count, int64_t width,
                             PixelOwner* out, ptrdiff_t stride);
  template <int Order>
  bool WriteByKey(int64_t p0, int64_t p1, int64_t dFirst, int64_t dEnd, PixelOwner* out, ptrdiff_t stride) const;
  // RowRunEnds.h: from the ends of the runs, by the vector kernel.
  template <int Order>
  bool WriteFromRunEnds(int64_t p0, int64_t p1, int64_t dFirst, int64_t dEnd, PixelOwner* out,
                        ptrdiff_t stride) const;
  // RowRaysInOrder.h: every ray writes, in drawing order.
  [[gnu::noinline]] void WriteOneRay(int64_t p, int64_t dFirst, PixelOwner* out, ptrdiff_t stride) const;
  template <bool Forward, bool Unit>
  void WriteRaysInOrder(int64_t q0, int64_t q1, int64_t dFirst, PixelOwner* out, ptrdiff_t stride) const;
  template <int Order, bool Unit>
  void WriteBothRunsInOrder(int64_t p0, int64_t split, int64_t p1, int64_t dFirst, int64_t dEnd, PixelOwner* out,
                            std::integral_constant<bool, Unit>, ptrdiff_t stride = 1) const;
  // RowEachPixel.h: each pixel's run searched.
  template <int Order>
  void SearchEachPixel(int64_t lo, int64_t dFirst, int64_t dEnd, PixelOwner* out, ptrdiff_t stride) const;
};

}  // namespace owner_rows
}  // namespace shadix
