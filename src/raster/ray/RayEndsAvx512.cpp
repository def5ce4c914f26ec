// Where rays end, eight at a time in AVX-512 lanes (RayEndsLanes.h).
// Compiled with -mavx512f -mavx512vl -mavx512bw -mavx512dq and called only
// on processors that have them.  Loads and the final conversions are masked
// to the lanes that hold rays, so lanes past the last ray read nothing, and
// no operation on any lane raises a floating-point exception.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "raster/ray/DoubleLanesAvx512.h"
#include "raster/ray/RayEndsLanes.h"

namespace shadix::avx512 {
namespace {

struct EndLanes : DoubleLanes {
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
