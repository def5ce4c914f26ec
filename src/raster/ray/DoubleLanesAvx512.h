// The double lanes that the AVX-512 ray kernels share (the ray ends and
// the ray stops): eight doubles, masks as mask registers.  Each kernel
// derives its own lane type from this one in its anonymous namespace and
// adds its loads and stores.  Included only by files compiled for
// AVX-512, and compiled in shadix::avx512 like them.
#pragma once

#include <immintrin.h>

namespace shadix::avx512 {

struct DoubleLanes {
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
  // Quiet comparisons: nothing here may raise an exception.
  [[gnu::always_inline]] static M Lt(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  [[gnu::always_inline]] static M Gt(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
  [[gnu::always_inline]] static M Eq(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
  [[gnu::always_inline]] static M Ne(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_NEQ_OQ); }
  [[gnu::always_inline]] static M And(M a, M b) { return M(a & b); }
  [[gnu::always_inline]] static M Or(M a, M b) { return M(a | b); }
  [[gnu::always_inline]] static M AndNot(M a, M b) { return M(a & ~b); }
  [[gnu::always_inline]] static unsigned Bits(M m) { return m; }
  [[gnu::always_inline]] static V Select(M m, V a, V b) { return _mm512_mask_blend_pd(m, b, a); }
};

}  // namespace shadix::avx512
