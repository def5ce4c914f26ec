// The owner kernels in AVX-512 lanes, eight at a time.  Compiled with
// -mavx512f -mavx512vl -mavx512bw -mavx512dq and called only on processors
// that have them.  Lanes past the end are masked off in every load,
// conversion and store, so they read and write nothing and raise no
// floating-point exception.
#include <immintrin.h>

#include <cstddef>

#include "raster/fan/owners/OwnerKernels.h"
#include "raster/fan/owners/RunEndsLanes.h"
#include "base/PixelBytes.h"

namespace shadix::avx512 {

// Each 128-bit half packs its four keys' low three bytes into its first
// twelve; the dword permute then joins the halves into 24 bytes.
static __m256i PixelsOf(__m256i keys) {
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                        0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  return _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(keys, pack), join);
}

// The lanes of a group that hold something, left of its items remaining;
// and the rays of a group of pixels' owners.
static __mmask8 Lanes(int64_t left) { return left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1); }
static __m256i RaysOf(const PixelOwner* o, __mmask8 valid) {
  static_assert(sizeof(PixelOwner) == 8 && offsetof(PixelOwner, ray) == 0, "an owner's ray is its low half");
  return _mm512_cvtepi64_epi32(_mm512_maskz_loadu_epi64(valid, o));
}

void CarriedRow(const PixelOwner* o, int64_t w, uint8_t* px) {
  const __m256i zero = _mm256_setzero_si256();
  for (int64_t x = 0; x < w; x += 8) {
    const __mmask8 valid = Lanes(w - x);
    const __m512i owners = _mm512_maskz_loadu_epi64(valid, o + x);
    const __mmask8 owned = _mm256_mask_cmpge_epi32_mask(valid, _mm512_cvtepi64_epi32(owners), zero);
    const __m256i keys = _mm512_cvtepi64_epi32(_mm512_srli_epi64(owners, 32));
    _mm256_mask_storeu_epi8(px + 3 * x, kPixelBytes.of[owned], PixelsOf(keys));
  }
}

bool OneColourRow(const PixelOwner* o, int64_t w, uint8_t* px, const uint32_t* key, uint32_t colour) {
  const __m256i zero = _mm256_setzero_si256(), colourKeys = _mm256_set1_epi32(int32_t(colour));
  const __m256i pixels = PixelsOf(colourKeys);
  for (int64_t x = 0; x < w; x += 8) {
    const __mmask8 valid = Lanes(w - x);
    const __m256i rays = RaysOf(o + x, valid);
    const __mmask8 owned = _mm256_mask_cmpge_epi32_mask(valid, rays, zero);
    if (key) {
      const __m256i keys = _mm256_mmask_i32gather_epi32(zero, owned, rays, key, 4);
      if (_mm256_mask_cmpneq_epi32_mask(owned, keys, colourKeys) != 0) return false;
    }
    _mm256_mask_storeu_epi8(px + 3 * x, kPixelBytes.of[owned], pixels);
  }
  return true;
}

namespace {

// The lanes of the run ends (RunEndsLanes.h): eight, with mask registers.
struct RunLanes {
  using D = __m512d;
  using I = __m256i;
  using M = __mmask8;
  static constexpr int N = 8;
  [[gnu::always_inline]] static M Span(int from, int to) { return M((1u << to) - (1u << from)); }
  [[gnu::always_inline]] static M All() { return M(0xFF); }
  [[gnu::always_inline]] static D Load(const double* p) { return _mm512_loadu_pd(p); }
  [[gnu::always_inline]] static I Load(const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  [[gnu::always_inline]] static I TruncAll(D x) { return _mm512_cvttpd_epi32(x); }
  [[gnu::always_inline]] static D SetD(double x) { return _mm512_set1_pd(x); }
  [[gnu::always_inline]] static I SetI(int32_t n) { return _mm256_set1_epi32(n); }
  [[gnu::always_inline]] static D LoadD(M m, const double* p) { return _mm512_maskz_loadu_pd(m, p); }
  [[gnu::always_inline]] static I LoadI(M m, const int32_t* p) { return _mm256_maskz_loadu_epi32(m, p); }
  [[gnu::always_inline]] static D Mul(D a, D b) { return _mm512_mul_pd(a, b); }
  [[gnu::always_inline]] static D Add(D a, D b) { return _mm512_add_pd(a, b); }
  [[gnu::always_inline]] static D Sub(D a, D b) { return _mm512_sub_pd(a, b); }
  [[gnu::always_inline]] static I Trunc(M m, D x) { return _mm512_maskz_cvttpd_epi32(m, x); }
  [[gnu::always_inline]] static M Eq(I a, I b) { return _mm256_cmpeq_epi32_mask(a, b); }
  [[gnu::always_inline]] static M Gt(I a, I b) { return _mm256_cmpgt_epi32_mask(a, b); }
  [[gnu::always_inline]] static M And(M a, M b) { return M(a & b); }
  [[gnu::always_inline]] static M AndNot(M a, M b) { return M(a & ~b); }
  [[gnu::always_inline]] static M Or(M a, M b) { return M(a | b); }
  [[gnu::always_inline]] static bool Same(M a, M b) { return a == b; }
  // Lane k of the truncations, then lane k of the rays: a RunEnd.
  [[gnu::always_inline]] static int64_t Compress(M m, I t, I ray, RunEnd* out) {
    const __m512i interleave = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const __m512i pairs = _mm512_permutex2var_epi32(_mm512_castsi256_si512(t), interleave, _mm512_castsi256_si512(ray));
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi64(m, pairs));
    return __builtin_popcount(m);
  }
};

}  // namespace

// A stretch is mostly a few pixels: one masked store, its mask taken
// without a branch (which would go each way by turns), and a loop branch
// that the processor learns not to take.
void StretchRow(const uint64_t* owner, const int32_t* start, int64_t count, PixelOwner* out) {
  for (int64_t j = 0; j < count; ++j) {
    const __m512i v = _mm512_set1_epi64(int64_t(owner[j]));
    const int64_t end = start[j + 1];
    int64_t d = start[j];
    do {
      const unsigned left = unsigned(end - d < 8 ? end - d : 8);
      _mm512_mask_storeu_epi64(out + d, __mmask8((1u << left) - 1), v);
      d += 8;
    } while (d < end);
  }
}

int64_t RunEnds(const RunEndsArgs& a, RunEnd* out) { return runends::RunEnds<RunLanes>(a, out); }

}  // namespace shadix::avx512
