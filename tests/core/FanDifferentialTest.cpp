// The fast fans and the ray rasteriser against their straightforward exact
// paths, over many random scenes and with one, two, three and eight drawing
// threads: the bitmaps must match byte for byte, untouched pixels and the
// guard bytes around the rows included.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <cstring>
#include <vector>
#include <random>
#include <string>

#include "ReferenceRasterisers.h"
#include "raster/Urgbhsx.h"
#include "support/CpuLevels.h"
#include "support/BitmapTools.h"
#include "support/RandomScenes.h"
#include "raster/fan/owners/OwnerKernels.h"
#include "raster/ray/RaySteps.h"
#include "base/Workers.h"

namespace {

using testutil::FillNoise;
using testutil::RandomClip;
using testutil::Rng;

struct FanScene {
  int w, h;
  TPoint centre;
  float radius, start;
  int clipKind;  // 0 none, 1 the whole bitmap, 2 inside with an origin, 3 reaching past the bitmap
  TRect clip;
  TColor from, to;
  uint32_t noise;

  const TRect* Clip() const { return clipKind ? &clip : nullptr; }
  std::string Describe() const {
    std::string s = std::to_string(w) + "x" + std::to_string(h) + " centre (" + std::to_string(centre.X) + ", " +
                    std::to_string(centre.Y) + ") radius " + std::to_string(radius) + " start " +
                    std::to_string(start) + " colours " + std::to_string(from) + " -> " + std::to_string(to);
    if (clipKind)
      s += " clip " + std::to_string(clip.Left) + "," + std::to_string(clip.Top) + "," + std::to_string(clip.Right) +
           "," + std::to_string(clip.Bottom);
    return s;
  }
};

// The same pixel format, size and pixels.
bool SameBytes(const TBitmap& a, const TBitmap& b) {
  return a.PixelFormat() == b.PixelFormat() && testutil::SamePixels(a, b);
}

TColor AnyColour(Rng& r) {
  const TColor named[] = {clBlack, clWhite, clRed, clBlue, clNavy, clYellow, clFuchsia, clBtnFace, clMoneyGreen, clGray};
  return r.Chance(60) ? TColor(r.Bits() & 0xFFFFFF) : named[r.Int(0, 9)];
}

FanScene RandomFanScene(Rng& r) {
  FanScene s{};
  const int size = r.Int(0, 9);
  s.w = size == 0 ? r.Int(1, 4) : size < 8 ? r.Int(1, 61) : r.Int(60, 240);
  s.h = size == 0 ? r.Int(1, 4) : size < 8 ? r.Int(1, 47) : r.Int(40, 180);
  // Centres anywhere inside, often on an edge or a corner, now and then
  // just outside.
  const int where = r.Int(0, 9);
  s.centre.X = where < 3 ? r.Int(0, 1) * (s.w - 1) : r.Int(0, s.w - 1);
  s.centre.Y = where >= 2 && where < 5 ? r.Int(0, 1) * (s.h - 1) : r.Int(0, s.h - 1);
  if (where == 9) (r.Chance(50) ? s.centre.X : s.centre.Y) = r.Chance(50) ? -1 : (r.Chance(50) ? s.w : s.h);

  static const float special[] = {0, -0.0f, 1, 0.4f, -5, -60, 40.51628875732422f, 40.516292572021484f, 41, 50.1f,
                                  81.0325851f, 121.55f};
  const int kind = r.Int(0, 9);
  if (kind < 3)
    s.radius = special[r.Int(0, 11)];
  else if (kind < 8)
    s.radius = r.Real(-10, 90);
  else
    s.radius = r.Real(90, float(std::max(100, 2 * std::max(s.w, s.h))));
  static const float angles[] = {0, 45, 90, 135, 180, 225, 270, 315, -45, -90, 360, 725, -370, 10.3f, -10.3f, 1};
  s.start = r.Chance(30) ? angles[r.Int(0, 15)] : r.Real(-1000, 1000);

  s.clipKind = r.Chance(55) ? 0 : r.Int(1, 3);
  if (s.clipKind == 1) s.clip = Rect(0, 0, s.w, s.h);
  if (s.clipKind == 2) {
    const int l = r.Int(0, s.w - 1), t = r.Int(0, s.h - 1);
    s.clip = Rect(l, t, r.Int(l + 1, s.w), r.Int(t + 1, s.h));
    // Mostly with the centre inside the clip, so that something is drawn.
    if (r.Chance(80)) s.centre = Point(r.Int(l, s.clip.Right - 1), r.Int(t, s.clip.Bottom - 1));
  }
  if (s.clipKind == 3) s.clip = Rect(r.Int(-20, s.w / 2), r.Int(-20, s.h / 2), r.Int(s.w, s.w + 30), r.Int(s.h, s.h + 30));
  s.from = AnyColour(r);
  s.to = r.Chance(10) ? s.from : AnyColour(r);
  s.noise = r.Bits();
  return s;
}

// How many threads draw, and whether the owner kernels of this processor
// run or the plain paths that other processors take.
struct DrawSetup {
  int threads;
  shadix::CpuLevel level;
};
void PrintTo(const DrawSetup& s, std::ostream* os) {
  *os << "threads: " << s.threads << ", " << shadix::CpuLevelName(s.level);
}

class Threads : public ::testing::TestWithParam<DrawSetup> {
 protected:
  void SetUp() override {
    saved_ = shadix::DrawThreads();
    shadix::SetDrawThreads(GetParam().threads);
    level_.emplace(GetParam().level);
    TBitmap::SetGuardBytes(8);
  }
  void TearDown() override {
    shadix::SetDrawThreads(saved_);
    level_.reset();
    TBitmap::SetGuardBytes(0);
  }
  std::optional<shadix::ScopedCpuLevel> level_;

