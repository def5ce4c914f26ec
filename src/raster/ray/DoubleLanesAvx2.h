// The double lanes that the AVX2 ray kernels share (the ray ends and the
// ray stops): four doubles, masks as vectors of 64-bit lanes.  Each kernel
// derives its own lane type from this one in its anonymous namespace and
// adds its loads and stores.  Included only by files compiled for AVX2,
// and compiled in shadix::avx2 like them.
#pragma once

#include <immintrin.h>

namespace shadix::avx2 {

struct DoubleLanes {
  using V = __m256d;
  using M = __m256d;  // all ones in a lane that holds
  static constexpr int N = 4;
  [[gnu::always_inline]] static M First(int n) {
    return _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_set1_epi64x(n), _mm256_setr_epi64x(0, 1, 2, 3)));
  }
  [[gnu::always_inline]] static V Set(double x) { return _mm256_set1_pd(x); }
  [[gnu::always_inline]] static V Load(M m, const double* p) { return _mm256_maskload_pd(p, _mm256_castpd_si256(m)); }
  [[gnu::always_inline]] static V Add(V a, V b) { return _mm256_add_pd(a, b); }
  [[gnu::always_inline]] static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  [[gnu::always_inline]] static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  [[gnu::always_inline]] static V Abs(V a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  [[gnu::always_inline]] static V Min(V a, V b) { return _mm256_min_pd(a, b); }
  [[gnu::always_inline]] static V Max(V a, V b) { return _mm256_max_pd(a, b); }
  [[gnu::always_inline]] static V Trunc(V a) { return _mm256_round_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
  // Quiet comparisons: nothing here may raise an exception.
  [[gnu::always_inline]] static M Lt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  [[gnu::always_inline]] static M Gt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
  [[gnu::always_inline]] static M Eq(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  [[gnu::always_inline]] static M Ne(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_NEQ_OQ); }
  [[gnu::always_inline]] static M And(M a, M b) { return _mm256_and_pd(a, b); }
  [[gnu::always_inline]] static M Or(M a, M b) { return _mm256_or_pd(a, b); }
  [[gnu::always_inline]] static M AndNot(M a, M b) { return _mm256_andnot_pd(b, a); }  // a and not b
  [[gnu::always_inline]] static unsigned Bits(M m) { return unsigned(_mm256_movemask_pd(m)); }
  [[gnu::always_inline]] static V Select(M m, V a, V b) { return _mm256_blendv_pd(b, a, m); }
};

}  // namespace shadix::avx2
