// The ramp colour chain in AVX2 lanes: four doubles at a time.  Compiled
// with -mavx2 -mfma and called only on processors that have both.
#include <immintrin.h>

#include <cstring>

#include "colour/ColourLanes.h"

namespace shadix::avx2 {
namespace {

using shadix::ColourSpots;

struct Avx2 {
  using V = __m256d;
  using M = __m256d;  // all ones in a lane that holds
  static constexpr int N = 4;

  SHADIX_LANE V Set(double x) { return _mm256_set1_pd(x); }
  SHADIX_LANE V Load(const double* p) { return _mm256_loadu_pd(p); }
  // Positions k, k + 1, ... (whole numbers, exact).
  SHADIX_LANE V Positions(double k) { return _mm256_add_pd(_mm256_set1_pd(k), _mm256_setr_pd(0, 1, 2, 3)); }
  SHADIX_LANE V Add(V a, V b) { return _mm256_add_pd(a, b); }
  SHADIX_LANE V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  SHADIX_LANE V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  // a * b - product exactly: the one place a fused multiply-add is used,
  // written out (the build never contracts on its own).
  SHADIX_LANE V ProductError(V a, V b, V product) { return _mm256_fmsub_pd(a, b, product); }
  SHADIX_LANE V Abs(V a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  // Rounded to single (to nearest, as the program runs) and back.
  SHADIX_LANE V Single(V a) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(a)); }
  // lo rounded to single (and back), and the lanes where hi rounds to the
  // same single, bit for bit.
  SHADIX_LANE V SingleOfBoth(V lo, V hi, M& same) {
    const __m128 a = _mm256_cvtpd_ps(lo), b = _mm256_cvtpd_ps(hi);
    same = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b))));
    return _mm256_cvtps_pd(a);
  }
  // Quiet comparisons: nothing here may raise an exception.
  SHADIX_LANE M Lt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  SHADIX_LANE M Gt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
  SHADIX_LANE M Eq(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  SHADIX_LANE M True() { return _mm256_castsi256_pd(_mm256_set1_epi64x(-1)); }
  SHADIX_LANE M And(M a, M b) { return _mm256_and_pd(a, b); }
  SHADIX_LANE M Or(M a, M b) { return _mm256_or_pd(a, b); }
  SHADIX_LANE M AndNot(M a, M b) { return _mm256_andnot_pd(b, a); }  // a and not b
  SHADIX_LANE V Select(M m, V a, V b) { return _mm256_blendv_pd(b, a, m); }
  SHADIX_LANE unsigned Bits(M m) { return unsigned(_mm256_movemask_pd(m)); }
  // fraction * 255 (exact), truncated toward zero.
  SHADIX_LANE void Times255(V f, int32_t* out) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_cvttpd_epi32(_mm256_mul_pd(f, _mm256_set1_pd(255))));
  }
  // The pixels of the lanes named in lanes, lane j at out + 3j as blue,
  // green, red: each lane's channels (fraction * 255, exact, truncated)
  // packed into one 32-bit number, blue | green << 8 | red << 16 (low
  // bytes only), whose first three bytes are gathered into 12 in a row.
  // All four lanes take stores of exactly 12 bytes; others three bytes a
  // lane.
  SHADIX_LANE void Pixels(V fr, V fg, V fb, unsigned lanes, uint8_t* out) {
    if (lanes == 0) return;
    const V k255 = _mm256_set1_pd(255);
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i red = _mm256_cvttpd_epi32(_mm256_mul_pd(fr, k255));
    const __m128i green = _mm_and_si128(_mm256_cvttpd_epi32(_mm256_mul_pd(fg, k255)), byte);
    const __m128i blue = _mm_and_si128(_mm256_cvttpd_epi32(_mm256_mul_pd(fb, k255)), byte);
    const __m128i packed = _mm_or_si128(_mm_or_si128(blue, _mm_slli_epi32(green, 8)), _mm_slli_epi32(red, 16));
    if (lanes == 0xF) {
      const __m128i bytes =
          _mm_shuffle_epi8(packed, _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
      const uint32_t last = uint32_t(_mm_extract_epi32(bytes, 2));
      std::memcpy(out + 8, &last, sizeof last);
      return;
    }
    alignas(16) uint32_t pixel[N];
    _mm_store_si128(reinterpret_cast<__m128i*>(pixel), packed);
    for (; lanes != 0; lanes &= lanes - 1) {
      const int lane = __builtin_ctz(lanes);
      out[3 * lane] = uint8_t(pixel[lane]);
      out[3 * lane + 1] = uint8_t(pixel[lane] >> 8);
      out[3 * lane + 2] = uint8_t(pixel[lane] >> 16);
    }
  }
  // Spots i .. i + n - 1 (n <= 4): their pairs of ramp number and position
  // loaded under a mask (nothing is read past the last spot) and sorted
  // into ramps and positions; the steps are gathered for the lanes with a
  // ramp (the live lanes), zero elsewhere.
  SHADIX_LANE unsigned Gather(const ColourSpots& spots, int64_t i, int n, V& k, V (&step)[3]) {
    const __m256i slot = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i pairs = _mm256_maskload_epi32(spots.spots + 2 * i, _mm256_cmpgt_epi32(_mm256_set1_epi32(2 * n), slot));
    const __m256i split = _mm256_permutevar8x32_epi32(pairs, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    const __m128i ramp = _mm256_castsi256_si128(split), position = _mm256_extracti128_si256(split, 1);
    const __m128i live = _mm_and_si128(_mm_cmpgt_epi32(ramp, _mm_set1_epi32(-1)),
                                       _mm_cmpgt_epi32(_mm_set1_epi32(n), _mm_setr_epi32(0, 1, 2, 3)));
    const __m128i index = _mm_mullo_epi32(ramp, _mm_set1_epi32(3));
    k = _mm256_cvtepi32_pd(_mm_and_si128(position, live));
    for (int c = 0; c < 3; ++c)
      step[c] = _mm256_cvtps_pd(_mm_mask_i32gather_ps(_mm_setzero_ps(), spots.steps + c, index, _mm_castsi128_ps(live), 4));
    return unsigned(_mm_movemask_ps(_mm_castsi128_ps(live)));
  }
};

}  // namespace

int64_t RampPixels(const ColourRamp& ramp) { return colourlanes::Run<colourlanes::Pair<Avx2>>(ramp); }
int64_t SpotPixels(const ColourSpots& spots) { return colourlanes::RunSpots<colourlanes::Pair<Avx2>>(spots); }

}  // namespace shadix::avx2
