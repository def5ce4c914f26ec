// The radial and conic fans: ray density, ray angles and colours, and what
// the fans leave in the bitmap.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "raster/Urgbhsx.h"
#include "raster/fan/Fans.h"
#include "support/BitmapTools.h"

using namespace testutil;
using shadix::ConicSchedule;
using shadix::RadialRayAngle;
using shadix::RayDensity;

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(RayDensity, GrowsByOneEvery40Point51629119Pixels) {
  const std::pair<float, int> table[] = {
      // No single equals the threshold: the ones on either side of it.
      {40.51628875732422f, 1}, {40.516292572021484f, 2},
      {0, 1}, {-5, 1}, {-kInf, 1}, {kNaN, 1}, {1, 1},
      {41, 2}, {50.1f, 2}, {80, 2}, {81, 2},
      {100, 3}, {121.5f, 3}, {121.55f, 4}, {200, 5}, {500, 13}, {999, 25}, {1024, 26},
      // No cap on the way up: the singles either side of 256 rays a
      // degree, and of the largest radius's 2,469.
      {10372, 256}, {0x1.44215cp+13f, 256}, {0x1.44215ep+13f, 257}, {10373, 257}, {20000, 494},
      {0x1.869a34p+16f, 2468}, {0x1.869a36p+16f, 2469}, {kMaxFanRadius, 2469},
      // Above the largest radius, no ray at all.
      {std::nextafter(kMaxFanRadius, kInf), 0}, {1e6f, 0}, {1e11f, 0}, {FLT_MAX, 0}, {kInf, 0},
  };
  for (auto [radius, c] : table) EXPECT_EQ(RayDensity(radius), c) << radius;
}

TEST(RadialRayAngle, StepsOfOneOverC) {
  // The default radius 50.1 gives 720 rays at 0, 0.5, 1, ... 359.5.
  for (int i = 0; i < 360; ++i) {
    EXPECT_EQ(RadialRayAngle(2, i, 0), float(i));
    EXPECT_EQ(RadialRayAngle(2, i, 1), float(i) + 0.5f);
  }
}

TEST(ConicSchedule, StartIsAWholeNumberOfStepsTowardZero) {
  struct Case {
    float start;
    int c;
    int64_t offset;
    float firstAngle;
  };
  const float third = 1.0f / 3.0f;  // the stored step, slightly above 1/3
  const Case cases[] = {
      {0, 2, 0, 0},
      {10.3f, 2, 20, 10},
      {-10.3f, 2, -20, -10},
      // 1 / t truncates to 2: the first ray lies at 2t, not at 1.
      {1, 3, 2, float(2.0L * third)},
  };
  for (const auto& k : cases) {
    const ConicSchedule fan(k.start, k.c, clRed, clBlue);
    EXPECT_EQ(fan.StartOffset(), k.offset) << k.start;
    EXPECT_EQ(fan.Angle(0, 0), k.firstAngle) << k.start;
  }
  EXPECT_GT(third, 1.0L / 3.0L);
  EXPECT_NE(ConicSchedule(1, 3, clRed, clBlue).Angle(0, 0), 1.0f);
  // Starts past the 32-bit count of steps hold at its limit.
  EXPECT_EQ(ConicSchedule(1e30f, 1, clRed, clBlue).StartOffset(), INT_MAX);
  EXPECT_EQ(ConicSchedule(-1e30f, 2, clRed, clBlue).StartOffset(), INT_MIN);
}

TEST(ConicSchedule, AnglesDifferFromTheRadialFanByAtMostOneUlp) {
  // The radial fan divides by c in extended precision; the conic fan steps
  // by the single 1/c.  At c = 3 exactly one ray lands one ulp apart.
  const ConicSchedule fan(0, 3, clRed, clBlue);
  int differ = 0;
  for (int i = 0; i < 360; ++i)
    for (int j = 0; j < 3; ++j) {
      const float r = RadialRayAngle(3, i, j), k = fan.Angle(i, j);
      if (r != k) {
        ++differ;
        EXPECT_TRUE(std::nextafter(r, 1000.0f) == k || std::nextafter(r, -1000.0f) == k) << i << " " << j;
      }
    }
  EXPECT_EQ(differ, 1);
}

Px Parts(TColor c) {
  int32_t r, g, b;
  ColorToRGBParts(c, &r, &g, &b);
  return {r, g, b};
}

TColor ToColor(Px p) { return TColor(p.r | p.g << 8 | p.b << 16); }

