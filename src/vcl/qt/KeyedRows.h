// Rows of the bitmap (bytes blue, green, red) copied one to one into
// 32-bit surface pixels (0xAARRGGBB), those of exactly the key colour in
// the brush colour: the canvas's conversion of every frame it shows.
// Plain types and declarations only, so the AVX2 kernel file may include
// it (base/CpuFeatures.h).
#pragma once

#include <cstdint>

namespace shadix {

// count pixels of src into dst; key is 0x00RRGGBB, as the bytes read
// little-endian.  A stream copy writes past the caches (for frames larger
// than they are); StreamingDone orders its stores before anyone reads the
// frame.  Through the dispatch table of the active level.
void CopyKeyedRow(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush, bool stream);
void StreamingDone();

// The paths behind it: one pixel at a time, four (SSE2: the baseline's),
// eight (AVX2).
void CopyKeyedRowPlain(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush);
void CopyKeyedRowSse2(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush);
namespace avx2 {
void CopyKeyedRow(uint32_t* dst, const uint8_t* src, int64_t count, uint32_t key, uint32_t brush, bool stream);
}  // namespace avx2

}  // namespace shadix