  // Draws the scene with both paths, each into its own copy of the same
  // noise, and compares.
  template <class Fast, class Slow>
  void CompareScene(const FanScene& s, const std::string& what, Fast fast, Slow slow) {
    TBitmap a, b;
    a.SetSize(s.w, s.h);
    b.SetSize(s.w, s.h);
    FillNoise(a, s.noise);
    FillNoise(b, s.noise);
    fast(s, &a);
    slow(s, &b);
    ASSERT_TRUE(a.GuardsIntact()) << what << s.Describe();
    ASSERT_TRUE(SameBytes(a, b)) << what << s.Describe();
  }

  template <class Fast, class Slow>
  void CompareFans(uint32_t seed, int count, Fast fast, Slow slow) {
    Rng r(seed);
    for (int n = 0; n < count && !HasFatalFailure(); ++n)
      CompareScene(RandomFanScene(r), "scene " + std::to_string(n) + ": ", fast, slow);
  }

  // The scene as a radial and as a conic fan.
  void CompareBothFans(const FanScene& s) {
    CompareScene(
        s, "radial ",
        [](const FanScene& s, TBitmap* b) { DrawRadialGradient(s.centre, b, s.radius, s.from, s.to, s.Clip()); },
        [](const FanScene& s, TBitmap* b) {
          reference::DrawRadialGradient(s.centre, b, s.radius, s.from, s.to, s.Clip());
        });
    if (HasFatalFailure()) return;
    CompareScene(
        s, "conic ",
        [](const FanScene& s, TBitmap* b) {
          DrawConicGradient(s.start, s.centre, b, s.radius, s.from, s.to, s.Clip());
        },
        [](const FanScene& s, TBitmap* b) {
          reference::DrawConicGradient(s.start, s.centre, b, s.radius, s.from, s.to, s.Clip());
        });
  }

