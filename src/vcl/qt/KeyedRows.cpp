#include "vcl/qt/KeyedRows.h"

#include <cstring>

#include "base/CpuFeatures.h"

#if SHADIX_X86_64
#include <immintrin.h>
#endif

namespace shadix {

// One row of a one-to-one copy: count bitmap pixels (bytes blue, green,
// red) to surface pixels, those of exactly the key colour (0x00RRGGBB, as
// the bytes read little-endian) in the brush colour.  Every pixel but the
// last is read as four bytes, which stay inside the row; the last one byte
// by byte, so nothing past the bitmap's end is read.
void CopyKeyedRowPlain(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush) {
  int64_t x = 0;
  for (; x + 1 < count; ++x) {
    uint32_t v;
    std::memcpy(&v, src + 3 * x, sizeof v);
    v &= 0xFFFFFFu;
    dst[x] = v == key ? brush : (0xFF000000u | v);
  }
  for (; x < count; ++x) {
    const uint8_t* p = src + 3 * x;
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    dst[x] = v == key ? brush : (0xFF000000u | v);
  }
}

#if SHADIX_X86_64
// The same four pixels at a time, in the SSE2 every x86-64 processor has.
// One 16-byte load at pixel x holds pixels x .. x + 3 at bytes 0, 3, 6 and
// 9; its bytes 0-7 and 6-13 side by side as two 64-bit lanes hold pixels
// x, x + 1 and x + 2, x + 3 at bits 0 and 24 of each lane, and a shift by 8
// and two masks put every pixel in a 32-bit lane of its own.  The load
// reads 16 bytes, so it is used only while they stay inside the row; the
// rest goes the plain way.
void CopyKeyedRowSse2(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush) {
  const __m128i first = _mm_set1_epi64x(0x0000000000FFFFFFll), second = _mm_set1_epi64x(0x00FFFFFF00000000ll);
  const __m128i keys = _mm_set1_epi32(int(key)), brushes = _mm_set1_epi32(int(brush));
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  int64_t x = 0;
  for (; x + 6 <= count; x += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
    const __m128i pairs = _mm_unpacklo_epi64(bytes, _mm_srli_si128(bytes, 6));
    const __m128i px = _mm_or_si128(_mm_and_si128(pairs, first), _mm_and_si128(_mm_slli_epi64(pairs, 8), second));
    const __m128i keyed = _mm_cmpeq_epi32(px, keys);
    const __m128i out = _mm_or_si128(_mm_and_si128(keyed, brushes), _mm_andnot_si128(keyed, _mm_or_si128(px, opaque)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
  }
  CopyKeyedRowPlain(dst + x, src + 3 * x, count - x, key, brush);
}

void StreamingDone() { _mm_sfence(); }
#else
void CopyKeyedRowSse2(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush) {
  CopyKeyedRowPlain(dst, src, count, key, brush);
}
void StreamingDone() {}
#endif

namespace {

using KeyedRowCopy = void (*)(uint32_t*, const uint8_t*, int64_t, uint32_t, uint32_t, bool);

void Sse2Copy(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush, bool) {
  CopyKeyedRowSse2(dst, src, count, key, brush);
}

// The row copy's dispatch table: AVX2 where the level allows it, else
// SSE2, which every level has (nothing above SSE2 runs unless the level
// allows it).
struct KeyedRowKernels {
  KeyedRowCopy copy;
};
KeyedRowKernels FillKeyedRowKernels(CpuLevel level) {
#if SHADIX_X86_64
  if (level >= CpuLevel::Avx2) return {avx2::CopyKeyedRow};
#else
  (void)level;
#endif
  return {Sse2Copy};
}

}  // namespace

void CopyKeyedRow(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush, bool stream) {
  DispatchTable<KeyedRowKernels, FillKeyedRowKernels>().copy(dst, src, count, key, brush, stream);
}

}  // namespace shadix
