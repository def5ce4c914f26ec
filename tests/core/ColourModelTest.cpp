/*
 * Checks the conversions between packed colours, integer RGB channels and float hue, saturation
 * and lightness. ToHsl and ToRgb turn out-parameters into return values and RoundTrip chains the
 * two, so a test can compare whole colours at once. Expected values are exact, down to the single
 * step a channel may lose on the way back. The grid tests sample the colour cube in strides rather
 * than visiting each colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "raster/Urgbhsx.h"

namespace {

struct Rgb {
  int32_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
// Lets gtest print the channels when a comparison fails; it sits in Rgb's own namespace so that
// argument lookup finds it.
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

struct Hsl {
  float h, s, l;
};

Hsl ToHsl(Rgb c) {
  Hsl o;
  RGBToHSL(c.r, c.g, c.b, &o.h, &o.s, &o.l);
  return o;
}
Rgb ToRgb(float h, float s, float l) {
  Rgb o;
  HSLToRGB(h, s, l, &o.r, &o.g, &o.b);
  return o;
}
Rgb RoundTrip(Rgb c) {
  Hsl h = ToHsl(c);
  return ToRgb(h.h, h.s, h.l);
}

TEST(ColorToRGBParts, SplitsPlainAndSystemColours) {
  Rgb c;
  ColorToRGBParts(clBlack, &c.r, &c.g, &c.b);
  EXPECT_EQ(c, (Rgb{0, 0, 0}));
  ColorToRGBParts(clWhite, &c.r, &c.g, &c.b);
  EXPECT_EQ(c, (Rgb{255, 255, 255}));
  // Red is the lowest byte and blue the third, so 0x336699 splits into red 0x99, green 0x66, blue
  // 0x33.
  ColorToRGBParts(0x00336699, &c.r, &c.g, &c.b);
  EXPECT_EQ(c, (Rgb{0x99, 0x66, 0x33}));
  // Bits 24 to 31 of a plain colour are ignored.
  ColorToRGBParts(0x1F336699, &c.r, &c.g, &c.b);
  EXPECT_EQ(c, (Rgb{0x99, 0x66, 0x33}));
  // A system colour resolves through the palette (light theme: white window).
  ColorToRGBParts(clWindow, &c.r, &c.g, &c.b);
  EXPECT_EQ(c, (Rgb{255, 255, 255}));
}

struct HslCase {
  Rgb rgb;
  float h, s, l;
};

TEST(RGBToHSL, KnownColours) {
  const HslCase cases[] = {
      {{0, 0, 0}, 0, 0, 0},
      {{255, 255, 255}, 0, 0, 1},
      {{255, 0, 0}, 0, 1, 0.5f},
      {{0, 255, 0}, 120, 1, 0.5f},
      {{0, 0, 255}, 240, 1, 0.5f},
      {{0, 255, 255}, 180, 1, 0.5f},
      {{255, 255, 0}, 60, 1, 0.5f},   // tie: the red formula wins
      {{255, 0, 255}, 300, 1, 0.5f},  // red formula, green below blue: +360
      {{128, 128, 128}, 0, 0, float(128 / 255.0L)},
  };
  // The floats are compared for equality, without a tolerance, so a change in rounding fails here
  // too.
  for (const auto& c : cases) {
    const Hsl got = ToHsl(c.rgb);
    EXPECT_EQ(got.h, c.h) << c.rgb;
    EXPECT_EQ(got.s, c.s) << c.rgb;
    EXPECT_EQ(got.l, c.l) << c.rgb;
  }
}

TEST(RGBToHSL, OutputStaysInRangeForEveryColour) {
  // Strides 5 and 3 both reach 255, while blue ends at 252. Hue is half-open: a full turn must
  // come out as 0, not 360.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 3)
      for (int b = 0; b < 256; b += 7) {
        const Hsl c = ToHsl({r, g, b});
        ASSERT_TRUE(c.h >= 0 && c.h < 360) << r << "," << g << "," << b;
        ASSERT_TRUE(c.s >= 0 && c.s <= 1);
        ASSERT_TRUE(c.l >= 0 && c.l <= 1);
      }
}

TEST(HSLToRGB, RoundTripsOfTheExamples) {
  const std::pair<Rgb, Rgb> cases[] = {
      {{0, 0, 0}, {0, 0, 0}},           {{255, 255, 255}, {255, 255, 255}},
      {{128, 128, 128}, {128, 128, 128}}, {{17, 17, 17}, {17, 17, 17}},
      {{255, 0, 0}, {255, 0, 0}},       {{0, 255, 0}, {0, 255, 0}},
      {{0, 0, 255}, {0, 0, 255}},       {{255, 255, 0}, {255, 255, 0}},
      {{0, 255, 255}, {0, 255, 255}},   {{100, 150, 200}, {100, 150, 200}},
      {{255, 0, 255}, {254, 0, 255}},   {{1, 2, 3}, {0, 2, 3}},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RoundTrip(in), out) << in;
}

TEST(HSLToRGB, RoundTripNeverGainsAndLosesAtMostOne) {
  for (int r = 0; r < 256; r += 3)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 2) {
        const Rgb back = RoundTrip({r, g, b});
        // A channel may come back one lower but not higher: {1, 2, 3} returning as {0, 2, 3}
        // passes, {2, 2, 3} would not.
        ASSERT_TRUE(back.r <= r && back.r >= r - 1 && back.g <= g && back.g >= g - 1 && back.b <= b && back.b >= b - 1)
            << Rgb{r, g, b} << " -> " << back;
      }
}

TEST(HSLToRGB, TruncatesAndWrapsNegativeHue) {
  // Half of 255 is 127.5, which truncates to 127 where rounding would give 128.
  EXPECT_EQ(ToRgb(0, 0, 0.5f), (Rgb{127, 127, 127}));
  EXPECT_EQ(ToRgb(30, 1, 0.5f), (Rgb{255, 127, 0}));
  EXPECT_EQ(ToRgb(-60, 1, 0.5f), (Rgb{254, 0, 255}));
  EXPECT_EQ(ToRgb(-60, 1, 0.5f), ToRgb(300, 1, 0.5f));
}

TEST(HSLToRGB, NaNAndFarHuesNeverTrap) {
  // Outside the domain the channels carry no meaning, but a NaN or a hue
  // far outside the circle must not fault with the traps on.
  const float hues[] = {NAN, 720, -720, 1e30f, -1e30f};
  const float fractions[] = {NAN, 0, 0.25f, 0.5f, 1};
  // The results are dropped, since finishing all 125 calls is the whole check.
  for (float h : hues)
    for (float s : fractions)
      for (float l : fractions) ToRgb(h, s, l);
}

TEST(HSLToPixel, WritesBlueGreenRed) {
  // The 9s differ from each expected channel, so one left unwritten shows up.
  TPixel24 p{9, 9, 9};
  HSLToPixel(0, 1, 0.5f, &p);
  EXPECT_EQ(p.Blue, 0);
  EXPECT_EQ(p.Green, 0);
  EXPECT_EQ(p.Red, 255);
}

}  // namespace
