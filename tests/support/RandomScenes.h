// Random numbers and clip rectangles for the randomised drawing tests: the
// same seed gives the same scenes on every machine.
#pragma once

#include <cstdint>
#include <random>

#include "vcl/Types.h"

namespace testutil {

class Rng {
 public:
  explicit Rng(uint32_t seed) : rng_(seed) {}
  int Int(int lo, int hi) { return lo + int(rng_() % uint32_t(hi - lo + 1)); }  // [lo, hi]
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  uint32_t Bits() { return rng_(); }
  float Real(float lo, float hi) { return lo + (hi - lo) * float(rng_() % 1000001) / 1e6f; }
  std::mt19937& Engine() { return rng_; }

 private:
  std::mt19937 rng_;
};

// No clip (null), the whole bitmap, a rectangle inside it with its own
// origin, or one reaching up to 9 pixels past it; clip holds the rectangle.
inline const TRect* RandomClip(Rng& r, int w, int h, TRect& clip) {
  const int kind = r.Int(0, 3);
  if (kind == 1) clip = Rect(0, 0, w, h);
  if (kind == 2) {
    const int left = r.Int(0, w - 1), top = r.Int(0, h - 1);
    clip = Rect(left, top, r.Int(left + 1, w), r.Int(top + 1, h));
  }
  if (kind == 3) clip = Rect(r.Int(-9, w / 2), r.Int(-9, h / 2), r.Int(w, w + 9), r.Int(h, h + 9));
  return kind ? &clip : nullptr;
}

}  // namespace testutil
