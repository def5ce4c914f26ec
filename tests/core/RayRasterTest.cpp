// DrawGradientRay: which pixels a ray writes, in which step's colour, and
// the end point it returns.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "raster/Urgbhsx.h"
#include "support/BitmapTools.h"

using namespace testutil;

namespace {

const TColor kFrom = clNavy;
const TColor kTo = clYellow;

// n = 1 + |length * sin(angle)| (or cos, for rays along the columns), as a
// double: the unclipped extent plus one.
double RampLength(float length, double degrees, bool cosine) {
  // The product is taken in long double and narrowed once, because n feeds exact colour
  // comparisons where a last-bit difference could shift a channel. Length 10 at 45 degrees gives
  // 7.07 + 1 = 8.07.
  const double r = DegToRadians(degrees);
  return double(std::fabs((long double)length * (cosine ? std::cos(r) : std::sin(r))) + 1.0L);
}

struct Pixel {
  int x, y, step;
};

using Written = std::map<std::pair<int, int>, Px>;

// A pixel counts as written once it no longer holds the kSentinel fill left by Make, so the
// colours a test draws must not produce kSentinel themselves.
Written WrittenPixels(const TBitmap& b) {
  Written w;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (At(b, x, y) != kSentinel) w[{x, y}] = At(b, x, y);
  return w;
}

// n is kept apart from the pixel count because colours divide by the fractional extent: at 45
// degrees n is 8.07 for 8 pixels, at 60 degrees 9.66 for 10. The returned point need not be
// painted either: angle 0 paints (50, 50) alone but returns (60, 50).
struct RayCase {
  std::string name;
  TPoint centre;
  float length;
  int thickness;
  float angle;
  double n;
  TPoint result;
  std::vector<Pixel> pixels;
};

// Steps at (column, row) = cols[i], rows[i].
std::vector<Pixel> Steps(const std::vector<int>& cols, const std::vector<int>& rows) {
  // The index becomes the step number, so both lists must be in drawing order, and rows needs at
  // least as many entries as cols, whose size bounds the loop.
  std::vector<Pixel> p;
  for (size_t i = 0; i < cols.size(); ++i) p.push_back({cols[i], rows[i], int(i)});
  return p;
}

std::vector<int> Range(int from, int count, int dir = 1) {
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(from + dir * i);
  return v;
}

TEST(DrawGradientRay, StepPositionsColoursAndResult) {
  // cot 60° is 0.577, so step 7 drifts 4.04 columns and lands on 54.
  const std::vector<int> drift = {50, 50, 51, 51, 52, 52, 53, 54, 54, 55};  // 50 + trunc(i cot 60°)
  std::vector<Pixel> thick60;
  for (int i = 0; i < 10; ++i)
    for (int k = 0; k < 3; ++k) thick60.push_back({drift[size_t(i)] + k, 50 + i, i});
  std::vector<Pixel> clipped10 = Steps(Range(95, 4), std::vector<int>(4, 50));
  clipped10.push_back({99, 50, 5});  // step 5 is clamped onto step 4's pixel and ends the ray

  // n comes from the unclipped length even for the ray clamped at the right edge: 50 at 10 degrees
  // keeps n = 50.24 though only five columns are left, so the colours are not squeezed into the
  // visible part. Angle 0 takes the sine, hence n = 1 and a single step.
  const RayCase cases[] = {
      {"diagonal 45", Point(50, 50), 10, 0, 45, RampLength(10, 45, false), Point(57, 57),
       Steps(Range(50, 8), Range(50, 8))},
      {"steep 90", Point(50, 50), 10, 0, 90, 11, Point(50, 60), Steps(std::vector<int>(11, 50), Range(50, 11))},
      {"angle 0 is one pixel", Point(50, 50), 10, 0, 0, 1, Point(60, 50), {{50, 50, 0}}},
      {"length 0 is one pixel", Point(50, 50), 0, 0, 77, 1, Point(50, 50), {{50, 50, 0}}},
      {"thickness runs along the row", Point(50, 50), 10, 5, 0, 1, Point(60, 50),
       {{50, 50, 0}, {51, 50, 0}, {52, 50, 0}, {53, 50, 0}, {54, 50, 0}}},
      {"thickness stops at the edge", Point(99, 50), 10, 3, 0, 1, Point(100, 50), {{99, 50, 0}}},
      {"shallow -10", Point(50, 50), 10, 0, -10, RampLength(10, -10, true), Point(60, 48),
       Steps(Range(50, 11), {50, 50, 50, 50, 50, 50, 49, 49, 49, 49, 49})},
      {"diagonal 135", Point(50, 50), 10, 0, 135, RampLength(10, 135, false), Point(43, 57),
       Steps(Range(50, 8, -1), Range(50, 8))},
      {"250 folds to 290", Point(50, 50), 10, 0, 250, RampLength(10, 290, false), Point(47, 41),
       Steps({50, 50, 50, 49, 49, 49, 48, 48, 48, 47}, Range(50, 10, -1))},
      {"clamped at the right edge", Point(95, 50), 50, 0, 10, RampLength(50, 10, true), Point(100, 51), clipped10},
      {"negative length follows the slope", Point(50, 50), -10, 0, 60, RampLength(-10, 60, false), Point(45, 41),
       Steps(drift, Range(50, 10, -1))},
      {"steep run to the right", Point(50, 50), 10, 3, 60, RampLength(10, 60, false), Point(55, 59), thick60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b;
    Make(b, 100, 100);
    const TPoint result = DrawGradientRay(&b, c.centre, c.length, c.thickness, c.angle, kFrom, kTo, nullptr);
    EXPECT_EQ(result, c.result);
    Written expected;
    for (const Pixel& p : c.pixels) expected[{p.x, p.y}] = RampColour(kFrom, kTo, c.n, p.step);
    EXPECT_EQ(WrittenPixels(b), expected);
    EXPECT_EQ(b.PixelFormat(), pf24bit);
  }
}

TEST(DrawGradientRay, LastStepFallsShortOfTheToColour) {
  // At 45 degrees the last of 8 steps lies 7/n, about 87%, of the way.
  TBitmap b;
  Make(b, 100, 100);
  DrawGradientRay(&b, Point(50, 50), 10, 0, 45, clBlack, clWhite, nullptr);
  const Px last = At(b, 57, 57);
  EXPECT_EQ(last, RampColour(clBlack, clWhite, RampLength(10, 45, false), 7));
  // This bound does not go through RampColour, so it also catches an error the helper might share
  // with the drawing code: 7 / 8.07 * 255 is about 221.
  EXPECT_NEAR(last.r, 0.87 * 255, 2);
}

TEST(DrawGradientRay, AnglesAreReducedModulo360) {
  TBitmap ten;
  Make(ten, 100, 100);
  DrawGradientRay(&ten, Point(50, 50), 30, 2, 10, kFrom, kTo, nullptr);
  for (float angle : {370.0f, -350.0f, 730.0f}) {
    TBitmap b;
    Make(b, 100, 100);
    DrawGradientRay(&b, Point(50, 50), 30, 2, angle, kFrom, kTo, nullptr);
    EXPECT_EQ(WrittenPixels(b), WrittenPixels(ten)) << angle;
  }
}

TEST(DrawGradientRay, EqualColoursPaintOneColour) {
  const Px olive = RampColour(clOlive, clOlive, 1, 0);
  // The sweep passes a full turn on both sides, and length 35 overshoots the 20 rows above and
  // below the centre, so folded and clipped rays are covered too.
  for (float angle = -400; angle < 400; angle += 17.3f) {
    TBitmap b;
    Make(b, 60, 40);
    DrawGradientRay(&b, Point(25, 20), 35, 3, angle, clOlive, clOlive, nullptr);
    for (const auto& [at, colour] : WrittenPixels(b)) ASSERT_EQ(colour, olive) << angle;
  }
}

TEST(DrawGradientRay, WholeBitmapClipsDrawExactlyAsNoClip) {
  // The explicit (0, 0, Width, Height), and a rectangle reaching past the
  // bitmap, are the bitmap itself.
  const TRect clips[] = {Rect(0, 0, 40, 30), Rect(0, 0, 45, 37), Rect(-5, -9, 1000, 1000)};
  for (float angle = -360; angle <= 360; angle += 7.3f)
    for (float length : {-30.0f, 6.0f, 80.0f})
      for (int thickness : {0, 4}) {
        TBitmap none;
        Make(none, 40, 30);
        DrawGradientRay(&none, Point(31, 22), length, thickness, angle, kFrom, kTo, nullptr);
        for (const TRect& clip : clips) {
          TBitmap b;
          Make(b, 40, 30);
          const TPoint r = DrawGradientRay(&b, Point(31, 22), length, thickness, angle, kFrom, kTo, &clip);
          ASSERT_EQ(WrittenPixels(b), WrittenPixels(none)) << angle << " " << length << " " << thickness;
          // This second call is made for its return value. Drawing the same ray over none again
          // must leave its pixels as they were, since the next clip is compared with them.
          EXPECT_EQ(r, DrawGradientRay(&none, Point(31, 22), length, thickness, angle, kFrom, kTo, nullptr));
        }
      }
}

TEST(DrawGradientRay, ClipWithOriginIsAnAreaOfTheBitmap) {
  // Right and Bottom are exclusive: the area is columns 20 to 69 and rows 30 to 59.
  const TRect clip = Rect(20, 30, 70, 60);
  // A ray inside the area is the unclipped ray.
  TBitmap whole, clipped;
  Make(whole, 100, 100);
  Make(clipped, 100, 100);
  DrawGradientRay(&whole, Point(40, 45), 12, 2, 33, kFrom, kTo, nullptr);
  DrawGradientRay(&clipped, Point(40, 45), 12, 2, 33, kFrom, kTo, &clip);
  EXPECT_EQ(WrittenPixels(clipped), WrittenPixels(whole));

  // A ray leaving it stops on its edge.
  TBitmap b;
  Make(b, 100, 100);
  // At angle 0 there is one step, whose run of 100 pixels is cut to the 30 columns 40 to 69. The
  // returned x is Right itself, one past the last painted column.
  EXPECT_EQ(DrawGradientRay(&b, Point(40, 45), 100, 100, 0, kFrom, kTo, &clip), Point(70, 45));
  Written row;
  for (int x = 40; x < 70; ++x) row[{x, 45}] = RampColour(kFrom, kTo, 1, 0);
  EXPECT_EQ(WrittenPixels(b), row);

  // Leftward and upward the edges are Left and Top, not 0.  (tan 225° is
  // just below 1, so the end truncates to column 26.)
  Make(b, 100, 100);
  EXPECT_EQ(DrawGradientRay(&b, Point(40, 45), 100, 0, 225, kFrom, kTo, &clip), Point(26, 30));
  for (const auto& [at, colour] : WrittenPixels(b)) {
    EXPECT_GE(at.first, 20);
    EXPECT_GE(at.second, 30);
  }
  // Step 15 reaches the top row at column 25 although the returned point says 26, so the two may
  // differ by one. The ramp still divides by the full 71.7.
  EXPECT_EQ(At(b, 25, 30), RampColour(kFrom, kTo, RampLength(100, 225, false), 15));

  // A centre inside the bitmap but outside the area draws nothing.
  for (TPoint centre : {Point(19, 45), Point(70, 45), Point(40, 29), Point(40, 60)}) {
    Make(b, 100, 100);
    // Each centre is just beyond one edge. At 20 degrees the ray heads right and down, so from
    // (19, 45) and (40, 29) it would enter the area, yet it must be dropped whole.
    DrawGradientRay(&b, centre, 30, 3, 20, kFrom, kTo, &clip);
    EXPECT_TRUE(WrittenPixels(b).empty());
  }
}

}  // namespace
