// The lemmas behind runs of equal colour (docs/proofs.md, section C),
// checked against the extended chain itself: a stored component is
// monotone in its step (C1), a grey pixel's bytes in its lightness (C3),
// and with saturation and lightness fixed each channel's byte is monotone
// in the hue over one cell (C4); and the counterexample that keeps the
// runs from other ramps (Remark C6).
//
// The run in CI checks about a million cases per lemma.  The long run
// checks 10^8 for C1 and C4, and every single of C3's domain:
//   SHADIX_RUNS_LONG=1 build/tests/shadix_core_tests --gtest_filter='EqualColourRuns*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "colour/Ramp.h"
#include "support/RandomScenes.h"

namespace {

using namespace shadix;
using testutil::Rng;

bool LongRun() { return std::getenv("SHADIX_RUNS_LONG") != nullptr; }

int64_t Cases(int64_t ci, int64_t long_) { return LongRun() ? long_ : ci; }

float Up(float x) { return std::nextafter(x, 1e30f); }

// A random single of [lo, hi): evenly spread, or any bit pattern in range.
float RandomSingle(Rng& r, float lo, float hi) {
  if (r.Chance(50)) return lo + (hi - lo) * float(r.Bits() >> 8) * 0x1p-24f;
  const uint32_t bits = r.Bits();
  if ((bits >> 23 & 0xFF) == 0xFF) return lo;  // infinities and NaNs, which would trap
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f >= lo && f < hi ? f : lo;
}

// The bytes HSLToRGB gives, as a pixel holds them.
struct Bytes {
  int c[3];
};
Bytes BytesOf(float h, float s, float l) {
  int32_t r, g, b;
  HSLToRGB(h, s, l, &r, &g, &b);
  return {{r & 0xFF, g & 0xFF, b & 0xFF}};
}

// The cell of a hue (Lemma C4): the outcome of every comparison HSLToRGB
// makes on its way from the hue to the three channel positions, worked
// as it works them.
unsigned CellOf(float hue) {
  const bool negative = std::isless(hue, 0.0f);
  if (negative) hue = StoreSingle(Ext(hue) + 360.0L);
  const float hn = StoreSingle(hue * (1.0L / 360.0L));
  float tR = StoreSingle(hn + Ext(0.3333333333333333));
  const bool wrapR = std::isgreater(tR, 1.0f);
  if (wrapR) tR = StoreSingle(Ext(tR) - 1.0L);
  float tB = StoreSingle(hn - Ext(0.3333333333333333));
  const bool wrapB = std::isless(tB, 0.0f);
  if (wrapB) tB = StoreSingle(Ext(tB) + 1.0L);
  unsigned cell = unsigned(negative) | unsigned(wrapR) << 1 | unsigned(wrapB) << 2;
  int shift = 3;
  for (const float t : {tR, hn, tB}) {
    const Ext T = t;
    cell |= unsigned(std::isless(6.0L * T, 1.0L)) << shift | unsigned(std::isless(2.0L * T, 1.0L)) << (shift + 1) |
            unsigned(std::isless(3.0L * T, 2.0L)) << (shift + 2);
    shift += 3;
  }
  return cell;
}

// Along a walk, whether each channel keeps one direction until restart()
// (a new cell): a channel that has risen must not fall, and the reverse.
class Monotone {
 public:
  void Restart() { std::memset(dir_, 0, sizeof dir_); }
  bool Next(const Bytes& before, const Bytes& now) {
    for (int c = 0; c < 3; ++c) {
      const int d = (now.c[c] > before.c[c]) - (now.c[c] < before.c[c]);
      if (d == 0) continue;
      if (dir_[c] == -d) return false;
      dir_[c] = d;
    }
    return true;
  }

