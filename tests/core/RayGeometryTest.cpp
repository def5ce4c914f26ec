// Degrees to radians, and ClipRay: a ray's two points, clipped to a
// rectangle with inclusive edges.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <iterator>
#include <string>
#include <vector>

#include "raster/Urgbhsx.h"
#include "raster/fan/Fans.h"
#include "raster/ray/RayEndKernels.h"
#include "raster/ray/RayGeometry.h"
#include "support/CpuLevels.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(DegToRadians, MultipliesByPiThenBy1Over180) {
  EXPECT_EQ(DegToRadians(0), 0.0);
  EXPECT_EQ(DegToRadians(180), 3.141592653589793);
  EXPECT_EQ(DegToRadians(-360), -2 * 3.141592653589793);
  EXPECT_EQ(DegToRadians(90), 3.141592653589793 / 2);
}

struct ClipCase {
  TPoint centre;
  float length, angle;
  TRect bounds;
  TPoint start, end;
};

TEST(ClipRay, EndsAndClipping) {
  const TRect b = Rect(0, 0, 100, 100);
  const ClipCase cases[] = {
      {Point(10, 20), 5, 0, b, Point(10, 20), Point(15, 20)},
      // The cosine term is tiny and truncates away.
      {Point(10, 20), 5, 90, b, Point(10, 20), Point(10, 25)},
      {Point(50, 50), 10, 45, b, Point(50, 50), Point(57, 57)},
      {Point(50, 50), 10, -10, b, Point(50, 50), Point(60, 48)},
      // Raw end (144, 59); the X stage slides it onto Right.
      {Point(95, 50), 50, 10, b, Point(95, 50), Point(100, 51)},
      // Raw end (50, -14); the Y stage slides it onto Top.
      {Point(50, 5), 20, 270, b, Point(50, 5), Point(50, 0)},
      // Both points above Top; at angle exactly 0 only Y changes.
      {Point(10, -5), 20, 0, b, Point(10, 0), Point(30, 0)},
      {Point(10, -5), 20, -0.0f, b, Point(10, 0), Point(30, 0)},
      // 3.5 - 10 truncates toward zero: -6, not -7.
      {Point(3, 50), 10, 180, Rect(-100, -100, 100, 100), Point(3, 50), Point(-6, 50)},
      // No reduction modulo 360 here: 370 is simply 10 degrees.
      {Point(50, 50), 10, 370, b, Point(50, 50), Point(60, 52)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("centre " + std::to_string(c.centre.X) + "," + std::to_string(c.centre.Y) + " angle " +
                 std::to_string(c.angle));
    TPoint p[2] = {Point(-1, -1), Point(-1, -1)};
    ClipRay(p, c.centre, c.length, c.angle, c.bounds);
    EXPECT_EQ(p[0], c.start);
    EXPECT_EQ(p[1], c.end);
  }
}

// Lengths whose sums leave the 32-bit range still end where the ray's line
// crosses the rectangle, on the side the ray points to.
TEST(ClipRay, HugeLengthsEndOnTheCrossedEdge) {
  const TRect b = Rect(0, 0, 100, 100);
  const float lengths[] = {3e9f, 1e10f, 1e20f, FLT_MAX, kInf};
  for (float len : lengths) {
    SCOPED_TRACE(len);
    TPoint p[2];
    // 10 degrees from (50, 50) crosses Right at Y = 50 + 50 tan 10° = 58.8.
    ClipRay(p, Point(50, 50), len, 10, b);
    EXPECT_EQ(p[0], Point(50, 50));
    EXPECT_EQ(p[1].X, 100);
    EXPECT_NEAR(p[1].Y, 58.8, 1.0);
    // Backward, the same line crosses Left at Y = 50 - 8.8.
    ClipRay(p, Point(50, 50), -len, 10, b);
    EXPECT_EQ(p[1].X, 0);
    EXPECT_NEAR(p[1].Y, 41.2, 1.0);
    // 100 degrees crosses Bottom at X = 50 + 50 cot 100° = 41.2.
    ClipRay(p, Point(50, 50), len, 100, b);
    EXPECT_EQ(p[1].Y, 100);
    EXPECT_NEAR(p[1].X, 41.2, 1.0);
    // 0 degrees: sin 0 * length stays 0 even for an infinite length.
    ClipRay(p, Point(50, 50), len, 0, b);
    EXPECT_EQ(p[1], Point(100, 50));
  }
}

TEST(ClipRay, NoNumberMeansNoExtent) {
  const TRect b = Rect(0, 0, 100, 100);
  struct Case {
    TPoint centre;
    float length, angle;
    TPoint expected;  // both points
  };
  const Case cases[] = {
      {Point(20, 30), kNaN, 45, Point(20, 30)},
      {Point(20, 30), 10, kNaN, Point(20, 30)},
      {Point(20, 30), 10, kInf, Point(20, 30)},
      {Point(20, 30), 10, -kInf, Point(20, 30)},
      // Outside, the point moves straight onto the bounds.
      {Point(-50, 300), kNaN, 10, Point(0, 100)},
      {Point(INT_MAX, INT_MIN), 10, kNaN, Point(100, 0)},
  };
  for (const auto& c : cases) {
    TPoint p[2];
    ClipRay(p, c.centre, c.length, c.angle, b);
    EXPECT_EQ(p[0], c.expected);
    EXPECT_EQ(p[1], c.expected);
  }
}

TEST(ClipRay, ExtremeCentresAnglesAndBoundsStayDefined) {
  // With the traps on, none of these may raise; the points are whatever the
  // sliding gives, but the start of a centre inside stays the centre.
  const TPoint centres[] = {Point(0, 0), Point(INT_MAX, INT_MAX), Point(INT_MIN, INT_MIN), Point(INT_MIN, INT_MAX)};
  const float angles[] = {0, -0.0f, 1e-40f, 90, 180, 270, 359.99997f, 3.4e38f, -3.4e38f};
  const float lengths[] = {0, 1, -1, 1e9f, -1e30f, FLT_MAX, -kInf};
  const TRect bounds[] = {Rect(0, 0, 100, 100), Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), Rect(50, 50, 10, 10)};
  for (TPoint c : centres)
    for (float a : angles)
      for (float l : lengths)
        for (const TRect& r : bounds) {
          TPoint p[2];
          ClipRay(p, c, l, a, r);
          if (r.Left == INT_MIN) {
            EXPECT_EQ(p[0], c);
          }
        }
}

