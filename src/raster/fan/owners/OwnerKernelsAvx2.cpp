// The owner kernels in AVX2 lanes, four at a time.  Compiled with -mavx2
// -mfma and called only on processors that have both.  AVX2 has no mask
// registers and no byte-masked store: loads are masked by vectors (lanes
// past the end read nothing), pixels go out twelve bytes at a time, with
// the bytes of the pixels a group leaves alone read back and blended in,
// and the run ends are packed by a table of permutes.
#include <immintrin.h>

#include <cstddef>
#include <cstring>

#include "raster/fan/owners/OwnerKernels.h"
#include "raster/fan/owners/RunEndsLanes.h"

namespace shadix::avx2 {
namespace {

static_assert(sizeof(PixelOwner) == 8 && offsetof(PixelOwner, ray) == 0, "an owner's ray is its low half");

// Four owners' rays (low 128 bits) and steps or keys (high 128 bits).
[[gnu::always_inline]] inline __m256i RaysAndKeys(const PixelOwner* o) {
  return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(o)),
                                     _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
}

// The low three bytes of each of four numbers, twelve in a row (the last
// four bytes zero).
[[gnu::always_inline]] inline __m128i Twelve(__m128i v) {
  return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
}

// The four pixels at out from bytes, twelve of them; a pixel whose lane of
// owned is clear keeps the bytes it has.
[[gnu::always_inline]] inline void PutFour(uint8_t* out, __m128i bytes, __m128i owned, int ownedBits) {
  if (ownedBits != 0xF) {
    uint32_t tail;
    std::memcpy(&tail, out + 8, sizeof tail);
    const __m128i old = _mm_insert_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)), int32_t(tail), 2);
    bytes = _mm_blendv_epi8(old, bytes, Twelve(owned));
  }
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
  const uint32_t last = uint32_t(_mm_extract_epi32(bytes, 2));
  std::memcpy(out + 8, &last, sizeof last);
}

// The permutes that pack the RunEnds of the lanes a mask names to the
// front: entry m lists the two 32-bit halves of each lane of m in order.
struct PackTable {
  alignas(32) int32_t of[16][8];
};
constexpr PackTable MakePackTable() {
  PackTable t{};
  for (int m = 0; m < 16; ++m) {
    int k = 0;
    for (int lane = 0; lane < 4; ++lane)
      if (m >> lane & 1) {
        t.of[m][k++] = 2 * lane;
        t.of[m][k++] = 2 * lane + 1;
      }
  }
  return t;
}
constexpr PackTable kPack = MakePackTable();

// The lanes of the run ends (RunEndsLanes.h): four, masks as vectors of
// 32-bit lanes (all ones where set).
struct RunLanes {
  using D = __m256d;
  using I = __m128i;
  using M = __m128i;
  static constexpr int N = 4;
  [[gnu::always_inline]] static M Span(int from, int to) {
    const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
    return _mm_andnot_si128(_mm_cmpgt_epi32(_mm_set1_epi32(from), lane), _mm_cmpgt_epi32(_mm_set1_epi32(to), lane));
  }
  [[gnu::always_inline]] static M All() { return _mm_set1_epi32(-1); }
  [[gnu::always_inline]] static D Load(const double* p) { return _mm256_loadu_pd(p); }
  [[gnu::always_inline]] static I Load(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  [[gnu::always_inline]] static I TruncAll(D x) { return _mm256_cvttpd_epi32(x); }
  [[gnu::always_inline]] static D SetD(double x) { return _mm256_set1_pd(x); }
  [[gnu::always_inline]] static I SetI(int32_t n) { return _mm_set1_epi32(n); }
  [[gnu::always_inline]] static D LoadD(M m, const double* p) { return _mm256_maskload_pd(p, _mm256_cvtepi32_epi64(m)); }
  [[gnu::always_inline]] static I LoadI(M m, const int32_t* p) { return _mm_maskload_epi32(p, m); }
  [[gnu::always_inline]] static D Mul(D a, D b) { return _mm256_mul_pd(a, b); }
  [[gnu::always_inline]] static D Add(D a, D b) { return _mm256_add_pd(a, b); }
  [[gnu::always_inline]] static D Sub(D a, D b) { return _mm256_sub_pd(a, b); }
  // The lanes outside m were loaded as zero: small, and exact to convert.
  [[gnu::always_inline]] static I Trunc(M m, D x) { return _mm_and_si128(m, _mm256_cvttpd_epi32(x)); }
  [[gnu::always_inline]] static M Eq(I a, I b) { return _mm_cmpeq_epi32(a, b); }
  [[gnu::always_inline]] static M Gt(I a, I b) { return _mm_cmpgt_epi32(a, b); }
  [[gnu::always_inline]] static M And(M a, M b) { return _mm_and_si128(a, b); }
  [[gnu::always_inline]] static M AndNot(M a, M b) { return _mm_andnot_si128(b, a); }
  [[gnu::always_inline]] static M Or(M a, M b) { return _mm_or_si128(a, b); }
  [[gnu::always_inline]] static bool Same(M a, M b) {
    return _mm_movemask_ps(_mm_castsi128_ps(a)) == _mm_movemask_ps(_mm_castsi128_ps(b));
  }
  // Lane k of the truncations, then lane k of the rays: a RunEnd; the
  // lanes of m packed to the front by the table, 32 bytes stored.
  [[gnu::always_inline]] static int64_t Compress(M m, I t, I ray, RunEnd* out) {
    const int bits = _mm_movemask_ps(_mm_castsi128_ps(m));
    const __m256i pairs =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(t, ray)), _mm_unpackhi_epi32(t, ray), 1);
    const __m256i order = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPack.of[bits]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permutevar8x32_epi32(pairs, order));
    return __builtin_popcount(unsigned(bits));
  }
};

}  // namespace

