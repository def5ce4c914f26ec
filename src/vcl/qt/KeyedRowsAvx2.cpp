// The canvas's row copy eight pixels at a time, in AVX2 lanes.  Compiled
// with -mavx2 and called only through the dispatch table of KeyedRows.cpp.
#include <immintrin.h>

#include <cstdint>

#include "vcl/qt/KeyedRows.h"

namespace shadix::avx2 {
namespace {

// Eight pixels at a time: two 16-byte loads, twelve bytes apart, fill the
// two halves of a 256-bit register with four pixels each, which one
// in-lane shuffle spreads into 32-bit lanes.  The upper load at pixel x reads up to
// byte 3x + 28, so it is used only while that stays inside the row.  A
// frame larger than the caches is written past them (streaming stores, on
// 32-byte boundaries): the old contents need not be read in first.
template <bool Stream>
void CopyRow(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush) {
  int64_t x = 0;
  if (Stream) {
    const int64_t toBoundary = int64_t((32 - (reinterpret_cast<uintptr_t>(dst) & 31)) & 31) / 4;
    const int64_t head = count < toBoundary ? count : toBoundary;
    if (reinterpret_cast<uintptr_t>(dst) % 4 == 0) {
      CopyKeyedRowPlain(dst, src, head, key, brush);
      x = head;
    }
  }
  const __m256i spread =
      _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9,
                       10, 11, -1);
  const __m256i keys = _mm256_set1_epi32(int(key)), brushes = _mm256_set1_epi32(int(brush));
  const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
  const bool aligned = Stream && (reinterpret_cast<uintptr_t>(dst + x) & 31) == 0;
  for (; x + 10 <= count; x += 8) {
    const uint8_t* p = src + 3 * x;
    const __m256i raw = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
    const __m256i px = _mm256_shuffle_epi8(raw, spread);
    const __m256i keyed = _mm256_cmpeq_epi32(px, keys);
    const __m256i out = _mm256_blendv_epi8(_mm256_or_si256(px, opaque), brushes, keyed);
    if (aligned)
      _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x), out);
    else
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), out);
  }
  CopyKeyedRowSse2(dst + x, src + 3 * x, count - x, key, brush);
}

}  // namespace

void CopyKeyedRow(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush, bool stream) {
  if (stream)
    CopyRow<true>(dst, src, count, key, brush);
  else
    CopyRow<false>(dst, src, count, key, brush);
}

}  // namespace shadix::avx2
