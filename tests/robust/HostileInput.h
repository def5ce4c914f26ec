// Random hostile arguments for the rasterisers: sizes, anchors, clip
// rectangles, lengths, angles and thicknesses drawn from a mix of edge values
// (0, -0, the 32-bit limits, NaN, infinities, 1e30, FLT_MAX, denormals, the
// bitmap's own edges) and plain random ones.  Every value comes from one
// seeded generator, so a run is repeatable from its seed.
#pragma once

#include <cfloat>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "raster/Urgbhsx.h"

namespace robust {

class Hostile {
 public:
  explicit Hostile(uint64_t seed) : FRng(seed) {}

  uint64_t Bits() { return FRng(); }
  // 0 <= result < n.
  uint64_t Below(uint64_t n) { return n ? FRng() % n : 0; }
  int64_t Between(int64_t lo, int64_t hi) { return lo + int64_t(Below(uint64_t(hi - lo) + 1)); }
  bool Chance(unsigned percent) { return Below(100) < percent; }

  // Bitmap sides: mostly small, with 0 and 1 often and odd widths as common
  // as even ones; now and then a wide or tall strip.
  void Size(int* w, int* h) {
    switch (Below(20)) {
      case 0: *w = 0; *h = 0; return;
      case 1: *w = 1; *h = int(Between(0, 40)); return;
      case 2: *w = int(Between(0, 40)); *h = 1; return;
      case 3: *w = int(Between(0, 3)); *h = int(Between(0, 3)); return;
      case 4:
        if (Chance(20)) {
          // A strip far longer than the other side.
          if (Chance(50)) { *w = int(Between(1, 3)); *h = int(Between(200, 3000)); }
          else { *w = int(Between(200, 3000)); *h = int(Between(1, 3)); }
          return;
        }
        *w = int(Between(41, 160));
        *h = int(Between(41, 160));
        return;
      default: *w = int(Between(0, 40)); *h = int(Between(0, 40)); return;
    }
  }

  // A coordinate for a bitmap side of n: near the bitmap's edges, anywhere
  // around it, or anywhere in the 32-bit range.
  int32_t Coord(int n) {
    switch (Below(16)) {
      case 0: return INT32_MIN;
      case 1: return INT32_MAX;
      case 2: return int32_t(Between(INT32_MIN, INT32_MIN + 2));
      case 3: return int32_t(Between(INT32_MAX - 2, INT32_MAX));
      case 4: return int32_t(uint32_t(Bits()));
      case 5: return int32_t(Between(-100000, 100000));
      case 6: { const int32_t edges[] = {-1, 0, 1, n - 1, n, n + 1}; return edges[Below(6)]; }
      default: return int32_t(Between(-3, int64_t(n) + 3));
    }
  }

  // An anchor for a w x h bitmap: inside it more often than not (where the
  // drawing happens), else anywhere Coord goes.
  TPoint Anchor(int w, int h) {
    if (w > 0 && h > 0 && Chance(60)) return TPoint(int32_t(Below(uint64_t(w))), int32_t(Below(uint64_t(h))));
    return TPoint(Coord(w), Coord(h));
  }

  // A clip rectangle for a w x h bitmap: the whole bitmap, inside it,
  // reaching past it, inverted, empty, far away, or the whole 32-bit plane.
  TRect Clip(int w, int h) {
    switch (Below(8)) {
      case 0: return Rect(0, 0, w, h);
      case 1: return Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
      case 2: {  // inside the bitmap, possibly empty
        const int32_t l = int32_t(Between(0, w)), t = int32_t(Between(0, h));
        return Rect(l, t, int32_t(Between(l, w)), int32_t(Between(t, h)));
      }
      case 3: {  // inverted
        const int32_t l = Coord(w), t = Coord(h);
        return Rect(l, t, int32_t(Between(INT32_MIN, l)), int32_t(Between(INT32_MIN, t)));
      }
      default: return Rect(Coord(w), Coord(h), Coord(w), Coord(h));
    }
  }

