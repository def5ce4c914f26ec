// Small helpers for tests that look at pixels.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>

#include "raster/Urgbhsx.h"

namespace testutil {

struct Px {
  int r, g, b;
  bool operator==(const Px& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Px& o) const { return !(*this == o); }
};
inline std::ostream& operator<<(std::ostream& os, const Px& p) {
  return os << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}
inline Px Grey(int v) { return {v, v, v}; }

// A colour that no gradient of these tests produces, to see untouched pixels.
constexpr Px kSentinel{1, 2, 250};

inline void Fill(TBitmap& bmp, Px p) {
  for (int y = 0; y < bmp.Height(); ++y) {
    auto* row = static_cast<TPixel24*>(bmp.ScanLine(y));
    for (int x = 0; x < bmp.Width(); ++x) row[x] = TPixel24{uint8_t(p.b), uint8_t(p.g), uint8_t(p.r)};
  }
}

inline void Make(TBitmap& bmp, int w, int h, Px fill = kSentinel) {
  bmp.SetSize(w, h);
  Fill(bmp, fill);
}

// Random bytes in every pixel, the same for the same seed.
inline void FillNoise(TBitmap& b, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int y = 0; y < b.Height(); ++y) {
    auto* row = static_cast<uint8_t*>(b.ScanLine(y));
    for (int x = 0; x < b.Width() * 3; ++x) row[x] = uint8_t(rng());
  }
}

// The same size and the same bytes in every pixel.
inline bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.Width()) * 3) != 0) return false;
  return true;
}

inline Px At(const TBitmap& bmp, int x, int y) {
  const auto* row = static_cast<const TPixel24*>(bmp.ScanLine(y));
  return {row[x].Red, row[x].Green, row[x].Blue};
}

// The colour i/n of the way along a ramp from a toward b, computed the way
// every rasteriser does: step stored as single, i * step + a stored as single.
inline Px RampColour(TColor from, TColor to, long double n, long double i) {
  int32_t r, g, b;
  float h0, s0, l0, h1, s1, l1;
  ColorToRGBParts(from, &r, &g, &b);
  RGBToHSL(r, g, b, &h0, &s0, &l0);
  ColorToRGBParts(to, &r, &g, &b);
  RGBToHSL(r, g, b, &h1, &s1, &l1);
  const float dh = float((static_cast<long double>(h1) - h0) / n);
  const float ds = float((static_cast<long double>(s1) - s0) / n);
  const float dl = float((static_cast<long double>(l1) - l0) / n);
  HSLToRGB(float(i * dh + h0), float(i * ds + s0), float(i * dl + l0), &r, &g, &b);
  return {r, g, b};
}

}  // namespace testutil
