// The lanes of the owners' row search: four positions of a family tested
// at once.  SSE2 for any x86-64 processor, AVX2 (avx2::RowLanes) where the level allows it,
// plain C++ elsewhere.  Every kind does the same double operations, so they
// take the same decisions.  Included by RowSearch.cpp alone.
//
// Window(slope + s, i, e, T) tests positions s .. s + 3 against threshold T
// by AtLeast's interval test (Lemma A3): bit k of the low four is set where
// position s + k is surely below T (a + e < T, a = i * slope), bit k of the
// high four where it is surely at or above (a - e >= T).  a rounds
// monotonically and e is the same for all, so the first set is a prefix of
// the four, the second a suffix (as Lemma F1 has it for acc itself);
// between them lie the undecided ones.  The padding
// (+infinity) is surely above.
//
// Group(slope + s, reach + s, i, e, t) puts trunc(a - e) of positions
// s .. s + 3 into t[0 .. 3]; it sets bit k + 4 where the ray at s + k
// draws step i unclamped, and bit k where that ray is settled: it does not
// draw the step, or trunc(a + e) is the same (so is trunc(acc), between
// them: Lemma A3).  Only real rays, whose |a| < 2^22, go in.
#pragma once

#include <cstdint>

#include "base/TargetCpu.h"

#if SHADIX_X86_64
#include <immintrin.h>
#endif

namespace shadix {

#if SHADIX_X86_64
struct Sse2Lanes {
  static int Window(const double* x, double i, double e, double T) {
    const __m128d vi = _mm_set1_pd(i), ve = _mm_set1_pd(e), vt = _mm_set1_pd(T);
    const __m128d a0 = _mm_mul_pd(_mm_loadu_pd(x), vi), a1 = _mm_mul_pd(_mm_loadu_pd(x + 2), vi);
    const int below = _mm_movemask_pd(_mm_cmplt_pd(_mm_add_pd(a0, ve), vt)) |
                      _mm_movemask_pd(_mm_cmplt_pd(_mm_add_pd(a1, ve), vt)) << 2;
    const int above = _mm_movemask_pd(_mm_cmpge_pd(_mm_sub_pd(a0, ve), vt)) |
                      _mm_movemask_pd(_mm_cmpge_pd(_mm_sub_pd(a1, ve), vt)) << 2;
    return below | above << 4;
  }
  static int Group(const double* x, const int32_t* reach, double i, double e, int32_t* t) {
    const __m128d vi = _mm_set1_pd(i), ve = _mm_set1_pd(e);
    const __m128d a0 = _mm_mul_pd(_mm_loadu_pd(x), vi), a1 = _mm_mul_pd(_mm_loadu_pd(x + 2), vi);
    const __m128i lo = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_sub_pd(a0, ve)), _mm_cvttpd_epi32(_mm_sub_pd(a1, ve)));
    const __m128i hi = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(a0, ve)), _mm_cvttpd_epi32(_mm_add_pd(a1, ve)));
    const __m128i reaches = _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(reach)),
                                            _mm_set1_epi32(int32_t(i) - 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t), lo);
    const __m128i settled = _mm_or_si128(_mm_cmpeq_epi32(lo, hi), _mm_xor_si128(reaches, _mm_set1_epi32(-1)));
    return _mm_movemask_ps(_mm_castsi128_ps(settled)) | _mm_movemask_ps(_mm_castsi128_ps(reaches)) << 4;
  }
};
// The AVX2 lanes live in shadix::avx2, as every kernel does: their code and
// every row search built on them carry names of their own.
namespace avx2 {
struct RowLanes {
  __attribute__((target("avx2"))) static int Window(const double* x, double i, double e, double T) {
    const __m256d ve = _mm256_set1_pd(e), vt = _mm256_set1_pd(T);
    const __m256d a = _mm256_mul_pd(_mm256_loadu_pd(x), _mm256_set1_pd(i));
    return _mm256_movemask_pd(_mm256_cmp_pd(_mm256_add_pd(a, ve), vt, _CMP_LT_OS)) |
           _mm256_movemask_pd(_mm256_cmp_pd(_mm256_sub_pd(a, ve), vt, _CMP_GE_OS)) << 4;
  }
  __attribute__((target("avx2"))) static int Group(const double* x, const int32_t* reach, double i, double e,
                                                   int32_t* t) {
    const __m256d ve = _mm256_set1_pd(e);
    const __m256d a = _mm256_mul_pd(_mm256_loadu_pd(x), _mm256_set1_pd(i));
    const __m128i lo = _mm256_cvttpd_epi32(_mm256_sub_pd(a, ve)), hi = _mm256_cvttpd_epi32(_mm256_add_pd(a, ve));
    const __m128i reaches = _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(reach)),
                                            _mm_set1_epi32(int32_t(i) - 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t), lo);
    const __m128i settled = _mm_or_si128(_mm_cmpeq_epi32(lo, hi), _mm_xor_si128(reaches, _mm_set1_epi32(-1)));
    return _mm_movemask_ps(_mm_castsi128_ps(settled)) | _mm_movemask_ps(_mm_castsi128_ps(reaches)) << 4;
  }
};
}  // namespace avx2
#else
struct PlainLanes {
  static int Window(const double* x, double i, double e, double T) {
    int bits = 0;
    for (int k = 0; k < 4; ++k) {
      const double a = x[k] * i;
      bits |= int(a + e < T) << k | int(a - e >= T) << (k + 4);
    }
    return bits;
  }
  static int Group(const double* x, const int32_t* reach, double i, double e, int32_t* t) {
    int bits = 0;
    for (int k = 0; k < 4; ++k) {
      const double a = x[k] * i;
      t[k] = int32_t(a - e);
      const bool draws = reach[k] >= int32_t(i);
      bits |= int(t[k] == int32_t(a + e) || !draws) << k | int(draws) << (k + 4);
    }
    return bits;
  }
};
#endif

}  // namespace shadix
