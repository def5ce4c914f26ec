// The fans' cached ray angles: a cached table gives every ray the plan its own
// set-up from the angle gives, whatever fans were drawn before and from two
// threads at once; and fans drawn one after another, as a drag draws them,
// match the straightforward path while the radius and colours change.
#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "ReferenceRasterisers.h"
#include "raster/Urgbhsx.h"
#include "raster/fan/Fans.h"
#include "raster/fan/RayAngles.h"
#include "raster/ray/RayPlan.h"
#include "base/Workers.h"
#include "support/BitmapTools.h"

using namespace shadix;

namespace {

struct PlanCase {
  int w, h;
  TPoint centre;
  float radius;
  bool clipped;
  TRect clip;
  FanKind kind;
  float start;  // the conic fan's
};

// Consecutive cases change c, and the kind, from one to the next.
const PlanCase kCases[] = {
    {800, 600, {400, 300}, kMaxFanRadius, false, {}, kRadialFan, 0},     // c = 2469, the largest
    {800, 600, {0, 0}, 50.1f, false, {}, kRadialFan, 0},                // c = 2
    {64, 48, {63, 47}, 1024, true, {10, 5, 64, 48}, kRadialFan, 0},     // c = 26, a corner of the clip
    {800, 600, {799, 300}, 10372, false, {}, kConicFan, 10.3f},          // c = 256
    {200, 100, {10, 99}, 2e4f, true, {-20, -20, 250, 130}, kConicFan, -725},  // c = 494
    {30, 20, {15, 10}, -45, false, {}, kRadialFan, 0},                  // backward, c = 1
    {1, 1, {0, 0}, 5, false, {}, kConicFan, 1e30f},                     // offset held at the 32-bit limit
    {100, 100, {50, 50}, 0, false, {}, kRadialFan, 0},                  // no extent
    // Short rays: near the horizontal their ends stay on the centre's row,
    // which turns a shallow angle's plan diagonal.
    {800, 600, {400, 300}, 3, false, {}, kRadialFan, 0},
    {40, 30, {39, 0}, 2.5f, true, {0, 0, 40, 30}, kConicFan, -0.4f},
};

std::string Describe(const PlanCase& k) {
  return (k.kind == kRadialFan ? "radial " : "conic ") + std::to_string(k.w) + "x" + std::to_string(k.h) + " at " +
         std::to_string(k.centre.X) + "," + std::to_string(k.centre.Y) + " radius " + std::to_string(k.radius);
}

bool SamePlan(const RayPlan& a, const RayPlan& b) {
  return a.E == b.E && a.draws == b.draws && a.branch == b.branch && a.X0 == b.X0 && a.Y0 == b.Y0 &&
         a.steps == b.steps && a.forward == b.forward && a.dx == b.dx && a.dy == b.dy &&
         std::memcmp(&a.slope, &b.slope, sizeof a.slope) == 0 && std::memcmp(&a.n, &b.n, sizeof a.n) == 0;
}

// How many rays of the case's fan get another plan from the cached table
// than from their angles.
int64_t Mismatches(const PlanCase& k) {
  TBitmap bitmap;
  bitmap.SetSize(k.w, k.h);
  const Area area(bitmap, k.clipped ? &k.clip : nullptr);
  const int32_t c = RayDensity(k.radius);
  const ConicSchedule conic(k.start, c, clRed, clBlue);
  auto angleOf = [&](int64_t m) {
    const int32_t i = int32_t(m / c), j = int32_t(m % c);
    return k.kind == kRadialFan ? RadialRayAngle(c, i, j) : conic.Angle(i, j);
  };
  const int64_t rays = 360 * int64_t(c);
  const auto table = FanAngles({k.kind, c, k.kind == kConicFan ? conic.StartOffset() : 0}, rays, angleOf);
  if (int64_t(table->size()) != rays) return rays;
  int64_t wrong = 0;
  for (int64_t m = 0; m < rays; ++m)
    wrong += !SamePlan(PlanRay(area, k.centre, k.radius, (*table)[size_t(m)]),
                       PlanRay(area, k.centre, k.radius, angleOf(m)));
  return wrong;
}

TEST(PlanRay, AnEndOnTheCentresRowTakesTheDiagonalWithTheFoldedSine) {
  // Short rays near the horizontal: their angles alone would give the
  // shallow branch and a cosine ramp; the end on the centre's row gives the
  // diagonal branch, slope 1 and the sine of the folded angle.  (Only the
  // centre is drawn, with the from colour whatever the ramp, so the bytes
  // cannot tell.)
  struct Case {
    float length, angle, folded;
  };
  const Case cases[] = {{3, 5, 5}, {3, 185, 175}, {-3, 355, 355}, {2.5f, -0.4f, -0.4f}, {3, 725, 5}};
  TBitmap bitmap;
  bitmap.SetSize(800, 600);
  const Area area(bitmap, nullptr);
  for (const Case& k : cases) {
    const RayPlan p = PlanRay(area, Point(400, 300), k.length, k.angle);
    EXPECT_TRUE(p.draws);
    EXPECT_EQ(p.E.Y, 300) << k.angle;
    EXPECT_EQ(p.branch, RayBranch::Diagonal) << k.angle;
    EXPECT_EQ(p.slope, 1.0) << k.angle;
    EXPECT_EQ(p.n, double(std::fabs(Ext(k.length) * Ext(std::sin(DegToRadians(k.folded)))) + 1.0L)) << k.angle;
    EXPECT_EQ(PlanRayAngle(k.angle).shape.branch, RayBranch::Shallow) << k.angle;
  }
}

class CachedAngles : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    saved_ = DrawThreads();
    SetDrawThreads(GetParam());
  }
  void TearDown() override { SetDrawThreads(saved_); }

 private:
  int saved_ = 1;
};

