// Where rays stop, eight at a time in AVX-512 lanes: FanOwners::EndOf for
// the rays of a batch just planned, from their ends and shapes as columns.
//
// Lane by lane it asks EndOf's questions in EndOf's order, with the same
// double operations: the minor coordinate at the last step the ray may take
// (the end's, or the one where the major coordinate leaves the area), and
// where that is clamped, the first clamped step by the guess from the
// threshold, confirmed by the steps at and before it.  Each answer comes
// from the interval around i * slope (AccBound), as EndOf's own first try;
// a lane where an interval straddles a threshold, or the guess is not
// confirmed at once, is left to EndOf, which walks the accumulator or
// searches.  Divisions and conversions are masked to the lanes that need
// them, so no lane raises a floating-point exception.  Compiled with
// -mavx512f -mavx512vl -mavx512bw -mavx512dq and called only on processors
// that have them.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "raster/fan/owners/OwnerKernels.h"

namespace shadix::avx512 {
namespace {

// The minor axis of each lane (columns for steep rays, rows for shallow).
struct Axis {
  __m512i start, lo, hi;  // hi exclusive
  __m512d clampHi, clampLo;
};

// Where an accumulator value puts the minor coordinate (MinorAxis::At):
// the coordinate, and whether it is clamped onto the far (up) or near
// (down) limit.
struct Minor {
  __m512i coord;
  __mmask8 up, down;
};

[[gnu::always_inline]] inline Minor MinorAt(const Axis& x, __m512d acc, __mmask8 lanes) {
  const __mmask8 aboveHi = _mm512_mask_cmp_pd_mask(lanes, acc, x.clampHi, _CMP_GE_OQ);
  const __mmask8 belowLo = _mm512_mask_cmp_pd_mask(lanes & ~aboveHi, acc, x.clampLo, _CMP_LT_OQ);
  const __mmask8 inside = lanes & ~aboveHi & ~belowLo;
  // Inside the thresholds |acc| lies within the area's reach of the start.
  const __m512i n = _mm512_add_epi64(x.start, _mm512_maskz_cvttpd_epi64(inside, acc));
  const __mmask8 over = _mm512_mask_cmpge_epi64_mask(inside, n, x.hi);
  const __mmask8 under = _mm512_mask_cmplt_epi64_mask(inside & ~over, n, x.lo);
  Minor m;
  m.up = aboveHi | over;
  m.down = belowLo | under;
  m.coord = _mm512_mask_mov_epi64(n, m.up, _mm512_sub_epi64(x.hi, _mm512_set1_epi64(1)));
  m.coord = _mm512_mask_mov_epi64(m.coord, m.down, x.lo);
  return m;
}

// The minor coordinate at step i where both ends of the interval around
// i * slope agree (settled); EndOf's at() without the walk.
[[gnu::always_inline]] inline Minor At(const Axis& x, __m512d slope, __m512i i, __mmask8 lanes, __mmask8& settled) {
  const __m512d di = _mm512_cvtepi64_pd(i);
  const __m512d a = _mm512_mul_pd(di, slope);
  const __m512d k = _mm512_add_pd(di, _mm512_set1_pd(2.0));
  const __m512d e = _mm512_mul_pd(_mm512_mul_pd(k, k), _mm512_set1_pd(0x1p-51));
  const Minor lo = MinorAt(x, _mm512_sub_pd(a, e), lanes), hi = MinorAt(x, _mm512_add_pd(a, e), lanes);
  settled = _mm512_mask_cmpeq_epi64_mask(lanes, lo.coord, hi.coord) & __mmask8(~(lo.up ^ hi.up)) &
            __mmask8(~(lo.down ^ hi.down));
  return lo;
}

}  // namespace

uint64_t RayStops(const RayStopsArgs& a, RayEnd* stops) {
  const RayBounds& lim = *a.lim;
  const MinorClamps& clamps = *a.clamps;
  const __m512i X0 = _mm512_set1_epi64(a.centre.X), Y0 = _mm512_set1_epi64(a.centre.Y);
  const __m512i left = _mm512_set1_epi64(lim.Left), top = _mm512_set1_epi64(lim.Top);
  const __m512i CL = _mm512_set1_epi64(lim.CL), RL = _mm512_set1_epi64(lim.RL);
  const __m512i one = _mm512_set1_epi64(1), zero = _mm512_setzero_si512();
  // RayStops' lanes into RayEnds: last, clamped (as a whole word: the bool
  // and its padding), row, col, four words to a ray.
  static_assert(sizeof(RayEnd) == 16 && offsetof(RayEnd, clamped) == 4 &&
                    offsetof(RayEnd, row) == 8 && offsetof(RayEnd, col) == 12,
                "a stop is four words: last, clamped, row, col");
  const __m512i lowHalf = _mm512_setr_epi32(0, 8, 16, 24, 1, 9, 17, 25, 2, 10, 18, 26, 3, 11, 19, 27);
  const __m512i highHalf = _mm512_setr_epi32(4, 12, 20, 28, 5, 13, 21, 29, 6, 14, 22, 30, 7, 15, 23, 31);
  uint64_t known = 0;
  for (int64_t first = 0; first < a.count; first += 8) {
    const int64_t left8 = a.count - first;
    const int lanesHere = left8 >= 8 ? 8 : int(left8);
    const __mmask8 valid = __mmask8((1u << lanesHere) - 1);
    const __m512i points = _mm512_maskz_loadu_epi64(valid, a.ends + first);
    static_assert(sizeof(TPoint) == 8 && offsetof(TPoint, X) == 0, "a point is X, then Y, 32 bits each");
    const __m512i EX = _mm512_srai_epi64(_mm512_slli_epi64(points, 32), 32), EY = _mm512_srai_epi64(points, 32);
    const __m512d slope = _mm512_maskz_loadu_pd(valid, a.shapes.slope + first);
    static_assert(sizeof(RayBranch) == 1, "a branch is a byte");
    const __m512i branch = _mm512_cvtepu8_epi64(_mm_maskz_loadu_epi8(valid, a.shapes.branch + first));
    const __m512i level = _mm512_cvtepu8_epi64(_mm_maskz_loadu_epi8(valid, a.shapes.level + first));
    const __mmask8 steep = _mm512_mask_cmpeq_epi64_mask(valid, branch, _mm512_set1_epi64(int64_t(RayBranch::Steep)));
    const __mmask8 shallow =
        _mm512_mask_cmpeq_epi64_mask(valid, branch, _mm512_set1_epi64(int64_t(RayBranch::Shallow)));
    // The plan's branch: the angle's, unless the end stays on the centre's
    // row (then the diagonal, whose rays EndOf does not take).
    __mmask8 live = (steep | shallow) & _mm512_mask_cmpeq_epi64_mask(valid, level, zero) &
                    _mm512_mask_cmpneq_epi64_mask(valid, EY, Y0);
    const __m512i D = _mm512_mask_blend_epi64(steep, _mm512_sub_epi64(EX, X0), _mm512_sub_epi64(EY, Y0));
    const __mmask8 forward = _mm512_mask_cmpgt_epi64_mask(live, D, zero);
    const __m512i steps = _mm512_abs_epi64(D);
    live = _mm512_mask_cmpneq_epi64_mask(live, steps, zero);
    if (live == 0) continue;

    const __m512i majorStart = _mm512_mask_blend_epi64(steep, X0, Y0);
    const __m512i majorLo = _mm512_mask_blend_epi64(steep, left, top);
    const __m512i majorHi = _mm512_mask_blend_epi64(steep, CL, RL);
    Axis minor;
    minor.start = _mm512_mask_blend_epi64(steep, Y0, X0);
    minor.lo = _mm512_mask_blend_epi64(steep, top, left);
    minor.hi = _mm512_mask_blend_epi64(steep, RL, CL);
    minor.clampHi = _mm512_mask_blend_pd(steep, _mm512_set1_pd(clamps.Rows.Hi), _mm512_set1_pd(clamps.Cols.Hi));
    minor.clampLo = _mm512_mask_blend_pd(steep, _mm512_set1_pd(clamps.Rows.Lo), _mm512_set1_pd(clamps.Cols.Lo));

    // The step at which the major coordinate leaves the area is clamped back.
    const __m512i majorClampAt = _mm512_mask_blend_epi64(
        forward, _mm512_add_epi64(_mm512_sub_epi64(majorStart, majorLo), one), _mm512_sub_epi64(majorHi, majorStart));
    const __m512i limit = _mm512_min_epi64(steps, majorClampAt);
    __mmask8 settled;
    const Minor end = At(minor, slope, limit, live, settled);
    live &= settled;
    const __mmask8 clampedEnd = live & (end.up | end.down);
    // Unclamped on the minor axis: the last step is the limit.
    __m512i last = limit, coord = end.coord;
    __mmask8 clamped = _mm512_mask_cmpeq_epi64_mask(live, limit, majorClampAt);
    __mmask8 done = live & ~clampedEnd;
    if (clampedEnd) {
      // The first clamped step, guessed from the threshold the slope
      // crosses, and kept where the step before it is not clamped.
      const __mmask8 rising = _mm512_mask_cmp_pd_mask(clampedEnd, slope, _mm512_setzero_pd(), _CMP_GT_OQ);
      const __m512d roomUp =
          _mm512_min_pd(minor.clampHi, _mm512_cvtepi64_pd(_mm512_sub_epi64(minor.hi, minor.start)));
      const __m512d roomDown = _mm512_max_pd(
          minor.clampLo, _mm512_cvtepi64_pd(_mm512_sub_epi64(_mm512_sub_epi64(minor.lo, minor.start), one)));
      const __m512d room = _mm512_mask_blend_pd(rising, roomDown, roomUp);
      const __mmask8 turning = _mm512_mask_cmp_pd_mask(clampedEnd, slope, _mm512_setzero_pd(), _CMP_NEQ_OQ);
      const __m512d guess = _mm512_maskz_roundscale_pd(
          turning, _mm512_maskz_div_pd(turning, room, slope), _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
      const __m512d dlimit = _mm512_cvtepi64_pd(limit);
      __mmask8 tried = _mm512_mask_cmp_pd_mask(turning, guess, _mm512_set1_pd(1.0), _CMP_GT_OQ);
      // A guess at or past the limit (a ray into a corner, clamped on both
      // axes at once): EndOf searches the steps before the limit, and finds
      // the limit itself where the step before it is not clamped.
      const __mmask8 atLimit = _mm512_mask_cmp_pd_mask(turning, guess, dlimit, _CMP_GE_OQ);
      tried = _mm512_mask_cmp_pd_mask(tried, guess, dlimit, _CMP_LT_OQ);
      if (atLimit) {
        __mmask8 beforeSettled;
        const Minor before = At(minor, slope, _mm512_sub_epi64(limit, one), atLimit, beforeSettled);
        const __mmask8 found = atLimit & beforeSettled & __mmask8(~(before.up | before.down));
        clamped |= found;
        done |= found;
      }
      if (tried) {
        const __m512i g = _mm512_maskz_cvttpd_epi64(tried, guess);
        __mmask8 atSettled, beforeSettled;
        const Minor atGuess = At(minor, slope, g, tried, atSettled);
        const Minor before = At(minor, slope, _mm512_sub_epi64(g, one), tried, beforeSettled);
        const __mmask8 found = tried & atSettled & (atGuess.up | atGuess.down) & beforeSettled &
                               __mmask8(~(before.up | before.down));
        last = _mm512_mask_mov_epi64(last, found, g);
        coord = _mm512_mask_mov_epi64(coord, found, atGuess.coord);
        clamped |= found;
        done |= found;
      }
    }
    if (done == 0) continue;

    // The major coordinate of the last step: clamped back onto the area
    // where the step leaves it.
    const __mmask8 pastMajor = _mm512_mask_cmpge_epi64_mask(done, last, majorClampAt);
    const __m512i moved =
        _mm512_mask_blend_epi64(forward, _mm512_sub_epi64(majorStart, last), _mm512_add_epi64(majorStart, last));
    const __m512i edge = _mm512_mask_blend_epi64(forward, majorLo, _mm512_sub_epi64(majorHi, one));
    const __m512i major = _mm512_mask_blend_epi64(pastMajor, moved, edge);
    const __m512i row = _mm512_mask_blend_epi64(steep, coord, major);
    const __m512i col = _mm512_mask_blend_epi64(steep, major, coord);

    const __m512i lastAndClamped = _mm512_inserti64x4(
        _mm512_castsi256_si512(_mm512_cvtepi64_epi32(last)),
        _mm512_cvtepi64_epi32(_mm512_maskz_mov_epi64(clamped, one)), 1);
    const __m512i rowAndCol =
        _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi64_epi32(row)), _mm512_cvtepi64_epi32(col), 1);
    // Every lane here is stored: the caller reads only those marked known.
    const int words = 4 * lanesHere;
    int32_t* const out = reinterpret_cast<int32_t*>(stops + first);
    _mm512_mask_storeu_epi32(out, __mmask16(words >= 16 ? 0xFFFF : (1u << words) - 1),
                             _mm512_permutex2var_epi32(lastAndClamped, lowHalf, rowAndCol));
    if (words > 16)
      _mm512_mask_storeu_epi32(out + 16, __mmask16((1u << (words - 16)) - 1),
                               _mm512_permutex2var_epi32(lastAndClamped, highHalf, rowAndCol));
    known |= uint64_t(done) << first;
  }
  return known;
}

}  // namespace shadix::avx512