TEST(ConicSchedule, ColoursRunFromTheEndColourTowardTheStartColour) {
  const TColor from = clMaroon, to = 0x30C0F0;
  const ConicSchedule fan(0, 2, from, to);
  // Ray 0 has the end colour's triple; ray m lies m/720 of the way.
  EXPECT_EQ(Parts(fan.Colour(0)), RampColour(to, from, 720, 0));
  EXPECT_EQ(Parts(fan.Colour(360)), RampColour(to, from, 720, 360));
  EXPECT_EQ(Parts(fan.Colour(719)), RampColour(to, from, 720, 719));
  // A plain colour, never a system-colour code.
  EXPECT_EQ(uint32_t(fan.Colour(719)) >> 24, 0u);

  const ConicSchedule same(5, 3, clTeal, clTeal);
  for (int m = 0; m < 1080; m += 7) ASSERT_EQ(Parts(same.Colour(m)), RampColour(clTeal, clTeal, 1, 0));
}

// The colours of a range of rays at once are each ray's own colour.
TEST(ConicSchedule, ColoursOfARangeAreEachRaysColour) {
  struct Case {
    float start;
    int32_t c;
    TColor from, to;
    int64_t first, end;
  } cases[] = {
      {0, 1, clNavy, clYellow, 0, 360},         {33.3f, 26, clMaroon, TColor(0x30C0F0), 100, 9360},
      {-90, 256, clWhite, clBlack, 0, 92160},   {7, 3, clTeal, clTeal, 5, 6},
      {12.5f, 2469, clWhite, TColor(0x0080FF), 0, 888840},
      {0, 2, TColor(0x010203), TColor(0xFEFFFF), 700, 720},
  };
  for (const Case& k : cases) {
    const ConicSchedule fan(k.start, k.c, k.from, k.to);
    std::vector<TPixel24> got(size_t(k.end - k.first));
    fan.Colours(k.first, k.end, got.data());
    for (int64_t m = k.first; m < k.end; ++m) {
      const TPixel24 p = got[size_t(m - k.first)];
      ASSERT_EQ(TColor(p.Red | p.Green << 8 | p.Blue << 16), fan.Colour(m)) << "c " << k.c << " ray " << m;
    }
  }
}

TEST(DrawRadialGradient, CentreKeepsTheFromColourAndTheRimLeansToTheToColour) {
  TBitmap b;
  Make(b, 120, 100);
  DrawRadialGradient(Point(60, 50), &b, 50.1f, clNavy, clYellow, nullptr);
  EXPECT_EQ(At(b, 60, 50), RampColour(clNavy, clYellow, 1, 0));
  // 40 pixels straight down is step 40 of the last ray through it: the rays
  // at 90, 90.5 and 91 degrees all drift less than a pixel by then, and the
  // one at 91.5 has drifted to column 59.
  const double n91 = double(std::fabs((long double)50.1f * std::sin(DegToRadians(91))) + 1.0L);
  EXPECT_EQ(At(b, 60, 90), RampColour(clNavy, clYellow, n91, 40));
  // Outside the disc nothing changed.
  EXPECT_EQ(At(b, 0, 0), kSentinel);
  EXPECT_EQ(At(b, 119, 99), kSentinel);
  EXPECT_EQ(At(b, 60 + 37, 50 + 37), kSentinel);
}

TEST(DrawConicGradient, CentreHasTheLastRaysColourAsARayDrawsIt) {
  for (auto [radius, c] : {std::pair<float, int>{10, 1}, {50.1f, 2}, {100, 3}}) {
    TBitmap b;
    Make(b, 90, 80);
    DrawConicGradient(33, Point(40, 30), &b, radius, clMaroon, 0x30C0F0, nullptr);
    const int last = 360 * c - 1;
    const TColor lastColour = ToColor(RampColour(0x30C0F0, clMaroon, 360 * c, last));
    EXPECT_EQ(At(b, 40, 30), RampColour(lastColour, lastColour, 1, 0)) << radius;
  }
}

TEST(DrawConicGradient, EqualColoursPaintOneColour) {
  TBitmap b;
  Make(b, 50, 40);
  DrawConicGradient(-17, Point(20, 25), &b, 30, clTeal, clTeal, nullptr);
  const Px teal = RampColour(clTeal, clTeal, 1, 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      const Px p = At(b, x, y);
      ASSERT_TRUE(p == teal || p == kSentinel) << x << "," << y;
    }
  EXPECT_EQ(At(b, 20, 25), teal);
}