 private:
  int saved_ = 1;
};

TEST_P(Threads, RadialFanMatchesTheStraightforwardPath) {
  CompareFans(
      21, 1500,
      [](const FanScene& s, TBitmap* b) { DrawRadialGradient(s.centre, b, s.radius, s.from, s.to, s.Clip()); },
      [](const FanScene& s, TBitmap* b) {
        reference::DrawRadialGradient(s.centre, b, s.radius, s.from, s.to, s.Clip());
      });
}

TEST_P(Threads, ConicFanMatchesTheStraightforwardPath) {
  CompareFans(
      22, 1500,
      [](const FanScene& s, TBitmap* b) {
        DrawConicGradient(s.start, s.centre, b, s.radius, s.from, s.to, s.Clip());
      },
      [](const FanScene& s, TBitmap* b) {
        reference::DrawConicGradient(s.start, s.centre, b, s.radius, s.from, s.to, s.Clip());
      });
}

TEST_P(Threads, FansOverAFullWindowMatch) {
  // The window's own case: a large bitmap, a large radius, no clip, the
  // centre in the middle and near the edges.
  Rng r(23);
  for (const TPoint centre : {Point(200, 150), Point(3, 297), Point(399, 0), Point(137, 211)}) {
    FanScene s{};
    s.w = 400;
    s.h = 300;
    s.centre = centre;
    s.radius = centre.X == 3 ? 1024.0f : r.Real(300, 700);
    s.start = r.Real(-400, 400);
    s.from = AnyColour(r);
    s.to = AnyColour(r);
    s.noise = r.Bits();
    CompareBothFans(s);
    if (HasFatalFailure()) return;
  }
}

TEST_P(Threads, FansOfTheLargestDensityMatch) {
  // Radii from 5000 to 20000 pixels give 124 to 494 rays per degree, far
  // more rays than pixels; negative ones draw every ray backward.  Centres
  // inside, on edges and in corners, sizes past one tile of work.  The last
  // two start from a colour so dark that it takes many steps to change.
  Rng r(26);
  const float radii[] = {1.2e4f, 1e4f, 2e4f, -2e4f, 1.5e4f, 5000.0f, 1.1e4f, 1.1e4f};
  const TPoint centres[] = {Point(70, 50), Point(0, 0),  Point(159, 77), Point(13, 99),
                            Point(150, 0), Point(80, 60), Point(0, 0),   Point(158, 98)};
  for (int n = 0; n < 8; ++n) {
    FanScene s{};
    s.w = 160;
    s.h = 100;
    s.centre = centres[n];
    s.radius = radii[n];
    s.start = r.Real(-400, 400);
    s.from = n < 6 ? AnyColour(r) : TColor(0x010001);
    s.to = n < 6 ? AnyColour(r) : clBlue;
    s.noise = r.Bits();
    CompareBothFans(s);
    if (HasFatalFailure()) return;
  }
}

// Every thread count on the fastest path; one and two threads on each
// other path the machine has.
std::vector<DrawSetup> DrawSetups() {
  const std::vector<shadix::CpuLevel> levels = shadix::RunnableCpuLevels();
  std::vector<DrawSetup> setups;
  for (int threads : {1, 2, 3, 8}) setups.push_back({threads, levels.back()});
  for (size_t l = 0; l + 1 < levels.size(); ++l)
    for (int threads : {1, 2}) setups.push_back({threads, levels[l]});
  return setups;
}

INSTANTIATE_TEST_SUITE_P(OneToEight, Threads, ::testing::ValuesIn(DrawSetups()), [](const auto& info) {
  return std::to_string(info.param.threads) + "Thread" + shadix::CpuLevelName(info.param.level);
});

// Fans denser than 256 rays a degree, from radius 10372.17 up to the
// largest radius (2,469 rays a degree), against the straightforward path:
// the singles either side of 256 rays a degree, a few radii between, and
// the largest, over small bitmaps with centres in the middle, on an edge,
// in a corner and inside a clip.  The straightforward path draws each
// scene once; the fast fans draw it on every path the machine has.
TEST(DenseFans, MatchTheStraightforwardPathUpToTheLargestRadius) {
  struct Case {
    int w, h;
    TPoint centre;
    float radius, start;
    TColor from, to;
    std::optional<TRect> clip;
  };
  const Case cases[] = {
      // 257 rays a degree at 10373, and the singles either side of the
      // step from 256 to 257.
      {64, 64, Point(32, 32), 10373, 0, clRed, clBlue, {}},
      {64, 64, Point(32, 32), 0x1.44215cp+13f, 0, clRed, clBlue, {}},
      {64, 64, Point(32, 32), 0x1.44215ep+13f, 0, clRed, clBlue, {}},
      {48, 40, Point(0, 39), 2e4f, 33.3f, clNavy, clYellow, {}},
      {64, 64, Point(30, 30), 3e4f, -10.3f, TColor(0x30C0F0), clMaroon, Rect(10, 12, 60, 50)},
      {64, 64, Point(63, 10), 5e4f, -200.5f, clWhite, TColor(0x102030), {}},
      {64, 64, Point(32, 32), kMaxFanRadius, 0, clRed, clBlue, {}},
      {40, 30, Point(3, 2), kMaxFanRadius, 91.7f, clFuchsia, clTeal, {}},
  };
  const int saved = shadix::DrawThreads();
  TBitmap::SetGuardBytes(8);
  for (const Case& k : cases) {
    const TRect* clip = k.clip ? &*k.clip : nullptr;
    const std::string what = std::to_string(k.w) + "x" + std::to_string(k.h) + " at " + std::to_string(k.centre.X) +
                             "," + std::to_string(k.centre.Y) + " radius " + std::to_string(k.radius) + " start " +
                             std::to_string(k.start) + (clip ? " clipped" : "");
    auto fresh = [&](TBitmap& b) {
      b.SetSize(k.w, k.h);
      FillNoise(b, 61);
    };
    TBitmap radial, conic;
    fresh(radial);
    fresh(conic);
    reference::DrawRadialGradient(k.centre, &radial, k.radius, k.from, k.to, clip);
    reference::DrawConicGradient(k.start, k.centre, &conic, k.radius, k.from, k.to, clip);
    for (const DrawSetup& setup : DrawSetups()) {
      shadix::SetDrawThreads(setup.threads);
      const shadix::ScopedCpuLevel level(setup.level);
      TBitmap a, b;
      fresh(a);
      fresh(b);
      DrawRadialGradient(k.centre, &a, k.radius, k.from, k.to, clip);
      DrawConicGradient(k.start, k.centre, &b, k.radius, k.from, k.to, clip);
      EXPECT_TRUE(a.GuardsIntact() && SameBytes(a, radial)) << "radial " << what << " on " << ::testing::PrintToString(setup);
      EXPECT_TRUE(b.GuardsIntact() && SameBytes(b, conic)) << "conic " << what << " on " << ::testing::PrintToString(setup);
    }
  }
  shadix::SetDrawThreads(saved);
  TBitmap::SetGuardBytes(0);
}

// One ray a degree more changes the picture: at radius 10373 (257 rays a
// degree) the conic fan over 64x64 is not the one of radius 10372 (256),
// whose every ray has another colour and angle.
TEST(DenseFans, PastTwoHundredFiftySixRaysADegreeThePictureChanges) {
  TBitmap at10372, at10373;
  for (TBitmap* b : {&at10372, &at10373}) {
    b->SetSize(64, 64);
    FillNoise(*b, 63);
  }
  DrawConicGradient(0, Point(32, 32), &at10372, 10372, clRed, clBlue, nullptr);
  DrawConicGradient(0, Point(32, 32), &at10373, 10373, clRed, clBlue, nullptr);
  EXPECT_FALSE(SameBytes(at10372, at10373));
}

// Above the largest radius neither fan draws anything, on either path:
// every pixel keeps its value.
TEST(DenseFans, AboveTheLargestRadiusNothingIsDrawn) {
  const float radii[] = {std::nextafter(kMaxFanRadius, std::numeric_limits<float>::infinity()), 1e6f, 1e11f,
                         3.4028235e38f, std::numeric_limits<float>::infinity()};
  for (const float radius : radii)
    for (const TPoint centre : {Point(0, 0), Point(10, 7), Point(19, 14)}) {
      TBitmap before, fast, slow;
      for (TBitmap* b : {&before, &fast, &slow}) {
        b->SetSize(20, 15);
        FillNoise(*b, 62);
      }
      DrawRadialGradient(centre, &fast, radius, clRed, clBlue, nullptr);
      reference::DrawRadialGradient(centre, &slow, radius, clRed, clBlue, nullptr);
      EXPECT_TRUE(SameBytes(fast, before) && SameBytes(slow, before)) << "radial, radius " << radius;
      DrawConicGradient(30, centre, &fast, radius, clRed, clBlue, nullptr);
      reference::DrawConicGradient(30, centre, &slow, radius, clRed, clBlue, nullptr);
      EXPECT_TRUE(SameBytes(fast, before) && SameBytes(slow, before)) << "conic, radius " << radius;
    }
}

TEST(RayFastPath, SingleRaysMatchTheStraightforwardPath) {
  TBitmap::SetGuardBytes(8);
  Rng r(24);
  for (int n = 0; n < 20000; ++n) {
    const int w = r.Int(1, 70), h = r.Int(1, 70);
    const TPoint centre = Point(r.Int(-2, w + 1), r.Int(-2, h + 1));
    const float length = r.Chance(10) ? float(r.Int(-3, 3)) : r.Real(-120, 120);
    const float angle = r.Chance(20) ? float(45 * r.Int(-16, 16)) : r.Real(-800, 800);
    const int thickness = r.Chance(70) ? r.Int(-1, 1) : r.Int(2, 9);
    TRect clip;
    const TRect* c = RandomClip(r, w, h, clip);
    const TColor from = AnyColour(r), to = r.Chance(10) ? from : AnyColour(r);
    const uint32_t noise = r.Bits();
    TBitmap a, b;
    a.SetSize(w, h);
    b.SetSize(w, h);
    FillNoise(a, noise);
    FillNoise(b, noise);
    const TPoint ea = DrawGradientRay(&a, centre, length, thickness, angle, from, to, c);
    const TPoint eb = reference::DrawGradientRay(&b, centre, length, thickness, angle, from, to, c);
    const std::string what = "ray " + std::to_string(n) + ": " + std::to_string(w) + "x" + std::to_string(h) +
                             " length " + std::to_string(length) + " angle " + std::to_string(angle);
    ASSERT_TRUE(a.GuardsIntact()) << what;
    ASSERT_EQ(ea.X, eb.X) << what;
    ASSERT_EQ(ea.Y, eb.Y) << what;
    ASSERT_TRUE(SameBytes(a, b)) << what;
  }
  TBitmap::SetGuardBytes(0);
}

TEST(RaySteps, PlaceEveryStepWhereTheAccumulatorDoes) {
  // Step positions from i * slope against the step-by-step accumulator, on
  // large areas and long rays, and on slopes close to small fractions p / q,
  // where i * slope comes within rounding of a whole number at i = q.
  Rng r(25);
  std::vector<int32_t> fast(5000), exact(5000);
  // Only the sizes matter here: a few bitmaps, made once.
  TBitmap bitmaps[12];
  for (TBitmap& b : bitmaps) b.SetSize(r.Int(1, 2000), r.Int(1, 2000));
  bitmaps[0].SetSize(1, 1500);
  bitmaps[1].SetSize(1500, 1);
  for (int n = 0; n < 100000; ++n) {
    const TBitmap& b = bitmaps[r.Int(0, 11)];
    const TRect clip = Rect(r.Int(0, 50), r.Int(0, 50), r.Int(100, 3000), r.Int(100, 3000));
    const bool clipped = r.Chance(30);
    const shadix::Area area(b, clipped ? &clip : nullptr);
    const shadix::RayLimits lim(area);
    const TPoint centre = Point(r.Int(0, b.Width() - 1), r.Int(0, b.Height() - 1));
    float angle;
    if (r.Chance(50)) {
      const int p = r.Int(1, 40), q = r.Int(1, 300);
      angle = float(std::atan2(double(r.Chance(50) ? p : q), double(r.Chance(50) ? q : p)) * 180 / 3.141592653589793);
      angle += float(90 * r.Int(-4, 4));
    } else {
      angle = r.Real(-720, 720);
    }
    const float length = r.Chance(10) ? r.Real(-3000, 0) : r.Real(0, 3000);
    const shadix::RayPlan plan = shadix::PlanRay(area, centre, length, angle);
    if (!plan.draws) continue;
    const shadix::RayClamps clamps(lim, plan.X0, plan.Y0);
    const int64_t most = r.Chance(10) ? r.Int(1, 50) : 5000;
    const int32_t pitch = int32_t(b.BytesPerLine());
    const int64_t nf = shadix::RaySteps(plan, lim, clamps, pitch, most, fast.data());
    const int64_t ne = shadix::ExactRaySteps(plan, lim, pitch, most, exact.data());
    ASSERT_EQ(nf, ne) << "angle " << angle << " length " << length;
    for (int64_t k = 0; k < nf; ++k)
      ASSERT_EQ(fast[k], exact[k]) << "step " << k << " angle " << angle << " length " << length;
  }
}

// The minor clamp's thresholds are exact: at Hi the single start + acc
// first reaches the far limit, at Lo it first stops falling short of the
// near one; the double just below each does not.  Starts on a limit, far
// from the origin, and limits no single holds exactly.
TEST(RaySteps, ClampThresholdsAreTheFirstAccsThatReach) {
  struct Case {
    int64_t start, lo, hi;
  };
  const Case cases[] = {{0, 0, 1},        {5, 0, 6},           {99, 0, 100},          {40, 40, 44},
                        {7, 3, 8},        {16383, 0, 16384},   {2147483646, 0, 2147483647},
                        {16777217, 16777215, 16777219},      {-5, -10, 3},          {300, 299, 100000}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.start) + " in " + std::to_string(k.lo) + ".." + std::to_string(k.hi));
    const shadix::MinorClamp c = shadix::MinorClampOf(k.start, k.lo, k.hi);
    auto single = [&](double acc) { return (long double)shadix::StoreSingle((long double)k.start + acc); };
    ASSERT_TRUE(std::isfinite(c.Hi) && std::isfinite(c.Lo));
    EXPECT_GE(single(c.Hi), (long double)k.hi);
    EXPECT_LT(single(std::nextafter(c.Hi, -HUGE_VAL)), (long double)k.hi);
    EXPECT_FALSE(single(c.Lo) < (long double)k.lo);
    EXPECT_LT(single(std::nextafter(c.Lo, -HUGE_VAL)), (long double)k.lo);
  }
}

