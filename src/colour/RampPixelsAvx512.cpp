// The ramp colour chain in AVX-512 lanes: eight doubles at a time.
// Compiled with -mavx512f -mavx512vl -mavx512bw -mavx512dq and called only
// on processors that have all four (and AVX2): BW for the byte-masked
// store of pixels, DQ for the 8-bit mask operations, which otherwise go
// through general registers.
#include <immintrin.h>

#include "colour/ColourLanes.h"
#include "base/PixelBytes.h"

namespace shadix::avx512 {
namespace {

using shadix::ColourSpots;
using shadix::kPixelBytes;

struct Avx512 {
  using V = __m512d;
  using M = __mmask8;
  static constexpr int N = 8;

  SHADIX_LANE V Set(double x) { return _mm512_set1_pd(x); }
  SHADIX_LANE V Load(const double* p) { return _mm512_loadu_pd(p); }
  // Positions k, k + 1, ... (whole numbers, exact).
  SHADIX_LANE V Positions(double k) { return _mm512_add_pd(_mm512_set1_pd(k), _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7)); }
  SHADIX_LANE V Add(V a, V b) { return _mm512_add_pd(a, b); }
  SHADIX_LANE V Sub(V a, V b) { return _mm512_sub_pd(a, b); }
  SHADIX_LANE V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
  // a * b - product exactly: the one place a fused multiply-add is used,
  // written out (the build never contracts on its own).
  SHADIX_LANE V ProductError(V a, V b, V product) { return _mm512_fmsub_pd(a, b, product); }
  SHADIX_LANE V Abs(V a) { return _mm512_abs_pd(a); }
  // Rounded to single (to nearest, as the program runs) and back.
  SHADIX_LANE V Single(V a) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(a)); }
  // lo rounded to single (and back), and the lanes where hi rounds to the
  // same single, bit for bit.
  SHADIX_LANE V SingleOfBoth(V lo, V hi, M& same) {
    const __m256 a = _mm512_cvtpd_ps(lo), b = _mm512_cvtpd_ps(hi);
    same = _mm256_cmpeq_epi32_mask(_mm256_castps_si256(a), _mm256_castps_si256(b));
    return _mm512_cvtps_pd(a);
  }
  // Quiet comparisons: nothing here may raise an exception.
  SHADIX_LANE M Lt(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  SHADIX_LANE M Gt(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
  SHADIX_LANE M Eq(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
  SHADIX_LANE M True() { return M(0xFF); }
  SHADIX_LANE M And(M a, M b) { return M(a & b); }
  SHADIX_LANE M Or(M a, M b) { return M(a | b); }
  SHADIX_LANE M AndNot(M a, M b) { return M(a & ~b); }
  SHADIX_LANE V Select(M m, V a, V b) { return _mm512_mask_blend_pd(m, b, a); }
  SHADIX_LANE unsigned Bits(M m) { return m; }
  // fraction * 255 (exact), truncated toward zero.
  SHADIX_LANE void Times255(V f, int32_t* out) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_cvttpd_epi32(_mm512_mul_pd(f, _mm512_set1_pd(255))));
  }
  // The pixels of the lanes named in lanes, lane j at out + 3j as blue,
  // green, red: each lane's channels (fraction * 255, exact, truncated)
  // packed into one 32-bit number, blue | green << 8 | red << 16 (low
  // bytes only), whose first three bytes are gathered into 24 in a row.
  // All eight lanes take one store of exactly 24 bytes; others a store of
  // their bytes only.
  SHADIX_LANE void Pixels(V fr, V fg, V fb, unsigned lanes, uint8_t* out) {
    if (lanes == 0) return;
    const V k255 = _mm512_set1_pd(255);
    const __m256i red = _mm512_cvttpd_epi32(_mm512_mul_pd(fr, k255));
    const __m256i green = _mm512_cvttpd_epi32(_mm512_mul_pd(fg, k255));
    const __m256i blue = _mm512_cvttpd_epi32(_mm512_mul_pd(fb, k255));
    // Bitwise select (0xCA: a ? b : c) by the constant masks.
    const __m256i low =
        _mm256_ternarylogic_epi32(_mm256_set1_epi32(0xFF), blue, _mm256_slli_epi32(green, 8), 0xCA);
    const __m256i packed =
        _mm256_ternarylogic_epi32(_mm256_set1_epi32(0xFFFF), low, _mm256_slli_epi32(red, 16), 0xCA);
    // Twelve bytes from each 128-bit half, then the two twelves side by side.
    const __m256i twelves = _mm256_shuffle_epi8(
        packed, _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9, 10,
                                 12, 13, 14, -1, -1, -1, -1));
    const __m256i bytes = _mm256_permutevar8x32_epi32(twelves, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
    if (lanes == 0xFF)
      _mm256_mask_storeu_epi32(out, __mmask8(0x3F), bytes);
    else
      _mm256_mask_storeu_epi8(out, __mmask32(kPixelBytes.of[lanes]), bytes);
  }
  // Spots i .. i + n - 1 (n <= 8): their ramp numbers and positions come
  // as pairs of 32-bit numbers, split by narrowing the 64-bit pairs; the
  // steps are gathered for the lanes with a ramp (the live lanes), zero
  // elsewhere.  Masked loads read nothing past the last spot.
  SHADIX_LANE unsigned Gather(const ColourSpots& spots, int64_t i, int n, V& k, V (&step)[3]) {
    const __m512i pairs = _mm512_maskz_loadu_epi32(__mmask16((1u << (2 * n)) - 1), spots.spots + 2 * i);
    const __m256i ramp = _mm512_cvtepi64_epi32(pairs), position = _mm512_cvtepi64_epi32(_mm512_srli_epi64(pairs, 32));
    const __mmask8 live = __mmask8(_mm256_cmpge_epi32_mask(ramp, _mm256_setzero_si256()) & ((1u << n) - 1));
    const __m256i index = _mm256_mullo_epi32(ramp, _mm256_set1_epi32(3));
    k = _mm512_cvtepi32_pd(_mm256_maskz_mov_epi32(live, position));
    // Hue and saturation side by side in one 64-bit gather, lightness in
    // a 32-bit one: two gathers for three components.
    const __m512i hueSaturation = _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), live, index, spots.steps, 4);
    step[0] = _mm512_cvtps_pd(_mm256_castsi256_ps(_mm512_cvtepi64_epi32(hueSaturation)));
    step[1] = _mm512_cvtps_pd(_mm256_castsi256_ps(_mm512_cvtepi64_epi32(_mm512_srli_epi64(hueSaturation, 32))));
    step[2] = _mm512_cvtps_pd(_mm256_mmask_i32gather_ps(_mm256_setzero_ps(), live, index, spots.steps + 2, 4));
    return live;
  }
};

}  // namespace

int64_t RampPixels(const ColourRamp& ramp) { return colourlanes::Run<colourlanes::Pair<Avx512>>(ramp); }
int64_t SpotPixels(const ColourSpots& spots) { return colourlanes::RunSpots<colourlanes::Pair<Avx512>>(spots); }

}  // namespace shadix::avx512
