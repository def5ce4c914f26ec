// Where rays end, four at a time in AVX2 lanes (RayEndsLanes.h).
// Compiled with -mavx2 -mfma and called only on processors that have both.
// Masks are vectors of 64-bit lanes; loads are masked, so lanes past the
// last ray read nothing and hold zero, and no operation on any lane raises
// a floating-point exception.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "raster/ray/DoubleLanesAvx2.h"
#include "raster/ray/RayEndsLanes.h"

namespace shadix::avx2 {
namespace {

struct EndLanes : DoubleLanes {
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
