// Where rays stop, four at a time in AVX2 lanes (RayStopsLanes.h).
// Compiled with -mavx2 -mfma and called only on processors that have both.
// Masks are vectors of 64-bit lanes.  Lanes past the last ray read nothing
// and hold zero; a division takes 1 as its divisor in the lanes it is not
// for, and only the settled lanes' stops are converted to integers (every
// other lane is zero by then), so no lane raises a floating-point
// exception.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "raster/ray/DoubleLanesAvx2.h"
#include "raster/fan/owners/RayStopsLanes.h"

namespace shadix::avx2 {
namespace {

struct StopLanes : DoubleLanes {
  // No masked load of bytes: the lanes' bytes one by one, unless all four
  // are there.
  [[gnu::always_inline]] static V LoadBytes(M m, const uint8_t* p) {
    const unsigned lanes = Bits(m);
    uint32_t w = 0;
    if (lanes == 0xF)
      std::memcpy(&w, p, 4);
    else
      for (int k = 0; lanes >> k & 1; ++k) w |= uint32_t(p[k]) << (8 * k);
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(w))));
  }
  // The X of each point from its low half, the Y from its high half.
  [[gnu::always_inline]] static void LoadPoints(M m, const TPoint* p, V& X, V& Y) {
    static_assert(sizeof(TPoint) == 8 && offsetof(TPoint, X) == 0, "a point is X, then Y, 32 bits each");
    const __m256i points = _mm256_maskload_epi64(reinterpret_cast<const long long*>(p), _mm256_castpd_si256(m));
    const __m256i split = _mm256_permutevar8x32_epi32(points, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    X = _mm256_cvtepi32_pd(_mm256_castsi256_si128(split));
    Y = _mm256_cvtepi32_pd(_mm256_extracti128_si256(split, 1));
  }
  [[gnu::always_inline]] static V Div(M m, V a, V b) { return _mm256_div_pd(a, Select(m, b, Set(1.0))); }
  [[gnu::always_inline]] static V Ceil(V a) { return _mm256_round_pd(a, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC); }
  [[gnu::always_inline]] static M Ge(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
  [[gnu::always_inline]] static M Xor(M a, M b) { return _mm256_xor_pd(a, b); }
  // A stop is four words: last, clamped (as a whole word: the bool and its
  // padding), row, col.  The four rows of four words (zeros in the lanes
  // outside m, so that no conversion meets a number past 32 bits) are
  // transposed into four stops, stored two words at a time under the
  // batch's 64-bit mask.
  [[gnu::always_inline]] static void Store(M valid, M m, V last, M clamped, V row, V col, RayEnd* out) {
    static_assert(sizeof(RayEnd) == 16 && offsetof(RayEnd, clamped) == 4 && offsetof(RayEnd, row) == 8 &&
                      offsetof(RayEnd, col) == 12,
                  "a stop is four words: last, clamped, row, col");
    const __m128i l = _mm256_cvttpd_epi32(_mm256_and_pd(m, last));
    const __m128i c = _mm256_cvttpd_epi32(_mm256_and_pd(_mm256_and_pd(m, clamped), Set(1.0)));
    const __m128i r = _mm256_cvttpd_epi32(_mm256_and_pd(m, row));
    const __m128i k = _mm256_cvttpd_epi32(_mm256_and_pd(m, col));
    const __m128i lc01 = _mm_unpacklo_epi32(l, c), lc23 = _mm_unpackhi_epi32(l, c);
    const __m128i rk01 = _mm_unpacklo_epi32(r, k), rk23 = _mm_unpackhi_epi32(r, k);
    const __m256i stops01 = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(lc01, rk01)),
                                                    _mm_unpackhi_epi64(lc01, rk01), 1);
    const __m256i stops23 = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(lc23, rk23)),
                                                    _mm_unpackhi_epi64(lc23, rk23), 1);
    const __m256i lanes = _mm256_castpd_si256(valid);
    long long* const o = reinterpret_cast<long long*>(out);
    _mm256_maskstore_epi64(o, _mm256_permute4x64_epi64(lanes, 0x50), stops01);
    _mm256_maskstore_epi64(o + 4, _mm256_permute4x64_epi64(lanes, 0xFA), stops23);
  }
};

}  // namespace

uint64_t RayStops(const RayStopsArgs& a, RayEnd* stops) { return raystops::RayStops<StopLanes>(a, stops); }

}  // namespace shadix::avx2
