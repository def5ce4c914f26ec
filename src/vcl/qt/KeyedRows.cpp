#include "vcl/qt/KeyedRows.h"

#include <cstring>

#include "base/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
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

#if defined(__x86_64__) || defined(__i386__)
// The same four pixels at a time: one 16-byte load spreads four 3-byte
// pixels into four 32-bit lanes.  A load at pixel x reads 16 bytes, so it
// is used only while they stay inside the row; the rest goes the plain way.
__attribute__((target("ssse3"))) void CopyKeyedRowSsse3(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key,
                                                        uint32_t brush) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i keys = _mm_set1_epi32(int(key)), brushes = _mm_set1_epi32(int(brush));
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  int64_t x = 0;
  for (; x + 6 <= count; x += 4) {
    const __m128i px = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x)), spread);
    const __m128i keyed = _mm_cmpeq_epi32(px, keys);
    const __m128i out = _mm_or_si128(_mm_and_si128(keyed, brushes), _mm_andnot_si128(keyed, _mm_or_si128(px, opaque)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
  }
  CopyKeyedRowPlain(dst + x, src + 3 * x, count - x, key, brush);
}

void StreamingDone() { _mm_sfence(); }
#else
void CopyKeyedRowSsse3(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush) {
  CopyKeyedRowPlain(dst, src, count, key, brush);
}
void StreamingDone() {}
#endif

namespace {

using KeyedRowCopy = void (*)(uint32_t*, const uint8_t*, int64_t, uint32_t, uint32_t, bool);

void PlainCopy(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush, bool) {
  CopyKeyedRowPlain(dst, src, count, key, brush);
}
void Ssse3Copy(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush, bool) {
  CopyKeyedRowSsse3(dst, src, count, key, brush);
}

// The row copy's dispatch table: AVX2 where the level allows it, else the
// SSSE3 shuffle where the processor has it.
struct KeyedRowKernels {
  KeyedRowCopy copy;
};
KeyedRowKernels FillKeyedRowKernels(CpuLevel level) {
#if defined(SHADIX_X86_KERNELS)
  if (level >= CpuLevel::Avx2) return {avx2::CopyKeyedRow};
#else
  (void)level;
#endif
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("ssse3")) return {Ssse3Copy};
#endif
  return {PlainCopy};
}

}  // namespace

void CopyKeyedRow(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush, bool stream) {
  DispatchTable<KeyedRowKernels, FillKeyedRowKernels>().copy(dst, src, count, key, brush, stream);
}

}  // namespace shadix