TEST_P(CachedAngles, GiveThePlansOfTheAngles) {
  // Twice round, so that the second round meets tables cached by the first
  // or built again after being dropped.
  for (int round = 0; round < 2; ++round)
    for (const PlanCase& k : kCases) EXPECT_EQ(Mismatches(k), 0) << Describe(k);
}

TEST_P(CachedAngles, GiveThePlansOfTheAnglesFromTwoThreadsAtOnce) {
  // The two threads go through the cases in opposite orders, so that one
  // asks for a table while the other builds or drops it.
  std::atomic<int64_t> wrong[2] = {0, 0};
  auto run = [&](int t) {
    for (int round = 0; round < 3; ++round)
      for (size_t n = 0; n < std::size(kCases); ++n)
        wrong[t] += Mismatches(kCases[t == 0 ? n : std::size(kCases) - 1 - n]);
  };
  std::thread other(run, 1);
  run(0);
  other.join();
  EXPECT_EQ(wrong[0].load(), 0);
  EXPECT_EQ(wrong[1].load(), 0);
}

INSTANTIATE_TEST_SUITE_P(OneTwoThree, CachedAngles, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return std::to_string(info.param) + "Thread"; });

TEST(CachedAngles, ATableHandedOutOutlivesItsPlaceInTheCache) {
  auto angleOf = [](int64_t m) { return RadialRayAngle(3, int32_t(m / 3), int32_t(m % 3)); };
  const auto first = FanAngles({kRadialFan, 3, 0}, 1080, angleOf);
  EXPECT_EQ(FanAngles({kRadialFan, 3, 0}, 1080, angleOf), first);
  // Enough other tables to push it out.
  for (int32_t c = 4; c < 4 + kCachedFanAngleTables; ++c)
    FanAngles({kRadialFan, c, 0}, 360 * c, [c](int64_t m) { return RadialRayAngle(c, int32_t(m / c), int32_t(m % c)); });
  const auto again = FanAngles({kRadialFan, 3, 0}, 1080, angleOf);
  EXPECT_NE(again, first);
  ASSERT_EQ(first->size(), again->size());
  for (size_t m = 0; m < first->size(); ++m) {
    const RayTrig a = (*first)[m].trig, b = (*again)[m].trig;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(RayTrig)), 0) << m;
  }
}