TEST(DrawConicGradient, StartAngleTurnsTheWholeFan) {
  // A quarter turn of start angle is a quarter turn of the picture: the
  // end colour's ray points down instead of right.
  TBitmap right, down;
  Make(right, 61, 61);
  Make(down, 61, 61);
  DrawConicGradient(0, Point(30, 30), &right, 25, clRed, clBlue, nullptr);
  DrawConicGradient(90, Point(30, 30), &down, 25, clRed, clBlue, nullptr);
  EXPECT_EQ(At(right, 50, 31), At(down, 29, 50));
  EXPECT_NE(At(right, 50, 31), At(right, 29, 50));
}

// Both fans share these: what is drawn, and what is left alone.
class Fans : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { TBitmap::SetGuardBytes(16); }
  void TearDown() override { TBitmap::SetGuardBytes(0); }
  void Draw(TBitmap& b, TPoint centre, float radius, float start = 0, const TRect* clip = nullptr) {
    if (GetParam())
      DrawConicGradient(start, centre, &b, radius, clRed, clAqua, clip);
    else
      DrawRadialGradient(centre, &b, radius, clRed, clAqua, clip);
  }
};

TEST_P(Fans, CentreOutsideTheBitmapDrawsNothing) {
  for (TPoint centre : {Point(40, 10), Point(10, 30), Point(10, -1), Point(-1, 10), Point(INT_MIN, INT_MAX)}) {
    TBitmap b;
    Make(b, 40, 30);
    Draw(b, centre, 50.1f);
    EXPECT_EQ(b.PixelFormat(), pfDevice);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(At(b, x, y), kSentinel);
  }
}

TEST_P(Fans, CornerCentreStopsAtTheEdges) {
  // The one heavy fan of these tests: radius 1024, 9,360 rays.
  TBitmap b;
  Make(b, 40, 30);
  Draw(b, Point(39, 29), 1024);
  EXPECT_TRUE(b.GuardsIntact());
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  EXPECT_NE(At(b, 39, 29), kSentinel);
  EXPECT_NE(At(b, 0, 0), kSentinel);
}

TEST_P(Fans, NothingIsCleared) {
  TBitmap b;
  Make(b, 80, 40);
  Draw(b, Point(15, 20), 10);
  TBitmap first;
  Make(first, 80, 40);
  Draw(first, Point(15, 20), 10);
  Draw(b, Point(60, 20), 10);
  // The second fan's disc does not reach the first: it still shows.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(At(b, x, y), At(first, x, y)) << x << "," << y;
  EXPECT_EQ(At(b, 79, 0), kSentinel);
}

TEST_P(Fans, HostileRadiiStartsAndClipsStayInside) {
  const int W = 31, H = 23;
  const float radii[] = {0, -5, -1e30f, kNaN, kInf, -kInf, FLT_MAX, 1e11f, 0.4f, 40.516292572021484f, 2000};
  const float starts[] = {0, -0.0f, 1e30f, -1e30f, kNaN, kInf, 359.9f};
  const TRect clips[] = {Rect(5, 4, 20, 15), Rect(20, 15, 5, 4), Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
                         Rect(-3, -3, 10, 100), Rect(40, 40, 50, 50)};
  for (const TRect* clip : {static_cast<const TRect*>(nullptr), &clips[0], &clips[1], &clips[2], &clips[3],
                            &clips[4]})
    for (float radius : radii)
      for (float start : GetParam() ? std::vector<float>(std::begin(starts), std::end(starts)) : std::vector<float>{0}) {
        TBitmap b;
        Make(b, W, H);
        Draw(b, Point(12, 9), radius, start, clip);
        const std::string what = "radius " + std::to_string(radius) + " start " + std::to_string(start);
        ASSERT_TRUE(b.GuardsIntact()) << what;
        bool any = false;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            const bool inClip = !clip || (x >= clip->Left && x < clip->Right && y >= clip->Top && y < clip->Bottom);
            const bool written = At(b, x, y) != kSentinel;
            any |= written;
            ASSERT_TRUE(inClip || !written) << what << " at " << x << "," << y;
          }
        // Nothing for a NaN radius (one ray per degree, each without a
        // length), a radius above the largest (FLT_MAX, 1e11, infinity) or
        // a start that is not finite.  A negative radius, even -inf, draws
        // its rays backward.
        const bool drawable = !std::isnan(radius) && !(radius > kMaxFanRadius) && std::isfinite(start);
        if (!drawable) {
          EXPECT_FALSE(any) << what;
        }
        if (drawable && !clip) {
          EXPECT_TRUE(any) << what;
        }
      }
}

INSTANTIATE_TEST_SUITE_P(RadialAndConic, Fans, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Conic" : "Radial"; });

}  // namespace
