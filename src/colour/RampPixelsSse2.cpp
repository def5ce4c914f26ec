// The ramp colour chain in SSE2 lanes: two doubles at a time, paired into
// four.  SSE2 is part of every x86-64 processor, so this is the path of
// processors without AVX; it uses nothing later (no blend, no fused
// multiply-add, no byte shuffle), and needs no flags of its own.
#include <emmintrin.h>

#include <cmath>
#include <cstring>

#include "colour/ColourLanes.h"

namespace shadix::sse2 {
namespace {

using shadix::ColourSpots;

struct Sse2 {
  using V = __m128d;
  using M = __m128d;  // all ones in a lane that holds
  static constexpr int N = 2;

  SHADIX_LANE V Set(double x) { return _mm_set1_pd(x); }
  SHADIX_LANE V Load(const double* p) { return _mm_loadu_pd(p); }
  // Positions k, k + 1 (whole numbers, exact).
  SHADIX_LANE V Positions(double k) { return _mm_add_pd(_mm_set1_pd(k), _mm_setr_pd(0, 1)); }
  SHADIX_LANE V Add(V a, V b) { return _mm_add_pd(a, b); }
  SHADIX_LANE V Sub(V a, V b) { return _mm_sub_pd(a, b); }
  SHADIX_LANE V Mul(V a, V b) { return _mm_mul_pd(a, b); }
  // a * b - product exactly, without a fused multiply-add: Dekker's
  // product of halves split by Veltkamp, as the one-double chain works it
  // (no value here is large enough to overflow the split or small enough
  // for the halves to underflow).
  SHADIX_LANE V ProductError(V a, V b, V product) {
    const V splitter = _mm_set1_pd(134217729.0);  // 2^27 + 1
    const V ca = _mm_mul_pd(splitter, a), cb = _mm_mul_pd(splitter, b);
    const V ah = _mm_sub_pd(ca, _mm_sub_pd(ca, a)), bh = _mm_sub_pd(cb, _mm_sub_pd(cb, b));
    const V al = _mm_sub_pd(a, ah), bl = _mm_sub_pd(b, bh);
    const V high = _mm_sub_pd(_mm_mul_pd(ah, bh), product);
    return _mm_add_pd(_mm_add_pd(_mm_add_pd(high, _mm_mul_pd(ah, bl)), _mm_mul_pd(al, bh)), _mm_mul_pd(al, bl));
  }
  SHADIX_LANE V Abs(V a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  // Rounded to single (to nearest, as the program runs) and back.
  SHADIX_LANE V Single(V a) { return _mm_cvtps_pd(_mm_cvtpd_ps(a)); }
  // lo rounded to single (and back), and the lanes where hi rounds to the
  // same single, bit for bit: each 32-bit verdict doubled into its lane.
  SHADIX_LANE V SingleOfBoth(V lo, V hi, M& same) {
    const __m128 a = _mm_cvtpd_ps(lo), b = _mm_cvtpd_ps(hi);
    const __m128i equal = _mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b));
    same = _mm_castsi128_pd(_mm_unpacklo_epi32(equal, equal));
    return _mm_cvtps_pd(a);
  }
  // SSE2's ordering predicates signal on a NaN, so no lane may hold one:
  // a ramp's values are checked finite before it comes here, and Gather
  // keeps a spot's own step out of the lanes where it is not finite.
  SHADIX_LANE M Lt(V a, V b) { return _mm_cmplt_pd(a, b); }
  SHADIX_LANE M Gt(V a, V b) { return _mm_cmpgt_pd(a, b); }
  SHADIX_LANE M Eq(V a, V b) { return _mm_cmpeq_pd(a, b); }  // quiet
  SHADIX_LANE M True() { return _mm_castsi128_pd(_mm_set1_epi32(-1)); }
  SHADIX_LANE M And(M a, M b) { return _mm_and_pd(a, b); }
  SHADIX_LANE M Or(M a, M b) { return _mm_or_pd(a, b); }
  SHADIX_LANE M AndNot(M a, M b) { return _mm_andnot_pd(b, a); }  // a and not b
  SHADIX_LANE V Select(M m, V a, V b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
  SHADIX_LANE unsigned Bits(M m) { return unsigned(_mm_movemask_pd(m)); }
  // fraction * 255 (exact), truncated toward zero.
  SHADIX_LANE void Times255(V f, int32_t* out) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_cvttpd_epi32(_mm_mul_pd(f, _mm_set1_pd(255))));
  }
  // The pixels of the lanes named in lanes, lane j at out + 3j as blue,
  // green, red: each lane's channels (fraction * 255, exact, truncated)
  // packed into one 32-bit number, blue | green << 8 | red << 16 (low
  // bytes only).  Both lanes: the first pixel's four bytes, its fourth
  // overwritten by the second pixel's three.
  SHADIX_LANE void Pixels(V fr, V fg, V fb, unsigned lanes, uint8_t* out) {
    if (lanes == 0) return;
    const V k255 = _mm_set1_pd(255);
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i red = _mm_cvttpd_epi32(_mm_mul_pd(fr, k255));
    const __m128i green = _mm_and_si128(_mm_cvttpd_epi32(_mm_mul_pd(fg, k255)), byte);
    const __m128i blue = _mm_and_si128(_mm_cvttpd_epi32(_mm_mul_pd(fb, k255)), byte);
    const __m128i packed = _mm_or_si128(_mm_or_si128(blue, _mm_slli_epi32(green, 8)), _mm_slli_epi32(red, 16));
    const uint32_t first = uint32_t(_mm_cvtsi128_si32(packed)),
                   second = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4)));
    if (lanes == 3) {
      std::memcpy(out, &first, 4);
      std::memcpy(out + 3, &second, 3);
      return;
    }
    const uint32_t pixel = lanes == 1 ? first : second;
    std::memcpy(out + (lanes == 1 ? 0 : 3), &pixel, 3);
  }
  // Spots i .. i + n - 1 (n <= 2): each lane's position and its ramp's
  // steps, read one by one; zero in a lane past the count or with no ramp,
  // and the lanes with a ramp are live.  A step that is not finite would
  // reach the comparisons as a NaN (k * step), so its lane takes a
  // position out of the chain's range and a zero step instead: the range
  // check then leaves the spot to the extended chain.
  SHADIX_LANE unsigned Gather(const ColourSpots& spots, int64_t i, int n, V& k, V (&step)[3]) {
    double position[N] = {0, 0}, s[3][N] = {};
    unsigned live = 0;
    for (int lane = 0; lane < n; ++lane) {
      const int32_t* spot = spots.spots + 2 * (i + lane);
      if (spot[0] < 0) continue;
      const float* ramp = spots.steps + 3 * int64_t(spot[0]);
      live |= 1u << lane;
      if (!(std::isfinite(ramp[0]) && std::isfinite(ramp[1]) && std::isfinite(ramp[2]))) {
        position[lane] = 2 * colourlanes::kMaxPosition;
        continue;
      }
      position[lane] = spot[1];
      for (int c = 0; c < 3; ++c) s[c][lane] = ramp[c];
    }
    k = _mm_loadu_pd(position);
    for (int c = 0; c < 3; ++c) step[c] = _mm_loadu_pd(s[c]);
    return live;
  }
};

}  // namespace

int64_t RampPixels(const ColourRamp& ramp) { return colourlanes::Run<colourlanes::Pair<Sse2>>(ramp); }
int64_t SpotPixels(const ColourSpots& spots) { return colourlanes::RunSpots<colourlanes::Pair<Sse2>>(spots); }

}  // namespace shadix::sse2
