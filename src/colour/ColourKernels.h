// The vector kernels behind RampPixels, one per instruction set, each in
// its own file compiled for that set.  This header holds only plain types
// and declarations: a kernel file must not pull in inline functions that
// other files compile for the baseline processor, or the linker could keep
// the kernel's copy of them for everybody.
#pragma once

#include <cstddef>
#include <cstdint>

namespace shadix {

// One ramp to convert: positions k0 .. k0 + count - 1, pixel i written at
// out + i * strideBytes as blue, green, red.  The caller has checked that
// the ramp lies in the range the kernels handle (see ColourRampFits).
struct ColourRamp {
  float start[3], step[3];  // hue, saturation, lightness
  int64_t k0, count;
  uint8_t* out;
  ptrdiff_t strideBytes;
};

// Pixels each on a ramp of its own: ramps that share a start, each with
// its own step (a fan's rays).  Spot i names a ramp and a position on it
// (two 32-bit numbers) and goes to out + 3 i; a spot whose ramp is
// negative is left unwritten.
struct ColourSpots {
  float start[3];
  const float* steps;    // three per ramp: hue, saturation, lightness
  const int32_t* spots;  // two per spot: ramp, position
  int64_t count;
  uint8_t* out;
};

// The extended chain for one position: the fallback of every kernel.
void RampPixelExtended(const ColourRamp& ramp, int64_t k, uint8_t* out);
void SpotPixelExtended(const ColourSpots& spots, int64_t i);

// Each returns how many pixels fell back on the extended chain.
int64_t RampPixelsScalarDouble(const ColourRamp& ramp);

int64_t SpotPixelsScalarDouble(const ColourSpots& spots);

// The kernels of each instruction set, in a namespace of its own: its file
// is the only one compiled for that set, and nothing it compiles carries a
// name that code built for other processors shares.
namespace sse2 {
int64_t RampPixels(const ColourRamp& ramp);
int64_t SpotPixels(const ColourSpots& spots);
}  // namespace sse2
namespace avx2 {
int64_t RampPixels(const ColourRamp& ramp);
int64_t SpotPixels(const ColourSpots& spots);
}  // namespace avx2
namespace avx512 {
int64_t RampPixels(const ColourRamp& ramp);
int64_t SpotPixels(const ColourSpots& spots);
}  // namespace avx512

}  // namespace shadix
