// A drag's fan stamp against drawing every ray: random drags (one stamp,
// many centres: on and near the edges and corners, the rows next to them,
// a radius away from an edge, anywhere), both fans, small radii on tall
// bitmaps; every frame must give the bytes of the straightforward path,
// untouched pixels included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ReferenceRasterisers.h"
#include "base/Workers.h"
#include "raster/BitmapView.h"
#include "raster/Gradient.h"
#include "raster/Urgbhsx.h"
#include "raster/fan/stamp/FanStamp.h"
#include "raster/fan/stamp/FanStamps.h"
#include "support/BitmapTools.h"
#include "support/RandomScenes.h"

namespace {

using shadix::FanStamp;
using shadix::FanStampKey;
using testutil::Rng;

TColor AnyColour(Rng& r) {
  const TColor named[] = {clBlack, clWhite, clNavy, clYellow, clRed, clBlue, clBtnFace, clGray};
  return r.Chance(50) ? TColor(r.Bits() & 0xFFFFFF) : named[r.Int(0, 7)];
}

// A coordinate of a centre along an axis of n pixels, for a fan reaching
// about reach pixels: on an edge, 1 to 3 pixels in, a reach (and one more
// or less) from an edge, or anywhere.
int AnyCoordinate(Rng& r, int n, int reach) {
  const int pick = r.Int(0, 5);
  int v;
  if (pick == 0)
    v = r.Chance(50) ? 0 : n - 1;
  else if (pick == 1)
    v = r.Chance(50) ? r.Int(1, 3) : n - 1 - r.Int(1, 3);
  else if (pick == 2)
    v = r.Chance(50) ? reach + r.Int(-1, 1) : n - 1 - reach + r.Int(-1, 1);
  else
    v = r.Int(0, n - 1);
  return std::clamp(v, 0, n - 1);
}

void DrawReference(const FanStampKey& k, TPoint centre, TBitmap* b) {
  if (k.conic)
    reference::DrawConicGradient(k.startDeg, centre, b, k.radius, k.from, k.to, nullptr);
  else
    reference::DrawRadialGradient(centre, b, k.radius, k.from, k.to, nullptr);
}

void DrawFast(const FanStampKey& k, TPoint centre, TBitmap* b) {
  if (k.conic)
    DrawConicGradient(k.startDeg, centre, b, k.radius, k.from, k.to, nullptr);
  else
    DrawRadialGradient(centre, b, k.radius, k.from, k.to, nullptr);
}

std::string Describe(const FanStampKey& k, TPoint c) {
  return std::string(k.conic ? "conic" : "radial") + " " + std::to_string(k.width) + "x" + std::to_string(k.height) +
         " radius " + std::to_string(k.radius) + " start " + std::to_string(k.startDeg) + " colours " +
         std::to_string(k.from) + " -> " + std::to_string(k.to) + " centre (" + std::to_string(c.X) + ", " +
         std::to_string(c.Y) + ")";
}

// SHADIX_STAMP_LONG=1: ten times the drags.
int Drags(int n) { return std::getenv("SHADIX_STAMP_LONG") ? 10 * n : n; }

struct Tally {
  int frames = 0, stamped = 0, refusedBuilds = 0;
};

// One drag: the stamp of key, then frames at random centres, each against
// against the literal fan (or, for larger fans, the fast one, which the fan
// tests hold to it) over the same noise.
void Drag(Rng& r, const FanStampKey& key, int frames, bool literal, Tally& t) {
  const std::unique_ptr<FanStamp> stamp = FanStamp::Build(key);
  if (!stamp) {
    ++t.refusedBuilds;
    return;
  }
  TBitmap got, want;
  got.SetPixelFormat(pf24bit);
  want.SetPixelFormat(pf24bit);
  got.SetSize(key.width, key.height);
  want.SetSize(key.width, key.height);
  const int reach = int(key.radius);
  // Over noise, and then each frame over the last, as a drag draws.
  const uint32_t seed = r.Bits();
  testutil::FillNoise(got, seed);
  testutil::FillNoise(want, seed);
  for (int f = 0; f < frames; ++f) {
    const TPoint centre(AnyCoordinate(r, key.width, reach), AnyCoordinate(r, key.height, reach));
    ++t.frames;
    if (stamp->Draw(centre, shadix::ViewOf(got)))
      ++t.stamped;
    else
      DrawFast(key, centre, &got);
    if (literal)
      DrawReference(key, centre, &want);
    else
      DrawFast(key, centre, &want);
    ASSERT_TRUE(testutil::SamePixels(got, want)) << Describe(key, centre);
  }
}

FanStampKey AnyKey(Rng& r, float radius, int w, int h) {
  FanStampKey k;
  k.conic = r.Chance(50);
  k.radius = radius;
  const float starts[] = {0, 1.2f, -10.3f, 200.7f};
  k.startDeg = r.Chance(50) ? starts[r.Int(0, 3)] : r.Real(-400, 400);
  k.from = AnyColour(r);
  k.to = AnyColour(r);
  k.width = w;
  k.height = h;
  return k;
}

TEST(FanStamp, SmallFansOnTallBitmapsGiveEveryRaysBytes) {
  Rng r(3201);
  Tally t;
  for (int threads : {1, 2}) {
    shadix::SetDrawThreads(threads);
    for (int d = 0; d < Drags(1200); ++d) {
      const float radius = r.Chance(80) ? float(r.Int(1, 15)) : r.Real(0, 16);
      const bool tall = r.Chance(30);
      const int w = r.Int(8, 48), h = tall ? r.Int(1000, 2100) : r.Int(8, 48);
      Drag(r, AnyKey(r, radius, w, h), 6, true, t);
      if (HasFatalFailure()) return;
    }
  }
  shadix::SetDrawThreads(shadix::kMaxDrawThreads);
  // Nearly every frame takes the stamp: the close ends are rare.
  EXPECT_GT(t.stamped, t.frames * 9 / 10) << t.stamped << " of " << t.frames;
}

TEST(FanStamp, LargerFansGiveTheFanPathsBytes) {
  Rng r(3202);
  Tally t;
  for (int d = 0; d < Drags(160); ++d) {
    const float radius = r.Chance(20) ? 1024.0f : r.Chance(50) ? float(r.Int(16, 120)) : r.Real(16, 400);
    const int w = r.Int(8, r.Chance(10) ? 2200 : 320), h = r.Int(8, r.Chance(10) ? 1300 : 240);
    Drag(r, AnyKey(r, radius, w, h), 4, false, t);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(t.stamped, t.frames * 9 / 10) << t.stamped << " of " << t.frames;
}

// Radius 1: the 30 and 150 degree rays' ends lie 2^-54 below a whole row,
// and from a centre row of 1024 on their sums round up to it.  The stamp
// refuses exactly those centres, and every centre gives every ray's bytes.
TEST(FanStamp, RadiusOneRefusesTheRowsWhereAnEndRoundsUp) {
  for (const bool conic : {false, true}) {
    FanStampKey k;
    k.conic = conic;
    k.radius = 1;
    k.from = clNavy;
    k.to = clYellow;
    k.width = 24;
    k.height = 2100;
    const std::unique_ptr<FanStamp> stamp = FanStamp::Build(k);
    ASSERT_TRUE(stamp);
    TBitmap got, want;
    for (TBitmap* b : {&got, &want}) b->SetSize(k.width, k.height), testutil::FillNoise(*b, 11);
    for (const int y : {0, 1, 500, 1022, 1023, 1024, 1025, 1500, 2098, 2099})
      for (const int x : {0, 1, 12, 22, 23}) {
        const TPoint centre(x, y);
        const bool stamped = stamp->Draw(centre, shadix::ViewOf(got));
        EXPECT_EQ(stamped, y < 1024) << Describe(k, centre);
        if (!stamped) DrawFast(k, centre, &got);
        DrawReference(k, centre, &want);
        ASSERT_TRUE(testutil::SamePixels(got, want)) << Describe(k, centre);
      }
  }
}

// The window's cache: the first frame the usual way, the later ones from
// the stamp, and the stamp dropped with the drag or a change of settings.
TEST(FanStamps, ADragDrawsTheSameAndDropsItsStamp) {
  shadix::FanStamps stamps;
  const shadix::GradientParams params{clNavy, clYellow, 300.0f, 0.0f};
  TBitmap got, want;
  for (TBitmap* b : {&got, &want}) b->SetSize(640, 360);
  testutil::FillNoise(got, 7);
  testutil::FillNoise(want, 7);
  Rng r(3203);
  for (int f = 0; f < 12; ++f) {
    const TPoint at(r.Int(0, 639), r.Int(0, 359));
    shadix::DrawGradient(shadix::GradientKind::Radiation, params, &got, at, nullptr, &stamps);
    shadix::DrawGradient(shadix::GradientKind::Radiation, params, &want, at, nullptr);
    ASSERT_TRUE(testutil::SamePixels(got, want)) << "frame " << f;
    // A press alone asks for no stamp; the first move does.
    if (f == 0) {
      EXPECT_FALSE(stamps.WaitForStamp());
    }
    if (f == 1) {
      EXPECT_TRUE(stamps.WaitForStamp());
    }
  }
  // Cut to what the bitmap shows: (2 x 304 + 3) by (2 x 304 + 3) at most.
  EXPECT_GT(stamps.Bytes(), 0u);
  EXPECT_LE(stamps.Bytes(), size_t(611 * 611 * 3 + 611 * 64));
  // Another colour is another fan: the old stamp goes at once.
  const shadix::GradientParams other{clBlack, clWhite, 300.0f, 0.0f};
  shadix::DrawGradient(shadix::GradientKind::Radiation, other, &got, TPoint(5, 5), nullptr, &stamps);
  shadix::DrawGradient(shadix::GradientKind::Radiation, other, &want, TPoint(5, 5), nullptr);
  EXPECT_TRUE(testutil::SamePixels(got, want));
  EXPECT_EQ(stamps.Bytes(), 0u);
  shadix::DrawGradient(shadix::GradientKind::Radiation, other, &got, TPoint(6, 5), nullptr, &stamps);
  shadix::DrawGradient(shadix::GradientKind::Radiation, other, &want, TPoint(6, 5), nullptr);
  EXPECT_TRUE(stamps.WaitForStamp());
  stamps.Drop();
  EXPECT_EQ(stamps.Bytes(), 0u);
  // A clip, or a kind that is not a fan, is drawn the usual way.
  const TRect clip = Rect(10, 10, 200, 100);
  shadix::DrawGradient(shadix::GradientKind::Radiation1, other, &got, TPoint(50, 50), &clip, &stamps);
  shadix::DrawGradient(shadix::GradientKind::Radiation1, other, &want, TPoint(50, 50), &clip);
  shadix::DrawGradient(shadix::GradientKind::Rect, other, &got, TPoint(70, 50), nullptr, &stamps);
  shadix::DrawGradient(shadix::GradientKind::Rect, other, &want, TPoint(70, 50), nullptr);
  EXPECT_TRUE(testutil::SamePixels(got, want));
  EXPECT_EQ(stamps.Bytes(), 0u);
}

// No stamp where it cannot be: a radius that is not a finite number of 0
// or more, a bitmap too small to have an inside, a stamp too large.
TEST(FanStamp, RefusesWhatItCannotHold) {
  FanStampKey k;
  k.radius = 10;
  k.width = k.height = 100;
  EXPECT_TRUE(FanStamp::Possible(k));
  for (const float radius : {-1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    FanStampKey bad = k;
    bad.radius = radius;
    EXPECT_FALSE(FanStamp::Possible(bad)) << radius;
  }
  FanStampKey narrow = k;
  narrow.width = 7;
  EXPECT_FALSE(FanStamp::Possible(narrow));
  FanStampKey huge = k;
  huge.radius = 5000;
  huge.width = huge.height = 8000;
  EXPECT_FALSE(FanStamp::Possible(huge));
  // A stamp that fits, but whose rays run further than the edge margins
  // are proven for (2^15 steps).
  FanStampKey thin = k;
  thin.radius = 1e6f;
  thin.width = 40000;
  thin.height = 8;
  EXPECT_FALSE(FanStamp::Possible(thin));
  thin.width = 16000;
  EXPECT_TRUE(FanStamp::Possible(thin));
  EXPECT_FALSE(FanStamp::Pays(k));  // too small a fan to gain
}

}  // namespace