 private:
  int dir_[3] = {};
};

TEST(EqualColourRuns, AStoredComponentIsMonotoneInItsStep) {
  Rng r(71);
  const int64_t cases = Cases(1000000, 100000000);
  for (int64_t n = 0; n < cases; ++n) {
    const float start = RandomSingle(r, -1.0f, 361.0f);
    const int64_t i = r.Chance(50) ? r.Int(0, 2048) : int64_t(r.Bits() >> 1);
    const float t = RandomSingle(r, -2.0f, 2.0f) * (r.Chance(50) ? 1.0f : 0x1p-12f);
    float u = t;
    for (int k = r.Int(1, 4); k > 0; --k) u = Up(u);
    const Hsl a = RampAt({start, start, start}, {t, t, t}, Ext(i)), b = RampAt({start, start, start}, {u, u, u}, Ext(i));
    ASSERT_LE(a.H, b.H) << "start " << start << ", step " << i << ", " << t << " < " << u;
  }
}

// Every lightness single from just below -1/255 to just above 256/255 in
// the long run; windows of consecutive singles in CI.
TEST(EqualColourRuns, AGreyPixelsBytesAreMonotoneInItsLightness) {
  const float lo = -1.0f / 255.0f, hi = 256.0f / 255.0f;
  auto walk = [&](float from, float to) {
    Bytes before = BytesOf(0, 0, from);
    for (float l = Up(from); l < to; l = Up(l)) {
      const Bytes now = BytesOf(0, 0, l);
      for (int c = 0; c < 3; ++c)
        if (now.c[c] < before.c[c] || now.c[c] != now.c[0]) {
          ADD_FAILURE() << "lightness " << l << ": " << now.c[0] << "," << now.c[1] << "," << now.c[2];
          return false;
        }
      before = now;
    }
    return true;
  };
  if (LongRun()) {
    walk(Up(lo), hi);
    return;
  }
  Rng r(72);
  for (int w = 0; w < 256; ++w) {
    float from = RandomSingle(r, lo, hi), to = from;
    for (int k = 0; k < 4096; ++k) to = Up(to);
    if (from <= lo) from = Up(lo);
    if (!walk(from, to < hi ? to : hi)) return;
  }
}

TEST(EqualColourRuns, WithSaturationAndLightnessFixedEachByteIsMonotoneInTheHueOverACell) {
  Rng r(73);
  const int64_t windows = Cases(256, 24415), length = 4096;
  int64_t cells = 0;
  for (int64_t w = 0; w < windows; ++w) {
    const float s = r.Chance(10) ? 1.0f : RandomSingle(r, 0x1p-20f, 1.0f), l = RandomSingle(r, 0.0f, 1.0f);
    // Near a cell's edge as often as anywhere: an edge of each channel's
    // regions (sixths of the turn), or of the wraps (0 and 360).
    const float h = r.Chance(50) ? RandomSingle(r, -2.0f, 362.0f) : float(60 * r.Int(-1, 7)) - RandomSingle(r, 0, 0.01f);
    Monotone m;
    unsigned cell = CellOf(h);
    Bytes before = BytesOf(h, s, l);
    float hue = h;
    for (int64_t k = 0; k < length; ++k) {
      hue = Up(hue);
      const Bytes now = BytesOf(hue, s, l);
      const unsigned c = CellOf(hue);
      if (c != cell) {
        cell = c;
        m.Restart();
        ++cells;
      } else {
        ASSERT_TRUE(m.Next(before, now)) << "saturation " << s << ", lightness " << l << ", hue " << hue;
      }
      before = now;
    }
  }
  // The walks cross cells' edges often, where the checks restart.
  EXPECT_GT(cells, windows / 8);
}

// Remark C6: with saturation and lightness changing, a channel can rise
// and fall within one cell, so equal bytes at two ends of a stretch say
// nothing of the pixels between.
TEST(EqualColourRuns, ARampWhoseLightnessChangesIsNotMonotoneWithinACell) {
  const Hsl from = ColorToHsl(TColor(203 | 77 << 8 | 118 << 16)), to = ColorToHsl(TColor(77 | 199 << 8 | 7 << 16));
  const Hsl step = RampStep(from, to, Ext(400));
  int blue[401];
  unsigned cell[401];
  for (int k = 0; k <= 400; ++k) {
    blue[k] = ToPixel(RampAt(from, step, Ext(k))).Blue;
    cell[k] = CellOf(RampAt(from, step, Ext(k)).H);
  }
  // Positions a < b < c in one cell, a and c alike, b not.
  bool found = false;
  for (int a = 0; a <= 400 && !found; ++a)
    for (int c = a + 2; c <= 400 && cell[c] == cell[a] && !found; ++c)
      for (int b = a + 1; b < c && !found; ++b)
        if (blue[a] == blue[c] && blue[b] != blue[a]) {
          found = true;
          std::cout << "blue " << blue[a] << ", " << blue[b] << ", " << blue[c] << " at positions " << a << ", " << b
                    << ", " << c << "\n";
        }
  EXPECT_TRUE(found);
}

}  // namespace
