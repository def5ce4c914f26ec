// HSL ramps shared by the rasterisers: a ramp's step, its colour at a
// position, and that colour as a pixel.
#pragma once

#include <cstdint>

#include "colour/ColourModel.h"
#include "base/ExtendedMath.h"

namespace shadix {

struct Hsl {
  float H, S, L;
};

inline Hsl ColorToHsl(TColor color) {
  int32_t r, g, b;
  ColorToRGBParts(color, &r, &g, &b);
  Hsl c;
  RGBToHSL(r, g, b, &c.H, &c.S, &c.L);
  return c;
}

// The step of a ramp from a toward b over n pixels: (b - a) / n per
// component, stored as singles.
SHADIX_INLINE Hsl RampStep(const Hsl& a, const Hsl& b, Ext n) {
  return {StoreSingle((Ext(b.H) - a.H) / n), StoreSingle((Ext(b.S) - a.S) / n),
          StoreSingle((Ext(b.L) - a.L) / n)};
}

// Pixel k of a ramp: k * step + start per component, each stored as a single.
SHADIX_INLINE Hsl RampAt(const Hsl& start, const Hsl& step, Ext k) {
  return {StoreSingle(k * step.H + start.H), StoreSingle(k * step.S + start.S),
          StoreSingle(k * step.L + start.L)};
}

SHADIX_INLINE TPixel24 ToPixel(const Hsl& c) {
  TPixel24 p;
  HSLToPixel(c.H, c.S, c.L, &p);
  return p;
}

}  // namespace shadix
