// The colour model: TColor to RGB parts, RGB to HSL and HSL back.
#include "colour/ColourModel.h"

#include <algorithm>
#include <cmath>

#include "base/ExtendedMath.h"

using namespace shadix;

namespace {

const Ext kPartScale = 1.0L / 255.0L;  // applied as a multiplication
const Ext kHueScale = 1.0L / 360.0L;
const double kOneThird = 0.3333333333333333;
const double kTwoThirds = 0.6666666666666666;
const float kHueTolerance = 0.001f;

int32_t MaxInt(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t MinInt(int32_t a, int32_t b) { return a < b ? a : b; }

// A difference rounded to double and compared with the tolerance.
SHADIX_INLINE bool Near(float a, float b) { return std::fabs(StoreDouble(Ext(a) - Ext(b))) <= double(kHueTolerance); }

// One channel fraction from its position t on the hue circle.  The
// comparisons are quiet so that values outside the domain never trap.
SHADIX_INLINE float ChannelFraction(float t, float p, float q) {
  const Ext T = t;
  if (std::isless(6.0L * T, 1.0L)) return StoreSingle(((Ext(q) - p) * 6.0L) * T + p);
  if (std::isless(2.0L * T, 1.0L)) return q;
  if (std::isless(3.0L * T, 2.0L)) return StoreSingle(((Ext(kTwoThirds) - T) * (Ext(q) - p)) * 6.0L + p);
  return p;
}

}  // namespace

void ColorToRGBParts(TColor color, int32_t* red, int32_t* green, int32_t* blue) {
  const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(color));
  *red = int32_t(rgb & 0xFF);
  *green = int32_t((rgb >> 8) & 0xFF);
  *blue = int32_t((rgb >> 16) & 0xFF);
}

void RGBToHSL(int32_t red, int32_t green, int32_t blue, float* hue, float* saturation, float* lightness) {
  const float rf = StoreSingle(red * kPartScale);
  const float gf = StoreSingle(green * kPartScale);
  const float bf = StoreSingle(blue * kPartScale);
  const float Mf = StoreSingle(MaxInt(MaxInt(red, green), blue) * kPartScale);
  const float mf = StoreSingle(MinInt(MinInt(red, green), blue) * kPartScale);
  const Ext range = Ext(Mf) - Ext(mf);

  // The first matching test decides; ties go to red, then green.
  Ext h = 0;
  if (Near(Mf, mf)) {
    h = 0;
  } else if (Near(Mf, rf)) {
    h = (Ext(gf) - bf) * 60.0L / range;
    if (gf < bf) h += 360.0L;  // added to the extended value, stored once
  } else if (Near(Mf, gf)) {
    h = (Ext(bf) - rf) * 60.0L / range + 120.0L;
  } else if (Near(Mf, bf)) {
    h = (Ext(rf) - gf) * 60.0L / range + 240.0L;
  }
  *hue = StoreSingle(h);

  const float l = StoreSingle((Ext(Mf) + mf) * 0.5L);
  *lightness = l;
  if (l == 0 || Mf == mf)
    *saturation = 0;
  else if (l <= 0.5f)
    *saturation = StoreSingle(range / (Ext(Mf) + mf));
  else
    *saturation = StoreSingle(range / (2.0L - (Ext(Mf) + mf)));
}

void HSLToRGB(float hue, float saturation, float lightness, int32_t* red, int32_t* green, int32_t* blue) {
  if (std::isless(hue, 0.0f)) hue = StoreSingle(Ext(hue) + 360.0L);
  const float hn = StoreSingle(hue * kHueScale);

  float fr, fg, fb;
  if (saturation == 0) {
    fr = fg = fb = lightness;
  } else {
    const Ext L = lightness, S = saturation;
    const float q = std::isless(lightness, 0.5f) ? StoreSingle(L * (1.0L + S)) : StoreSingle((L + S) - L * S);
    const float p = StoreSingle(2.0L * L - q);
    float tR = StoreSingle(hn + Ext(kOneThird));
    if (std::isgreater(tR, 1.0f)) tR = StoreSingle(Ext(tR) - 1.0L);
    const float tG = hn;
    float tB = StoreSingle(hn - Ext(kOneThird));
    if (std::isless(tB, 0.0f)) tB = StoreSingle(Ext(tB) + 1.0L);
    fr = ChannelFraction(tR, p, q);
    fg = ChannelFraction(tG, p, q);
    fb = ChannelFraction(tB, p, q);
  }
  *red = TruncTimes255(fr);
  *green = TruncTimes255(fg);
  *blue = TruncTimes255(fb);
}

void HSLToPixel(float hue, float saturation, float lightness, TPixel24* pixel) {
  int32_t r, g, b;
  HSLToRGB(hue, saturation, lightness, &r, &g, &b);
  pixel->Blue = uint8_t(b & 0xFF);
  pixel->Green = uint8_t(g & 0xFF);
  pixel->Red = uint8_t(r & 0xFF);
}
