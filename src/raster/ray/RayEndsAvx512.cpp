// Where rays end, eight at a time in AVX-512 lanes: ClipRayWith's end worked
// in doubles, each of its whole numbers kept only where the interval around
// the double value truncates to one number (the proof is EndInDoubles', in
// raster/ray/RayGeometry.cpp: the same operations, lane by lane).  A lane that
// is not settled so is worked by the extended chain on its own.  Compiled
// with -mavx512f -mavx512vl -mavx512bw -mavx512dq and called only on
// processors that have them.  Conversions are masked to the lanes whose
// values lie in range, so no lane raises a floating-point exception.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "raster/ray/RayEndKernels.h"

namespace shadix::avx512 {
namespace {

// x = qf + w and trunc over x -+ 2^-48 (|qf| + |w| + 1), in the lanes of
// ok; ok keeps the lanes where both ends truncate alike and lie within
// 2^52.
__m512i WholeWithin(__m512d qf, __m512d w, __mmask8& ok) {
  const __m512d x = _mm512_add_pd(qf, w);
  const __m512d bound =
      _mm512_mul_pd(_mm512_add_pd(_mm512_add_pd(_mm512_abs_pd(qf), _mm512_abs_pd(w)), _mm512_set1_pd(1.0)),
                    _mm512_set1_pd(0x1p-48));
  const __m512d lo = _mm512_sub_pd(x, bound), hi = _mm512_add_pd(x, bound);
  const __m512d limit = _mm512_set1_pd(0x1p52);
  ok = _mm512_mask_cmp_pd_mask(ok, _mm512_abs_pd(lo), limit, _CMP_LT_OQ);
  ok = _mm512_mask_cmp_pd_mask(ok, _mm512_abs_pd(hi), limit, _CMP_LT_OQ);
  const __m512i tlo = _mm512_maskz_cvttpd_epi64(ok, lo), thi = _mm512_maskz_cvttpd_epi64(ok, hi);
  ok = _mm512_mask_cmpeq_epi64_mask(ok, tlo, thi);
  return tlo;
}

}  // namespace

void RayEnds(const RayEndsArgs& a, TPoint* ends) {
  const __m512d vlen = _mm512_set1_pd(HeldRayLength(a.length));
  const __m512d cx = _mm512_set1_pd(double(a.centre.X) + 0.5), cy = _mm512_set1_pd(double(a.centre.Y) + 0.5);
  const __m512i left = _mm512_set1_epi64(a.bounds.Left), right = _mm512_set1_epi64(a.bounds.Right);
  const __m512i top = _mm512_set1_epi64(a.bounds.Top), bottom = _mm512_set1_epi64(a.bounds.Bottom);
  const __m512i low32 = _mm512_set1_epi64(INT32_MIN), high32 = _mm512_set1_epi64(INT32_MAX);
  for (int64_t first = 0; first < a.count; first += 8) {
    const int64_t left8 = a.count - first;
    const __mmask8 valid = left8 >= 8 ? __mmask8(0xFF) : __mmask8((1u << left8) - 1);
    auto field = [&](const double* column) { return _mm512_maskz_loadu_pd(valid, column + first); };
    const __m512d sin = field(a.trig.sin), cos = field(a.trig.cos);
    __mmask8 ok = valid;
    __m512i X = WholeWithin(_mm512_mul_pd(cos, vlen), cx, ok);
    __m512i Y = WholeWithin(_mm512_mul_pd(sin, vlen), cy, ok);
    // Onto the vertical edge crossed, along the tangent.
    const __mmask8 pastLeft = _mm512_mask_cmplt_epi64_mask(ok, X, left);
    const __mmask8 pastRight = _mm512_mask_cmpgt_epi64_mask(ok, X, right);
    const __mmask8 alongX = pastLeft | pastRight;
    if (alongX) {
      const __m512i edge = _mm512_mask_blend_epi64(pastLeft, right, left);
      const __m512d qf = _mm512_mul_pd(field(a.trig.tan), _mm512_cvtepi64_pd(_mm512_sub_epi64(edge, X)));
      __mmask8 settled = alongX;
      const __m512i y = WholeWithin(qf, _mm512_cvtepi64_pd(Y), settled);
      ok &= __mmask8(~alongX | settled);
      Y = _mm512_mask_mov_epi64(Y, settled, y);
      X = _mm512_mask_mov_epi64(X, alongX, edge);
    }
    // Then onto the horizontal edge, along the cotangent (not for r = 0).
    const __mmask8 pastTop = _mm512_mask_cmplt_epi64_mask(ok, Y, top);
    const __mmask8 pastBottom = _mm512_mask_cmpgt_epi64_mask(ok, Y, bottom);
    const __mmask8 alongY = pastTop | pastBottom;
    if (alongY) {
      const __m512i edge = _mm512_mask_blend_epi64(pastTop, bottom, top);
      // The cotangent is 0 exactly where the radians are (RayTrigOf), and
      // it is loaded here in any case.
      const __m512d cot = field(a.trig.cot);
      const __mmask8 turns = _mm512_mask_cmp_pd_mask(alongY, cot, _mm512_setzero_pd(), _CMP_NEQ_OQ);
      if (turns) {
        const __m512d qf =
            _mm512_mul_pd(cot, _mm512_cvtepi64_pd(_mm512_sub_epi64(edge, Y)));
        __mmask8 settled = turns;
        const __m512i x = WholeWithin(qf, _mm512_cvtepi64_pd(X), settled);
        ok &= __mmask8(~turns | settled);
        X = _mm512_mask_mov_epi64(X, settled, x);
      }
      Y = _mm512_mask_mov_epi64(Y, alongY, edge);
    }
    // Saturated to 32 bits, X in the low half of each point.
    X = _mm512_min_epi64(_mm512_max_epi64(X, low32), high32);
    Y = _mm512_min_epi64(_mm512_max_epi64(Y, low32), high32);
    const __m512i points = _mm512_or_si512(_mm512_slli_epi64(Y, 32), _mm512_and_si512(X, _mm512_set1_epi64(0xFFFFFFFF)));
    static_assert(sizeof(TPoint) == 8 && offsetof(TPoint, X) == 0, "a point is X, then Y, 32 bits each");
    _mm512_mask_storeu_epi64(ends + first, ok, points);
    for (__mmask8 rest = valid & __mmask8(~ok); rest != 0; rest &= __mmask8(rest - 1)) {
      SettleRayEnd(a, first + __builtin_ctz(rest), ends);
    }
  }
}

}  // namespace shadix::avx512
