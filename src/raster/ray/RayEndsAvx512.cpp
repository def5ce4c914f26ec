// Where rays end, eight at a time in AVX-512 lanes (RayEndsLanes.h).
// Compiled with -mavx512f -mavx512vl -mavx512bw -mavx512dq and called only
// on processors that have them.  Loads and the final conversions are masked
// to the lanes that hold rays, so lanes past the last ray read nothing, and
// no operation on any lane raises a floating-point exception.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "raster/ray/RayEndsLanes.h"

namespace shadix::avx512 {
namespace {

struct EndLanes {
  using V = __m512d;
  using M = __mmask8;
  static constexpr int N = 8;
  [[gnu::always_inline]] static M First(int n) { return M((1u << n) - 1); }
  [[gnu::always_inline]] static V Set(double x) { return _mm512_set1_pd(x); }
  [[gnu::always_inline]] static V Load(M m, const double* p) { return _mm512_maskz_loadu_pd(m, p); }
  [[gnu::always_inline]] static V Add(V a, V b) { return _mm512_add_pd(a, b); }
  [[gnu::always_inline]] static V Sub(V a, V b) { return _mm512_sub_pd(a, b); }
  [[gnu::always_inline]] static V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
  [[gnu::always_inline]] static V Abs(V a) { return _mm512_abs_pd(a); }
  [[gnu::always_inline]] static V Min(V a, V b) { return _mm512_min_pd(a, b); }
  [[gnu::always_inline]] static V Max(V a, V b) { return _mm512_max_pd(a, b); }
  [[gnu::always_inline]] static V Trunc(V a) { return _mm512_roundscale_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
  [[gnu::always_inline]] static M Lt(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  [[gnu::always_inline]] static M Gt(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
  [[gnu::always_inline]] static M Eq(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
  [[gnu::always_inline]] static M Ne(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_NEQ_OQ); }
  [[gnu::always_inline]] static M And(M a, M b) { return M(a & b); }
  [[gnu::always_inline]] static M Or(M a, M b) { return M(a | b); }
  [[gnu::always_inline]] static M AndNot(M a, M b) { return M(a & ~b); }
  [[gnu::always_inline]] static unsigned Bits(M m) { return m; }
  [[gnu::always_inline]] static V Select(M m, V a, V b) { return _mm512_mask_blend_pd(m, b, a); }
  // X in the low half of each point, Y in the high half.
  [[gnu::always_inline]] static void Store(M m, V X, V Y, TPoint* out) {
    static_assert(sizeof(TPoint) == 8 && offsetof(TPoint, X) == 0, "a point is X, then Y, 32 bits each");
    const __m512i x = _mm512_cvtepi32_epi64(_mm512_maskz_cvttpd_epi32(m, X));
    const __m512i y = _mm512_cvtepi32_epi64(_mm512_maskz_cvttpd_epi32(m, Y));
    const __m512i points = _mm512_or_si512(_mm512_slli_epi64(y, 32), _mm512_and_si512(x, _mm512_set1_epi64(0xFFFFFFFF)));
    _mm512_mask_storeu_epi64(out, m, points);
  }
};

}  // namespace

void RayEnds(const RayEndsArgs& a, TPoint* ends) { rayends::RayEnds<EndLanes>(a, ends); }

}  // namespace shadix::avx512
