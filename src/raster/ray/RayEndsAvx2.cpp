// Where rays end, four at a time in AVX2 lanes (RayEndsLanes.h).
// Compiled with -mavx2 -mfma and called only on processors that have both.
// Masks are vectors of 64-bit lanes; loads are masked, so lanes past the
// last ray read nothing and hold zero, and no operation on any lane raises
// a floating-point exception.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "raster/ray/RayEndsLanes.h"

namespace shadix::avx2 {
namespace {

struct EndLanes {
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
  [[gnu::always_inline]] static M Lt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  [[gnu::always_inline]] static M Gt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
  [[gnu::always_inline]] static M Eq(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  [[gnu::always_inline]] static M Ne(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_NEQ_OQ); }
  [[gnu::always_inline]] static M And(M a, M b) { return _mm256_and_pd(a, b); }
  [[gnu::always_inline]] static M Or(M a, M b) { return _mm256_or_pd(a, b); }
  [[gnu::always_inline]] static M AndNot(M a, M b) { return _mm256_andnot_pd(b, a); }
  [[gnu::always_inline]] static unsigned Bits(M m) { return unsigned(_mm256_movemask_pd(m)); }
  [[gnu::always_inline]] static V Select(M m, V a, V b) { return _mm256_blendv_pd(b, a, m); }
  // X in the low half of each point, Y in the high half: the two rows of
  // four numbers interleaved, stored under the lanes' 64-bit mask.
  [[gnu::always_inline]] static void Store(M m, V X, V Y, TPoint* out) {
    static_assert(sizeof(TPoint) == 8 && offsetof(TPoint, X) == 0, "a point is X, then Y, 32 bits each");
    const __m128i x = _mm256_cvttpd_epi32(X), y = _mm256_cvttpd_epi32(Y);
    const __m256i points =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(x, y)), _mm_unpackhi_epi32(x, y), 1);
    _mm256_maskstore_epi64(reinterpret_cast<long long*>(out), _mm256_castpd_si256(m), points);
  }
};

}  // namespace

void RayEnds(const RayEndsArgs& a, TPoint* ends) { rayends::RayEnds<EndLanes>(a, ends); }

}  // namespace shadix::avx2