// The end worked in doubles (where they settle it), one ray at a time and
// by the vector kernel of every level the machine has, against the same end
// worked wholly in extended precision: every angle of a fan of 256 rays a
// degree (radius 10372) and stray angles, lengths from subnormal to
// infinite, centres on and inside the edges of small, screen-sized and
// unbounded rectangles.
TEST(ClipRay, DoublesGiveTheExtendedPoints) {
  struct Case {
    TRect bounds;
    TPoint centres[3];
  };
  const Case cases[] = {
      {Rect(0, 0, 799, 599), {Point(400, 300), Point(0, 599), Point(60, 40)}},
      {Rect(10, 20, 13, 24), {Point(10, 20), Point(12, 22), Point(13, 24)}},
      {Rect(0, 0, 16383, 4095), {Point(8192, 2048), Point(16383, 0), Point(1, 4094)}},
      {Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), {Point(0, 0), Point(INT_MAX, INT_MIN), Point(-5, 7)}},
  };
  const float lengths[] = {3e38f, kInf, -kInf, 8589934592.0f, 1e4f, 1024, 50.1f, 0.5f, 1e-30f, 1e-45f, -700, 0};
  const int32_t c = 256;
  std::vector<shadix::RayTrig> trigs;
  for (int32_t m = 0; m < 360 * c; ++m) trigs.push_back(shadix::RayTrigOf(shadix::RadialRayAngle(c, m / c, m % c)));
  for (float a : {-0.0f, 1e-40f, 45.0f, -135.0f, 89.99999f, 1e7f, -3.4e38f}) trigs.push_back(shadix::RayTrigOf(a));
  shadix::RayTrigColumns columns;
  columns.Resize(trigs.size());
  for (size_t m = 0; m < trigs.size(); ++m) columns.Set(m, trigs[m]);
  for (const shadix::CpuLevel level : shadix::RunnableCpuLevels()) {
    const shadix::ScopedCpuLevel capped(level);
    const shadix::RayEndsKernel kernel = shadix::ActiveRayEndsKernel();
    std::vector<TPoint> batch(trigs.size());
    for (const Case& k : cases)
      for (TPoint centre : k.centres)
        for (size_t l = 0; l < std::size(lengths); ++l) {
          if (kernel)
            kernel({shadix::RayTrigSpan(columns, 0), int64_t(trigs.size()), centre, lengths[l], k.bounds},
                   batch.data());
          // Every angle for the longest rays, where the values are largest;
          // every seventh for the others.
          for (size_t m = l < 4 ? 0 : l % 7; m < trigs.size(); m += l < 4 ? 1 : 7) {
            TPoint fast[2], slow[2];
            shadix::ClipRayWith(fast, centre, lengths[l], trigs[m], k.bounds);
            shadix::ClipRayWithExtended(slow, centre, lengths[l], trigs[m], k.bounds);
            const bool kernelAgrees = !kernel || batch[m] == slow[1];
            if (fast[0] != slow[0] || fast[1] != slow[1] || !kernelAgrees) {
              ADD_FAILURE() << shadix::CpuLevelName(level) << ": centre (" << centre.X << "," << centre.Y
                            << ") length " << lengths[l] << " ray " << m << ": (" << fast[1].X << "," << fast[1].Y << "), kernel (" << batch[m].X << ","
                            << batch[m].Y << ") against (" << slow[1].X << "," << slow[1].Y << ")";
              return;
            }
          }
        }
  }
}

}  // namespace