int64_t RunEnds(const RunEndsArgs& a, RunEnd* out) { return runends::RunEnds<RunLanes>(a, out); }

void CarriedRow(const PixelOwner* o, int64_t w, uint8_t* px) {
  int64_t x = 0;
  for (; x + 4 <= w; x += 4) {
    const __m256i v = RaysAndKeys(o + x);
    const __m128i owned = _mm_cmpgt_epi32(_mm256_castsi256_si128(v), _mm_set1_epi32(-1));
    const int bits = _mm_movemask_ps(_mm_castsi128_ps(owned));
    if (bits != 0) PutFour(px + 3 * x, Twelve(_mm256_extracti128_si256(v, 1)), owned, bits);
  }
  for (; x < w; ++x)
    if (o[x].ray >= 0) std::memcpy(px + 3 * x, &o[x].step, 3);
}

bool OneColourRow(const PixelOwner* o, int64_t w, uint8_t* px, const uint32_t* key, uint32_t colour) {
  const __m128i colourKeys = _mm_set1_epi32(int32_t(colour));
  const __m128i pixels = Twelve(colourKeys);
  int64_t x = 0;
  for (; x + 4 <= w; x += 4) {
    const __m128i rays = _mm256_castsi256_si128(RaysAndKeys(o + x));
    const __m128i owned = _mm_cmpgt_epi32(rays, _mm_set1_epi32(-1));
    const int bits = _mm_movemask_ps(_mm_castsi128_ps(owned));
    if (bits == 0) continue;
    if (key) {
      // The keys of the owned lanes only: an unowned lane's ray is -1.
      const __m128i keys = _mm_mask_i32gather_epi32(_mm_setzero_si128(), reinterpret_cast<const int*>(key), rays,
                                                    owned, 4);
      if (_mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(_mm_cmpeq_epi32(keys, colourKeys), owned))) != 0)
        return false;
    }
    PutFour(px + 3 * x, pixels, owned, bits);
  }
  for (; x < w; ++x) {
    if (o[x].ray < 0) continue;
    if (key && key[o[x].ray] != colour) return false;
    std::memcpy(px + 3 * x, &colour, 3);
  }
  return true;
}

// A stretch is mostly a few pixels: one store of four owners each.  A
// store may run past its stretch into the pixels of the stretches after
// it, which write over them in turn (they start where it ends and run to
// the row's end, start[count]); only near that end is the store masked,
// so that nothing past the row is written.
void StretchRow(const uint64_t* owner, const int32_t* start, int64_t count, PixelOwner* out) {
  const int64_t width = start[count];
  const __m256i lane = _mm256_setr_epi64x(0, 1, 2, 3);
  for (int64_t j = 0; j < count; ++j) {
    const __m256i v = _mm256_set1_epi64x(int64_t(owner[j]));
    const int64_t end = start[j + 1];
    for (int64_t d = start[j]; d < end; d += 4) {
      __m256i* const at = reinterpret_cast<__m256i*>(out + d);
      if (d + 4 <= width)
        _mm256_storeu_si256(at, v);
      else
        _mm256_maskstore_epi64(reinterpret_cast<long long*>(out + d),
                               _mm256_cmpgt_epi64(_mm256_set1_epi64x(width - d), lane), v);
    }
  }
}

}  // namespace shadix::avx2
