// Where rays stop, eight at a time in AVX-512 lanes (RayStopsLanes.h).
// Compiled with -mavx512f -mavx512vl -mavx512bw -mavx512dq and called only
// on processors that have them.  Loads, divisions and conversions are
// masked to the lanes that need them, so lanes past the last ray read
// nothing, and no lane raises a floating-point exception.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "raster/ray/DoubleLanesAvx512.h"
#include "raster/fan/owners/RayStopsLanes.h"

namespace shadix::avx512 {
namespace {

struct StopLanes : DoubleLanes {
  [[gnu::always_inline]] static V LoadBytes(M m, const uint8_t* p) {
    return _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p)));
  }
  [[gnu::always_inline]] static void LoadPoints(M m, const TPoint* p, V& X, V& Y) {
    static_assert(sizeof(TPoint) == 8 && offsetof(TPoint, X) == 0, "a point is X, then Y, 32 bits each");
    const __m512i points = _mm512_maskz_loadu_epi64(m, p);
    X = _mm512_cvtepi32_pd(_mm512_cvtepi64_epi32(points));
    Y = _mm512_cvtepi32_pd(_mm512_cvtepi64_epi32(_mm512_srli_epi64(points, 32)));
  }
  [[gnu::always_inline]] static V Div(M m, V a, V b) { return _mm512_maskz_div_pd(m, a, b); }
  [[gnu::always_inline]] static V Ceil(V a) {
    return _mm512_roundscale_pd(a, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
  }
  [[gnu::always_inline]] static M Ge(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
  [[gnu::always_inline]] static M Xor(M a, M b) { return M(a ^ b); }
  // A stop is four words: last, clamped (as a whole word: the bool and its
  // padding), row, col.  The words of the eight lanes are interleaved into
  // two rows of four stops each, stored under the batch's words (zeros in
  // the lanes outside m).
  [[gnu::always_inline]] static void Store(M valid, M m, V last, M clamped, V row, V col, RayEnd* out) {
    static_assert(sizeof(RayEnd) == 16 && offsetof(RayEnd, clamped) == 4 && offsetof(RayEnd, row) == 8 &&
                      offsetof(RayEnd, col) == 12,
                  "a stop is four words: last, clamped, row, col");
    const __m512i lastAndClamped =
        _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_maskz_cvttpd_epi32(m, last)),
                           _mm256_maskz_mov_epi32(M(m & clamped), _mm256_set1_epi32(1)), 1);
    const __m512i rowAndCol = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_maskz_cvttpd_epi32(m, row)),
                                                 _mm512_maskz_cvttpd_epi32(m, col), 1);
    const __m512i lowHalf = _mm512_setr_epi32(0, 8, 16, 24, 1, 9, 17, 25, 2, 10, 18, 26, 3, 11, 19, 27);
    const __m512i highHalf = _mm512_setr_epi32(4, 12, 20, 28, 5, 13, 21, 29, 6, 14, 22, 30, 7, 15, 23, 31);
    // The batch's rays are its first lanes: their words are the first 4n.
    const int words = 4 * (32 - __builtin_clz(unsigned(valid)));
    int32_t* const o = reinterpret_cast<int32_t*>(out);
    _mm512_mask_storeu_epi32(o, __mmask16(words >= 16 ? 0xFFFF : (1u << words) - 1),
                             _mm512_permutex2var_epi32(lastAndClamped, lowHalf, rowAndCol));
    if (words > 16)
      _mm512_mask_storeu_epi32(o + 16, __mmask16((1u << (words - 16)) - 1),
                               _mm512_permutex2var_epi32(lastAndClamped, highHalf, rowAndCol));
  }
};

}  // namespace

uint64_t RayStops(const RayStopsArgs& a, RayEnd* stops) { return raystops::RayStops<StopLanes>(a, stops); }

}  // namespace shadix::avx512
