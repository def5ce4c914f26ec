// DrawGradientRay on hostile input, with the floating-point traps on: far
// centres, huge, negative and non-finite lengths and angles, odd thickness
// and clip rectangles.  Nothing may be written outside bitmap ∩ clip, and
// every call must end.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "raster/Urgbhsx.h"
#include "support/BitmapTools.h"

using namespace testutil;

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class RayHostile : public ::testing::Test {
 protected:
  void SetUp() override { TBitmap::SetGuardBytes(16); }
  void TearDown() override { TBitmap::SetGuardBytes(0); }
};

bool InArea(int x, int y, const TRect* clip) {
  return !clip || (x >= clip->Left && x < clip->Right && y >= clip->Top && y < clip->Bottom);
}

TEST_F(RayHostile, NothingOutsideBitmapAndClip) {
  const int W = 23, H = 17;
  const TPoint centres[] = {Point(11, 8),      Point(0, 0),           Point(W - 1, H - 1), Point(W, 5),
                            Point(5, -1),      Point(INT_MAX, INT_MAX), Point(INT_MIN, 3),  Point(-100000, -100000)};
  const float lengths[] = {0, 1, -10, 40, 1e6f, 3e9f, -3e9f, 1e30f, FLT_MAX, kInf, -kInf, kNaN, -0.0f};
  const float angles[] = {0, -0.0f, 1e-40f, 45, 90, -135, 180, 359.99997f, 1e7f, 3.4e38f, -3.4e38f, kNaN, kInf};
  const int thicknesses[] = {0, -7, 1, 5, INT_MAX, INT_MIN};
  const TRect clips[] = {Rect(0, 0, W, H),  Rect(4, 3, 15, 12),   Rect(15, 12, 4, 3),
                         Rect(30, 30, 40, 40), Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), Rect(-5, 9, 8, INT_MAX)};
  for (const TRect* clip : {static_cast<const TRect*>(nullptr), &clips[0], &clips[1], &clips[2], &clips[3],
                            &clips[4], &clips[5]})
    for (TPoint c : centres)
      for (float len : lengths)
        for (float angle : angles)
          for (int t : thicknesses) {
            TBitmap b;
            Make(b, W, H);
            DrawGradientRay(&b, c, len, t, angle, clRed, clAqua, clip);
            const std::string what = "centre " + std::to_string(c.X) + "," + std::to_string(c.Y) + " length " +
                                     std::to_string(len) + " angle " + std::to_string(angle) + " thickness " +
                                     std::to_string(t);
            ASSERT_TRUE(b.GuardsIntact()) << what;
            for (int y = 0; y < H; ++y)
              for (int x = 0; x < W; ++x)
                if (!InArea(x, y, clip)) {
                  ASSERT_EQ(At(b, x, y), kSentinel) << what << " at " << x << "," << y;
                }
          }
}

std::set<std::pair<int, int>> Positions(const TBitmap& b) {
  std::set<std::pair<int, int>> p;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (At(b, x, y) != kSentinel) p.insert({x, y});
  return p;
}

TEST_F(RayHostile, HugeLengthsRunToTheEdgeTheirWayInTheFromColour) {
  // Past the bitmap only the direction matters for the positions; the ramp
  // is then so long that every step keeps the from colour.
  const Px from = RampColour(clRed, clAqua, 1, 0);
  for (float angle : {10.0f, 45.0f, 100.0f, 200.0f, 315.0f, 0.0f, -90.0f}) {
    for (float sign : {1.0f, -1.0f}) {
      TBitmap reference;
      Make(reference, 60, 50);
      DrawGradientRay(&reference, Point(30, 20), sign * 200, 2, angle, clRed, clAqua, nullptr);
      for (float len : {3e9f, 1e20f, FLT_MAX, kInf}) {
        TBitmap b;
        Make(b, 60, 50);
        DrawGradientRay(&b, Point(30, 20), sign * len, 2, angle, clRed, clAqua, nullptr);
        EXPECT_EQ(Positions(b), Positions(reference)) << angle << " " << sign * len;
        for (auto [x, y] : Positions(b)) ASSERT_EQ(At(b, x, y), from);
      }
    }
  }
}

TEST_F(RayHostile, NaNLengthOrNonFiniteAngleDrawsNothing) {
  for (auto [len, angle] : {std::pair<float, float>{kNaN, 30}, {10, kNaN}, {10, kInf}, {kInf, -kInf}}) {
    TBitmap b;
    Make(b, 20, 20);
    EXPECT_EQ(DrawGradientRay(&b, Point(10, 10), len, 3, angle, clRed, clAqua, nullptr), Point(10, 10));
    EXPECT_TRUE(Positions(b).empty());
  }
}

TEST(RayOnTallBitmap, RowsPastWhatASingleHoldsStayInside) {
  // Rows beyond 2^24 are not all singles: 2^24 + 1 rounds to 2^24, so the
  // single-float row test alone would let the run's second pixel fall on
  // row 2^24 + 1, one past the last.
  const int H = (1 << 24) + 1;
  TBitmap b;
  b.SetSize(1, H);
  const Px white{255, 255, 255};
  DrawGradientRay(&b, Point(0, H - 1), 3, 2, 40, clRed, clAqua, nullptr);
  EXPECT_EQ(At(b, 0, H - 1), RampColour(clRed, clAqua, 1, 0));
  EXPECT_EQ(At(b, 0, H - 2), white);
}

}  // namespace