// The tables of the densest fans (888,840 rays, 59 MB each) are cached one
// at a time: a second pushes the first out, while a small one stays beside
// either.
TEST(CachedAngles, TheDensestTablesAreCachedOneAtATime) {
  const int32_t c = RayDensity(kMaxFanRadius);
  ASSERT_GT(FanAngleBytes(360 * size_t(c)), kCachedFanAngleBytes / 2);
  ASSERT_LE(FanAngleBytes(360 * size_t(c)) + FanAngleBytes(720), kCachedFanAngleBytes);
  const ConicSchedule conic(0.5f, c, clRed, clBlue);
  auto radialOf = [c](int64_t m) { return RadialRayAngle(c, int32_t(m / c), int32_t(m % c)); };
  auto conicOf = [&](int64_t m) { return conic.Angle(int32_t(m / c), int32_t(m % c)); };
  auto smallOf = [](int64_t m) { return RadialRayAngle(2, int32_t(m / 2), int32_t(m % 2)); };
  const auto small = FanAngles({kRadialFan, 2, 0}, 720, smallOf);
  const auto radial = FanAngles({kRadialFan, c, 0}, 360 * c, radialOf);
  EXPECT_EQ(FanAngles({kRadialFan, 2, 0}, 720, smallOf), small);
  EXPECT_EQ(FanAngles({kRadialFan, c, 0}, 360 * c, radialOf), radial);
  FanAngles({kConicFan, c, conic.StartOffset()}, 360 * c, conicOf);
  EXPECT_NE(FanAngles({kRadialFan, c, 0}, 360 * c, radialOf), radial);
}

// One step of a drag: where the pointer is, with what.
struct DragStep {
  TPoint at;
  float radius, start;
  TColor from, to;
};

TEST(CachedAngles, ADragMatchesTheStraightforwardPath) {
  // The same fan again and again with the centre moving, then with other
  // colours at the same radius (the cached ramp steps must not be reused),
  // other radii of the same c, and another c.
  const DragStep steps[] = {
      {{100, 80}, 3000, 0, clNavy, clYellow},    {{101, 82}, 3000, 0, clNavy, clYellow},
      {{0, 159}, 3000, 0, clNavy, clYellow},     {{101, 82}, 3000, 0, clRed, clYellow},
      {{101, 82}, 3000, 0, clRed, clBlue},       {{101, 82}, 3010, 0, clRed, clBlue},
      {{120, 60}, 1.2e4f, 7.2f, clRed, clBlue}, {{120, 61}, 1.2e4f, 7.2f, clRed, clBlue},
      {{30, 40}, 50.1f, -7.2f, clWhite, clBlack}, {{30, 40}, 50.1f, -7.2f, clBlack, clWhite},
  };
  for (const bool conic : {false, true})
    for (const int threads : {1, 2}) {
      const int saved = DrawThreads();
      SetDrawThreads(threads);
      TBitmap fast, slow;
      fast.SetSize(240, 160);
      slow.SetSize(240, 160);
      testutil::FillNoise(fast, 7);
      testutil::FillNoise(slow, 7);
      for (const DragStep& s : steps) {
        if (conic) {
          DrawConicGradient(s.start, s.at, &fast, s.radius, s.from, s.to, nullptr);
          reference::DrawConicGradient(s.start, s.at, &slow, s.radius, s.from, s.to, nullptr);
        } else {
          DrawRadialGradient(s.at, &fast, s.radius, s.from, s.to, nullptr);
          reference::DrawRadialGradient(s.at, &slow, s.radius, s.from, s.to, nullptr);
        }
      }
      SetDrawThreads(saved);
      EXPECT_TRUE(testutil::SamePixels(fast, slow)) << (conic ? "conic" : "radial") << ", " << threads << " threads";
    }
}

}  // namespace