TEST(RaySteps, SlopesThatSumToNearWholeNumbersAreWalked) {
  // Ten steps of 0.1 accumulate to just below 1 while 10 * 0.1 rounds to 1;
  // likewise for other decimal and third fractions.  Such rays must come
  // out as the accumulator places them.
  TBitmap b;
  b.SetSize(700, 500);
  const shadix::Area area(b, nullptr);
  const shadix::RayLimits lim(area);
  std::vector<int32_t> fast(800), exact(800);
  const int32_t pitch = int32_t(b.BytesPerLine());
  int differsFromProducts = 0;
  for (const double slope : {0.1, 0.2, 0.3, 0.7, 0.9, 1.0 / 3, 2.0 / 3, 0.01, 0.07, 0.13}) {
    for (const double sign : {1.0, -1.0})
      for (const auto branch : {shadix::RayBranch::Steep, shadix::RayBranch::Shallow})
        for (const bool forward : {true, false}) {
          shadix::RayPlan plan{};
          plan.draws = true;
          plan.branch = branch;
          plan.X0 = 350;
          plan.Y0 = 250;
          plan.steps = 240;
          plan.forward = forward;
          plan.dx = plan.dy = forward ? 240 : -240;
          plan.slope = sign * slope;
          plan.n = 241;
          const shadix::RayClamps clamps(lim, plan.X0, plan.Y0);
          const int64_t nf = shadix::RaySteps(plan, lim, clamps, pitch, 800, fast.data());
          const int64_t ne = shadix::ExactRaySteps(plan, lim, pitch, 800, exact.data());
          ASSERT_EQ(nf, ne) << "slope " << plan.slope;
          for (int64_t k = 0; k < nf; ++k) {
            ASSERT_EQ(fast[k], exact[k]) << "step " << k << " slope " << plan.slope;
            const int64_t row = exact[k] / pitch, col = exact[k] % pitch / 3;
            const int64_t minor = branch == shadix::RayBranch::Steep ? col - 350 : row - 250;
            differsFromProducts += minor != int64_t(double(k) * plan.slope);
          }
        }
  }
  // The case is real: somewhere the accumulator and the product disagree.
  EXPECT_GT(differsFromProducts, 0);
}

}  // namespace
