// The vector kernels behind RampPixels, one per instruction set, each in
// its own file compiled for that set.  This header holds only plain types
// and declarations: a kernel file must not pull in inline functions that
// other files compile for the baseline processor, or the linker could keep
// the kernel's copy of them for everybody.
#pragma once

#include <cstddef>
#include <cstdint>

namespace urgbhsx {

// One ramp to convert: positions k0 .. k0 + count - 1, pixel i written at
// out + i * strideBytes as blue, green, red.  The caller has checked that
// the ramp lies in the range the kernels handle (see ColourRampFits).
struct ColourRamp {
  float start[3], step[3];  // hue, saturation, lightness
  int64_t k0, count;
  uint8_t* out;
  ptrdiff_t strideBytes;
};

// The extended chain for one position: the fallback of every kernel.
void RampPixelExtended(const ColourRamp& ramp, int64_t k, uint8_t* out);

// Each returns how many pixels fell back on RampPixelExtended.
int64_t RampPixelsScalarDouble(const ColourRamp& ramp);
int64_t RampPixelsAvx2(const ColourRamp& ramp);
int64_t RampPixelsAvx512(const ColourRamp& ramp);

}  // namespace urgbhsx