  // A length or radius: negative, zero, tiny, ordinary (up to twice reach),
  // or, hugePercent times in a hundred, huge: beyond the bitmap by far, 1e30,
  // FLT_MAX, infinite, or any bit pattern.
  float Length(int reach, unsigned hugePercent) {
    if (Chance(hugePercent)) {
      switch (Below(6)) {
        case 0: return Signed(std::numeric_limits<float>::infinity());
        case 1: return Signed(1e30f);
        case 2: return Signed(FLT_MAX);
        case 3: return Anything();
        default: return Signed(float(Between(10000, 1000000000)));
      }
    }
    switch (Below(16)) {
      case 0: return 0.0f;
      case 1: return -0.0f;
      case 2: return Quiet(std::numeric_limits<float>::quiet_NaN());
      case 3: { const float tiny[] = {FLT_TRUE_MIN, FLT_MIN, 1e-30f, 1e-7f, 0.4999f, 0.5f}; return Signed(tiny[Below(6)]); }
      case 4: return Signed(40.51628875732422f + float(Below(2)) * 0.0000038f);
      default: return float(Between(-2 * int64_t(reach) - 3, 2 * int64_t(reach) + 3)) + float(Below(1000)) / 1000.0f;
    }
  }

  // An angle in degrees: the axes and diagonals, ordinary, huge, NaN,
  // infinite, denormal, or any bit pattern.
  float Angle() {
    switch (Below(16)) {
      case 0: { const float axes[] = {0, 45, 90, 135, 180, 225, 270, 315, 360}; return Signed(axes[Below(9)]); }
      case 1: return Quiet(std::numeric_limits<float>::quiet_NaN());
      case 2: return Signed(std::numeric_limits<float>::infinity());
      case 3: { const float huge[] = {1e7f, 16777217.0f, 1e30f, FLT_MAX, 3.4e38f}; return Signed(huge[Below(5)]); }
      case 4: { const float tiny[] = {FLT_TRUE_MIN, FLT_MIN, 1e-40f, 1e-7f}; return Signed(tiny[Below(4)]); }
      case 5: case 6: return Anything();
      default: return float(Between(-720000, 720000)) / 1000.0f;
    }
  }

  int32_t Thickness() {
    switch (Below(10)) {
      case 0: return 0;
      case 1: return Chance(50) ? INT32_MAX : INT32_MIN;
      case 2: return int32_t(uint32_t(Bits()));
      case 3: return int32_t(Between(100, 100000));
      default: return int32_t(Between(-5, 12));
    }
  }

  // Plain colours and system-colour codes, valid or not.
  TColor Colour() {
    switch (Below(4)) {
      case 0: return TColor(0x80000000u | uint32_t(Below(40)));
      case 1: return TColor(uint32_t(Bits()));
      default: return TColor(uint32_t(Bits()) & 0xFFFFFF);
    }
  }

 private:
  float Signed(float v) { return Chance(50) ? v : -v; }

  // Any 32-bit pattern read as a float.  A NaN is made quiet: a signalling
  // NaN raises the invalid-operation trap on its first arithmetic use in any
  // code at all (even a test for NaN), and nothing the program reads ever
  // produces one.
  float Anything() {
    uint32_t u = uint32_t(Bits());
    if ((u & 0x7F800000u) == 0x7F800000u && (u & 0x007FFFFFu)) u |= 0x00400000u;
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
  }
  float Quiet(float nan) {
    uint32_t u;
    std::memcpy(&u, &nan, sizeof u);
    u |= uint32_t(Below(2)) << 31;
    std::memcpy(&nan, &u, sizeof u);
    return nan;
  }

  std::mt19937_64 FRng;
};

// Exact text of a float, for a failure message that reproduces the call.
inline std::string Exact(float v) {
  char text[48];
  std::snprintf(text, sizeof text, "%a", double(v));
  return text;
}

inline std::string Text(TRect r) {
  return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", " +
         std::to_string(r.Bottom) + ")";
}

inline std::string Text(TPoint p) { return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")"; }

}  // namespace robust
