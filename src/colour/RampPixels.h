// Ramps of HSL colours converted to pixels in batches.
//
// RampPixels writes the pixels of ramp positions k0 .. k1 - 1: position k
// is k * step + start per component, each stored as a single, converted as
// HSLToPixel converts it.  The bytes are exactly those of
// ToPixel(RampAt(start, step, Ext(k))) for every k; only the speed differs.
//
// Vector lanes work the chain in doubles (AVX-512, AVX2, SSE2 on any other
// x86-64 processor, or one double at a time elsewhere), and a
// lane's result is kept only where it is proven to round as the extended
// chain rounds; every other pixel is worked by that chain itself.  Callers
// that convert more than a few positions of one ramp should use this: the
// split gradients, the pyramid, the ray rasteriser, and the fans (whose
// rays are ramps too).
#pragma once

#include <cstddef>
#include <cstdint>

#include "colour/Ramp.h"

namespace shadix {

// Pixels of positions k0 .. k1 - 1 (none when k1 <= k0): position k0 + i
// goes to out[i * stride], so a stride of -1 writes them backward.
void RampPixels(const Hsl& start, const Hsl& step, int64_t k0, int64_t k1, TPixel24* out, ptrdiff_t stride = 1);

// Pixels on many ramps that share a start (a fan's rays): spot i names a
// ramp, spots[2i], and a position on it, spots[2i + 1]; its pixel, out[i],
// is ToPixel(RampAt(start, steps[ramp], Ext(position))).  A spot with a
// negative ramp leaves its pixel as it is.
void SpotPixels(const Hsl& start, const Hsl* steps, const int32_t* spots, int64_t count, TPixel24* out);

// The ways of working a ramp, for tests and benchmarks; RampPixels picks
// the fastest the processor has once, at its first call.
enum class ColourPath { Extended, ScalarDouble, Sse2, Avx2, Avx512 };
bool ColourPathAvailable(ColourPath path);
const char* ColourPathName(ColourPath path);

// RampPixels along one path (which must be available); returns how many
// pixels fell back on the extended chain.
int64_t RampPixelsOn(ColourPath path, const Hsl& start, const Hsl& step, int64_t k0, int64_t k1, TPixel24* out,
                     ptrdiff_t stride = 1);
int64_t SpotPixelsOn(ColourPath path, const Hsl& start, const Hsl* steps, const int32_t* spots, int64_t count,
                     TPixel24* out);

}  // namespace shadix
