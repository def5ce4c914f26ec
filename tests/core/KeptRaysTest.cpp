// The rays a fan keeps over a small area: every ray it leaves out is
// painted over.  Each scene's rays are drawn one by one with the ray
// rasteriser, each in a colour of its own, once all of them and once only
// the kept ones, over the same noise: the two bitmaps must match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "raster/Urgbhsx.h"
#include "raster/fan/Fans.h"
#include "raster/fan/KeptRays.h"
#include "raster/fan/RayAngles.h"
#include "support/BitmapTools.h"
#include "support/RandomScenes.h"

using namespace shadix;
using testutil::Rng;

namespace {

// The rays per degree of a fan of this radius.  Above the largest radius
// (where the fans draw nothing) the kept rays are asked of 256 rays a
// degree with rays of that length: the ray rasteriser and the kept rays
// take any length.
int32_t DensityFor(float radius) {
  const int32_t c = RayDensity(radius);
  return c > 0 ? c : 256;
}

// A colour for every ray, different for neighbours and for most others.
TColor RayColour(int64_t m) { return TColor((uint32_t(m) * 2654435761u >> 8) & 0xFFFFFF); }

struct KeptScene {
  int w, h;
  TPoint centre;
  float radius;
  bool conic;
  float start;
  bool clipped;
  TRect clip;
  std::string Describe() const {
    std::string s = std::string(conic ? "conic " : "radial ") + std::to_string(w) + "x" + std::to_string(h) +
                    " centre " + std::to_string(centre.X) + "," + std::to_string(centre.Y) + " radius " +
                    std::to_string(radius) + " start " + std::to_string(start);
    if (clipped)
      s += " clip " + std::to_string(clip.Left) + "," + std::to_string(clip.Top) + "," + std::to_string(clip.Right) +
           "," + std::to_string(clip.Bottom);
    return s;
  }
};

// Small areas under dense fans; the centre anywhere, often exactly at the
// margin from an edge or nearer, and now and then in a clip with its own
// origin.
KeptScene RandomKeptScene(Rng& r) {
  KeptScene s{};
  s.w = r.Int(1, 70);
  s.h = r.Int(1, 50);
  s.clipped = r.Chance(25);
  int left = 0, top = 0, right = s.w, bottom = s.h;
  if (s.clipped) {
    left = r.Int(0, s.w - 1);
    top = r.Int(0, s.h - 1);
    right = r.Int(left + 1, s.w);
    bottom = r.Int(top + 1, s.h);
    s.clip = Rect(left, top, right, bottom);
  }
  const int m = int(kKeptRaysMargin);
  auto coordinate = [&](int lo, int hi) {
    const int k = r.Int(0, 5), d = r.Int(0, m);
    const int at = k == 0 ? lo + d : k == 1 ? hi - 1 - d : r.Int(lo, hi - 1);
    return std::clamp(at, lo, hi - 1);
  };
  s.centre = Point(coordinate(left, right), coordinate(top, bottom));
  const float radii[] = {3.4028235e38f, std::numeric_limits<float>::infinity(), 1e11f, 2e4f, 1e4f, 5000, 1500, 400};
  s.radius = r.Chance(70) ? radii[r.Int(0, 7)] : r.Real(100, 3e4f);
  s.conic = r.Chance(50);
  s.start = r.Chance(30) ? float(r.Int(-8, 8) * 45) : r.Real(-720, 720);
  return s;
}

void Draw(const KeptScene& s, TBitmap& b, int64_t m, float angle) {
  const TColor colour = RayColour(m);
  DrawGradientRay(&b, s.centre, s.radius, 0, angle, colour, colour, s.clipped ? &s.clip : nullptr);
}

// Draws the scene's rays all, and then only those kept (cut into two parts
// at cut), over the same noise; false where the scene keeps every ray.
bool LeavesOutOnlyPaintedOverRays(const KeptScene& s, uint32_t noise, int64_t cut) {
  TBitmap all, some;
  all.SetSize(s.w, s.h);
  some.SetSize(s.w, s.h);
  testutil::FillNoise(all, noise);
  testutil::FillNoise(some, noise);

  const int32_t c = DensityFor(s.radius);
  const int64_t rays = 360 * int64_t(c);
  const ConicSchedule conic(s.start, c, clRed, clBlue);
  auto angleOf = [&](int64_t m) {
    return s.conic ? conic.Angle(int32_t(m / c), int32_t(m % c)) : RadialRayAngle(c, int32_t(m / c), int32_t(m % c));
  };
  const auto angles = FanAngles({s.conic ? kConicFan : kRadialFan, c, s.conic ? conic.StartOffset() : 0}, rays,
                                angleOf);
  const Area area(all, s.clipped ? &s.clip : nullptr);
  const RayClamps clamps(RayLimits(area), s.centre.X, s.centre.Y);
  if (KeptEighths(area, s.centre, s.radius, *angles) < kKeptEighths) return false;
  cut = std::min(cut, rays);
  KeptPlan out, second;
  EXPECT_TRUE(KeptRays(area, s.centre, s.radius, *angles, clamps, 0, cut, out));
  EXPECT_TRUE(KeptRays(area, s.centre, s.radius, *angles, clamps, cut, rays, second));
  out.rays.insert(out.rays.end(), second.rays.begin(), second.rays.end());
  out.runs.insert(out.runs.end(), second.runs.begin(), second.runs.end());
  // Each list in ray order, the two apart; the kept rays planned as the
  // ray rasteriser plans them.
  std::vector<bool> needed(size_t(rays), false);
  int64_t before = -1, leftOut = rays;
  for (const KeptRay& k : out.rays) {
    EXPECT_GT(k.m, before);
    before = k.m;
    const RayPlan p = PlanRay(area, s.centre, s.radius, angleOf(k.m));
    EXPECT_EQ(std::memcmp(&p.E, &k.plan.E, sizeof p.E), 0);
    EXPECT_EQ(p.steps, k.plan.steps);
    EXPECT_EQ(p.slope, k.plan.slope);
    needed[size_t(k.m)] = true;
    --leftOut;
  }
  before = 0;
  for (const RayRun& run : out.runs) {
    EXPECT_LE(before, run.first);
    EXPECT_LT(run.first, run.end);
    before = run.end;
    for (int64_t m = run.first; m < run.end; ++m) {
      EXPECT_FALSE(needed[size_t(m)]);
      needed[size_t(m)] = true;
      --leftOut;
    }
  }
  EXPECT_GT(leftOut, 0);
  for (int64_t m = 0; m < rays; ++m) {
    Draw(s, all, m, angleOf(m));
    if (needed[size_t(m)]) Draw(s, some, m, angleOf(m));
  }
  EXPECT_TRUE(testutil::SamePixels(all, some));
  return true;
}

TEST(KeptRays, EveryRayLeftOutIsPaintedOver) {
  Rng r(41);
  int kept = 0;
  for (int n = 0; n < 120 && !HasFailure(); ++n) {
    const KeptScene s = RandomKeptScene(r);
    SCOPED_TRACE(s.Describe());
    const uint32_t noise = r.Bits();
    kept += LeavesOutOnlyPaintedOverRays(s, noise, r.Int(0, 360 * 256));
  }
  // Nearly every scene is small enough for rays to be left out.
  EXPECT_GT(kept, 100);
}

// Over a single pixel only the fan's last ray counts, whatever the length.
// A centre on the top row: the rays heading up steeply enough are left
// out, and the fan's last ray, wherever it lies among them, is still kept
// in ray order.
TEST(KeptRays, FromTheTopRowTheLastRayKeepsItsPlace) {
  struct Case {
    int w, h, x;
    float radius;
    bool conic;
    float start;
  };
  const Case cases[] = {
      {4, 3, 3, 69.968307f, true, -153.118042f}, {16, 16, 0, 3e38f, false, 0},  {16, 16, 8, 3e38f, true, 100},
      {40, 30, 39, 2e4f, true, 200},             {70, 5, 20, 1e4f, true, -30}, {60, 9, 30, 400, false, 0},
  };
  for (const Case& k : cases) {
    const KeptScene s{k.w, k.h, Point(k.x, 0), k.radius, k.conic, k.start, false, {}};
    SCOPED_TRACE(s.Describe());
    EXPECT_TRUE(LeavesOutOnlyPaintedOverRays(s, 5, 360 * 256));
  }
}

TEST(KeptRays, OverOnePixelOnlyTheLastRayCounts) {
  for (const float radius : {3e38f, 999.0f, 5.0f, 0.0f, -3e38f, 0.3f, 0.5f, 0.6f, 0.9f, 1.0f, 1.4f, -0.7f})
    for (const bool conic : {false, true}) {
      const KeptScene s{1, 1, Point(0, 0), radius, conic, 30, false, {}};
      SCOPED_TRACE(s.Describe());
      EXPECT_TRUE(LeavesOutOnlyPaintedOverRays(s, 7, 100));
    }
}

// The argument for centres near an edge, checked ray by ray: over an area
// at the origin and with a length that takes every far end past it, each
// ray of a stretch runs the way its angle points or draws the centre
// alone.  A clip with its own origin breaks it, which is why it asks for
// the origin.
TEST(KeptRays, NearAnEdgeFarRaysRunTheirWayOrDrawTheCentreAlone) {
  Rng r(17);
  auto strays = [](const TBitmap& b, const TRect* clip, TPoint centre, float radius) {
    const int32_t c = DensityFor(radius);
    const auto angles = FanAngles({kRadialFan, c, 0}, 360 * int64_t(c), [c](int64_t m) {
      return RadialRayAngle(c, int32_t(m / c), int32_t(m % c));
    });
    const Area area(b, clip);
    int64_t count = 0;
    for (const RayStretch& s : angles->stretches)
      for (int64_t m = s.first; m < s.end; ++m) {
        const RayPlan p = PlanRay(area, centre, radius, (*angles)[size_t(m)]);
        if (!p.draws || p.steps == 0) continue;
        count += p.forward != s.forward || (p.branch == RayBranch::Shallow) != s.shallow ||
                 p.branch == RayBranch::Diagonal;
      }
    return count;
  };
  int64_t atOrigin = 0, clipped = 0;
  for (int n = 0; n < 300; ++n) {
    const int w = r.Int(1, 40), h = r.Int(1, 40);
    auto near = [&](int extent) {
      const int d = r.Int(0, 2), k = r.Int(0, 2);
      return k == 0 ? std::min(d, extent - 1) : k == 1 ? std::max(0, extent - 1 - d) : r.Int(0, extent - 1);
    };
    const TPoint centre = Point(near(w), near(h));
    const float lengths[] = {3.4028235e38f, 2e4f, float(2 * (std::max(w, h) + 2)) * r.Real(1, 10)};
    const float radius = lengths[r.Int(0, 2)];
    TBitmap b;
    b.SetSize(w, h);
    atOrigin += strays(b, nullptr, centre, radius);
    if (w > 3 && h > 3) {
      const TRect clip = Rect(r.Int(1, 2), r.Int(1, 2), w, h);
      clipped += strays(b, &clip, Point(std::max(clip.Left, centre.X), std::max(clip.Top, centre.Y)), radius);
    }
  }
  EXPECT_EQ(atOrigin, 0);
  EXPECT_GT(clipped, 0);
}

// From a centre on the top row, shallow rays heading up draw the centre
// alone from CentreAloneSlope on, checked ray by ray: radial and conic
// fans (whose angles differ), clips with their own origin, lengths from
// the least the argument asks for up to the float maximum.
TEST(KeptRays, FromTheTopRowRaysThisSteepDrawTheCentreAlone) {
  Rng r(23);
  int64_t checked = 0, stepping = 0;
  for (int n = 0; n < 200; ++n) {
    const int w = r.Int(1, 70), h = r.Int(1, 30);
    TBitmap b;
    b.SetSize(w, h);
    const bool clipped = w > 2 && h > 2 && r.Chance(30);
    const TRect clip = Rect(r.Int(0, 2), r.Int(0, 2), w, h);
    const Area area(b, clipped ? &clip : nullptr);
    const RayLimits lim(area);
    const TPoint centre = Point(r.Int(int(lim.Left), int(lim.CL) - 1), int(lim.Top));
    const float least = float(2 * (std::max(lim.CL - centre.X, centre.X - lim.Left + 1) + 2));
    const float lengths[] = {3.4028235e38f, 2e4f, least, least * r.Real(1, 10)};
    const float radius = lengths[r.Int(0, 3)];
    const bool conic = r.Chance(50);
    const int32_t c = DensityFor(radius);
    const ConicSchedule fan(r.Real(-720, 720), c, clRed, clBlue);
    const auto angles =
        FanAngles({conic ? kConicFan : kRadialFan, c, conic ? fan.StartOffset() : 0}, 360 * int64_t(c), [&](int64_t m) {
          return conic ? fan.Angle(int32_t(m / c), int32_t(m % c)) : RadialRayAngle(c, int32_t(m / c), int32_t(m % c));
        });
    for (const RayStretch& s : angles->stretches) {
      if (!s.shallow) continue;
      const int64_t most = s.forward ? lim.CL - centre.X : centre.X - lim.Left + 1;
      const double steep = CentreAloneSlope(most - 1);
      for (int64_t m = s.first; m < s.end; ++m) {
        const double slope = angles->shapes.slope[size_t(m)];
        if (!(slope < 0)) continue;
        const RayPlan p = PlanRay(area, centre, radius, (*angles)[size_t(m)]);
        const bool steps = p.draws && p.steps > 0;
        if (-slope >= steep) {
          ++checked;
          EXPECT_FALSE(steps) << w << "x" << h << " centre " << centre.X << " radius " << radius << " ray " << m;
        } else {
          stepping += steps;
        }
      }
    }
  }
  EXPECT_GT(checked, 100000);
  EXPECT_GT(stepping, 1000);
}

// The parts a fan's kept rays are shared out in cover its rays in order,
// and split its work, not its rays: from the middle of a square they halve
// the turn, but from a corner the first part ends with the quarter that
// faces the area (rays 0 to 90 degrees point right and down).
TEST(KeptRays, PartsShareTheWorkInRayOrder) {
  TBitmap b;
  b.SetSize(100, 100);
  const Area area(b, nullptr);
  const auto angles = FanAngles({kRadialFan, 256, 0}, 360 * 256, [](int64_t m) {
    return RadialRayAngle(256, int32_t(m / 256), int32_t(m % 256));
  });
  for (const TPoint centre : {Point(50, 50), Point(0, 0), Point(1, 50), Point(99, 0)})
    for (int parts = 1; parts <= 8; ++parts) {
      int64_t before = 0;
      for (int part = 0; part <= parts; ++part) {
        const int64_t at = KeptWorkCut(area, centre, *angles, part, parts);
        EXPECT_LE(before, at);
        before = at;
        if (part == 0) {
          EXPECT_EQ(at, 0);
        }
      }
      EXPECT_EQ(before, int64_t(angles->size()));
    }
  EXPECT_NEAR(double(KeptWorkCut(area, Point(50, 50), *angles, 1, 2)), 180 * 256, 2 * 256);
  EXPECT_NEAR(double(KeptWorkCut(area, Point(0, 0), *angles, 1, 2)), 90 * 256, 256);
}

// Where leaving rays out does not pay, or the argument for it holds for
// too few rays, every ray is planned: a centre nearer every edge than the
// margin, a length that is not positive, an area with about as many Farey
// fractions as rays.
TEST(KeptRays, DeclinesWhereItDoesNotHold) {
  struct Case {
    int w, h;
    TPoint centre;
    float radius;
  };
  const Case cases[] = {
      {2, 1, {0, 0}, 5},           {5, 5, {2, 2}, 10},         {40, 30, {20, 15}, -3e38f},
      {40, 30, {20, 15}, 0},       {800, 600, {400, 300}, 3e38f}, {300, 300, {150, 150}, 3e38f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " at " + std::to_string(k.centre.X) + "," +
                 std::to_string(k.centre.Y) + " radius " + std::to_string(k.radius));
    TBitmap b;
    b.SetSize(k.w, k.h);
    const int32_t c = DensityFor(k.radius);
    const auto angles = FanAngles({kRadialFan, c, 0}, 360 * int64_t(c), [c](int64_t m) {
      return RadialRayAngle(c, int32_t(m / c), int32_t(m % c));
    });
    EXPECT_LT(KeptEighths(Area(b, nullptr), k.centre, k.radius, *angles), kKeptEighths);
  }
}

}  // namespace
