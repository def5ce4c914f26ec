// The last writer of each pixel (FanOwners) against drawing the same rays
// one by one, in order, with the straightforward ray rasteriser.  The rays
// here are freer than any fan's: each has its own length and angle, in any
// order, so that every way of ordering a family (rotations, reversed ones,
// none at all) and every way of ending a ray (its last step, a clamp on
// either axis, a clip) is met.  Half the scenes give the rays keys, one
// colour each as in a conic fan, in runs or scattered: a pixel may then
// name any ray of its owner's key, and in half of those scenes the owners
// carry the key itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ReferenceRasterisers.h"
#include "raster/fan/owners/FanOwners.h"
#include "raster/fan/owners/OwnerKernels.h"
#include "raster/ray/RaySteps.h"
#include "support/CpuLevels.h"
#include "support/BitmapTools.h"
#include "support/RandomScenes.h"

namespace {

using namespace shadix;
using testutil::RandomClip;
using testutil::Rng;

struct Ray {
  float length, angle;
};

// Any angle, or one on or a hair beside a multiple of 45 degrees (the
// axes and the diagonals, where the branches meet).
float RandomAngle(Rng& r) {
  const int kind = r.Int(0, 9);
  if (kind < 2) return float(45 * r.Int(-8, 8));
  if (kind < 4) return float(45 * r.Int(-8, 8)) + r.Real(-0.01f, 0.01f);
  return r.Real(-720, 720);
}

// A bitmap of up to maxW x maxH pixels (now and then 1 to 3 on a side), a
// clip or none, and a centre in the area they leave: on its edges and
// corners as often as inside.  No centre (false) where the area is empty.
struct Scene {
  int w = 0, h = 0;
  TRect clip;
  bool clipped = false;
  TPoint centre;
  const TRect* Clip() const { return clipped ? &clip : nullptr; }
  Area AreaOf() const {
    TBitmap probe;
    probe.SetSize(w, h);
    return Area(probe, Clip());
  }
};

bool RandomScene(Rng& r, int maxW, int maxH, Scene& s) {
  s.w = r.Chance(10) ? r.Int(1, 3) : r.Int(1, maxW);
  s.h = r.Chance(10) ? r.Int(1, 3) : r.Int(1, maxH);
  s.clipped = RandomClip(r, s.w, s.h, s.clip) != nullptr;
  const Area area = s.AreaOf();
  if (area.Empty()) return false;
  const RayLimits lim(area);
  const int where = r.Int(0, 3);
  s.centre = Point(int(where & 1 ? (r.Chance(50) ? lim.Left : lim.CL - 1) : r.Int(int(lim.Left), int(lim.CL - 1))),
                   int(where & 2 ? (r.Chance(50) ? lim.Top : lim.RL - 1) : r.Int(int(lim.Top), int(lim.RL - 1))));
  return true;
}

std::vector<Ray> RandomRays(Rng& r, int w, int h) {
  const int count = r.Int(1, r.Chance(20) ? 2000 : 300);
  const float common = r.Chance(50) ? r.Real(-1.5f * float(w + h), 1.5f * float(w + h)) : r.Real(0, 30);
  std::vector<Ray> rays;
  for (int m = 0; m < count; ++m) {
    Ray ray{common, 0};
    // Mostly one length, as in a fan; now and then any other, including the
    // ones that do not draw or draw past every edge.
    if (r.Chance(25)) {
      static const float odd[] = {0, -0.0f, 0.4f, -3, 1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN()};
      ray.length = r.Chance(30) ? odd[r.Int(0, 7)] : r.Real(-300, 300);
    }
    ray.angle = RandomAngle(r);
    rays.push_back(ray);
  }
  // A fan's order (by angle, turned to start anywhere), its reverse, or none.
  const int order = r.Int(0, 2);
  if (order < 2) {
    std::sort(rays.begin(), rays.end(), [](const Ray& a, const Ray& b) { return a.angle < b.angle; });
    std::rotate(rays.begin(), rays.begin() + r.Int(0, int(rays.size()) - 1), rays.end());
    if (order == 1) std::reverse(rays.begin(), rays.end());
  }
  return rays;
}

// Each test runs on every vector path this machine has: AVX-512 kernels,
// AVX2 rows, and the plain paths of the baseline processor.
class FanOwnersPaths : public ::testing::TestWithParam<CpuLevel> {
 protected:
  void SetUp() override { level_.emplace(GetParam()); }
  void TearDown() override { level_.reset(); }

 private:
  std::optional<ScopedCpuLevel> level_;
};

TEST_P(FanOwnersPaths, EveryPixelShowsTheLastRayDrawnThere) {
  TBitmap::SetGuardBytes(8);
  Rng r(31);
  for (int n = 0; n < 1500; ++n) {
    Scene scene;
    if (!RandomScene(r, 170, 150, scene)) continue;
    const int w = scene.w, h = scene.h;
    const TRect* c = scene.Clip();
    const Area area = scene.AreaOf();
    const RayLimits lim(area);
    const TPoint centre = scene.centre;
    const std::vector<Ray> rays = RandomRays(r, w, h);
    const TColor from = TColor(r.Engine()() & 0xFFFFFF), to = TColor(r.Engine()() & 0xFFFFFF);
    // Keys: a ray's colour, from a few; runs of a random length, or any.
    const bool keyed = r.Chance(50);
    // Every other keyed scene has the owners carry the keys: a pixel is then
    // drawn from the key its owner holds, not from its ray's.
    const bool carried = keyed && n % 2 == 1;
    const TColor palette[] = {from, to, clRed, clLime, clNavy};
    const int run = r.Int(1, 60), kinds = r.Int(1, 5);
    const bool scattered = r.Chance(25);
    std::vector<uint32_t> keys;
    for (size_t m = 0; m < rays.size(); ++m)
      keys.push_back(uint32_t(scattered ? r.Int(0, kinds - 1) : int(m) / run % kinds));
    const uint32_t noise = r.Engine()();
    const std::string what = "scene " + std::to_string(n) + ": " + std::to_string(w) + "x" + std::to_string(h) +
                             " centre " + std::to_string(centre.X) + "," + std::to_string(centre.Y) + " rays " +
                             std::to_string(rays.size()) + (keyed ? " keyed" : "") + (carried ? ", carried" : "");

    TBitmap expected;
    expected.SetSize(w, h);
    testutil::FillNoise(expected, noise);
    for (size_t m = 0; m < rays.size(); ++m) {
      const TColor a = keyed ? palette[keys[m]] : from, b = keyed ? a : to;
      reference::DrawGradientRay(&expected, centre, rays[m].length, 0, rays[m].angle, a, b, c);
    }

    TBitmap actual;
    actual.SetSize(w, h);
    testutil::FillNoise(actual, noise);
    std::vector<RayPlan> plans;
    for (const Ray& ray : rays) plans.push_back(PlanRay(area, centre, ray.length, ray.angle));
    const bool any = std::any_of(plans.begin(), plans.end(), [](const RayPlan& p) { return p.draws; });
    if (any) {
      const int64_t pitch = int64_t(actual.BytesPerLine());
      const FanOwners owners(plans, lim, RayClamps(lim, centre.X, centre.Y), pitch, keyed ? keys.data() : nullptr,
                             carried);
      const Hsl a = ColorToHsl(from), b = ColorToHsl(to);
      // Tiles of any shape cover the rectangle the rays write.
      const int64_t tw = r.Int(1, 70), th = r.Int(1, 70);
      std::vector<PixelOwner> out(size_t(tw * th));
      FanOwners::Cursor cursor;
      for (int64_t top = owners.RowFirst(); top < owners.RowEnd(); top += th)
        for (int64_t left = owners.ColFirst(); left < owners.ColEnd(); left += tw) {
          const int64_t hh = std::min(th, owners.RowEnd() - top), ww = std::min(tw, owners.ColEnd() - left);
          owners.Tile(top, left, hh, ww, cursor, out.data());
          for (int64_t y = 0; y < hh; ++y)
            for (int64_t x = 0; x < ww; ++x) {
              const PixelOwner o = out[size_t(y * ww + x)];
              if (o.ray < 0) continue;
              const Hsl step = RampStep(a, b, Ext(plans[size_t(o.ray)].n));
              const uint32_t key = carried ? uint32_t(o.step) : keyed ? keys[size_t(o.ray)] : 0;
              static_cast<TPixel24*>(actual.ScanLine(int(top + y)))[left + x] =
                  keyed ? ToPixel(ColorToHsl(palette[key])) : ToPixel(RampAt(a, step, Ext(o.step)));
            }
        }
    }
    ASSERT_TRUE(actual.GuardsIntact()) << what;
    ASSERT_TRUE(testutil::SamePixels(actual, expected)) << what;
  }
  TBitmap::SetGuardBytes(0);
}

// Rays whose slopes are set outright, so that i * slope lands exactly on a
// run boundary (k / 8, 1 / 3, 0), a hair beside one (the interval test
// cannot decide it and the accumulator is walked), or the rays crowd many
// to a pixel.  The owners, ray and step, must be those of replaying every
// ray's exact steps in order.
struct SlopeCase {
  const char* name;
  int w, h, cx, cy;    // bitmap and centre
  int tile;            // tile side
  std::vector<double> slopes;  // each family's rays, in this order
  int order;           // 0 as listed, 1 reversed, 2 turned to start mid-way, 3 shuffled, 4 reversed and turned
  int shortEvery;      // every shortEvery-th ray stops early (0: none)
};

std::vector<double> Eighths() {
  std::vector<double> s;
  for (int k = -7; k <= 7; ++k) s.push_back(k / 8.0);
  s.push_back(1.0 / 3);
  s.push_back(-1.0 / 3);
  s.push_back(0.0);  // twice: equal slopes
  std::sort(s.begin(), s.end());
  return s;
}

std::vector<double> BesideEighths() {
  std::vector<double> s;
  for (int k = -7; k <= 7; ++k) {
    s.push_back(std::nextafter(k / 8.0, -1.0));
    s.push_back(k / 8.0);
    s.push_back(std::nextafter(k / 8.0, 1.0));
  }
  return s;
}

std::vector<double> Crowded(int count, double lo, double hi) {
  std::vector<double> s;
  for (int k = 0; k < count; ++k) s.push_back(lo + (hi - lo) * k / count);
  return s;
}

// Many rays a pixel, then a few far apart: a row that takes them all in may
// not be drawn by key, although all but its last block of rays are dense.
std::vector<double> DenseThenSparse() {
  std::vector<double> s = Crowded(130, 0.1, 0.113);
  for (int k = 0; k < 16; ++k) s.push_back(0.2 + 0.05 * k);
  return s;
}

TEST_P(FanOwnersPaths, SetSlopesMatchTheirExactSteps) {
  const std::vector<SlopeCase> cases = {
      {"whole-number thresholds, rising", 61, 47, 30, 23, 16, Eighths(), 0, 0},
      {"whole-number thresholds, falling", 61, 47, 30, 23, 13, Eighths(), 1, 0},
      {"whole-number thresholds, two runs", 61, 47, 12, 40, 64, Eighths(), 2, 3},
      {"whole-number thresholds, falling in two runs", 61, 47, 50, 5, 16, Eighths(), 4, 4},
      {"a hair beside the thresholds", 90, 70, 45, 35, 32, BesideEighths(), 0, 0},
      {"a hair beside, falling in two runs", 90, 70, 20, 50, 25, BesideEighths(), 4, 0},
      {"a hair beside, no order", 90, 70, 1, 68, 27, BesideEighths(), 3, 5},
      {"one ray a family", 40, 30, 20, 15, 7, {0.375}, 0, 0},
      {"one ray a family at a corner", 40, 30, 39, 0, 9, {-0.5}, 0, 0},
      {"many rays a pixel", 120, 90, 60, 45, 50, Crowded(900, -0.999, 0.999), 0, 4},
      {"many rays a pixel, two runs", 120, 90, 100, 10, 33, Crowded(700, -0.9, 0.95), 2, 0},
      {"many rays a pixel, no order", 70, 50, 35, 25, 21, Crowded(500, -0.99, 0.99), 3, 7},
      {"many rays a pixel, falling in two runs", 120, 90, 30, 60, 40, Crowded(800, -0.97, 0.98), 4, 6},
      {"dense, then sparse in the last block", 120, 90, 60, 45, 64, DenseThenSparse(), 0, 0},
      {"edge tiles, one column", 1, 80, 0, 40, 17, Eighths(), 0, 0},
      {"edge tiles, one row", 80, 1, 40, 0, 17, Eighths(), 2, 0},
  };
  // One angle for each family (steep or shallow, either direction):
  // PlanRay sets the branch and direction, the case the slope, so that the
  // rays of a family are numbered in the case's order of slopes.
  const float octants[] = {20, 110, 200, 290};
  for (const SlopeCase& k : cases) {
    SCOPED_TRACE(k.name);
    TBitmap bitmap;
    bitmap.SetSize(k.w, k.h);
    const Area area(bitmap, nullptr);
    const RayLimits lim(area);
    const int64_t pitch = int64_t(bitmap.BytesPerLine());
    const TPoint centre = Point(k.cx, k.cy);
    std::vector<RayPlan> plans;
    for (const float angle : octants)
      for (size_t m = 0; m < k.slopes.size(); ++m) {
        const bool early = k.shortEvery && plans.size() % size_t(k.shortEvery) == 0;
        RayPlan p = PlanRay(area, centre, early ? 0.3f * float(k.w + k.h) / 2 : 1e4f, angle);
        if (p.branch != RayBranch::Diagonal) p.slope = k.slopes[m];
        plans.push_back(p);
      }
    if (k.order == 1 || k.order == 4) std::reverse(plans.begin(), plans.end());
    if (k.order == 2 || k.order == 4) std::rotate(plans.begin(), plans.begin() + plans.size() / 3, plans.end());
    if (k.order == 3) std::shuffle(plans.begin(), plans.end(), std::mt19937(7));

    // Every ray's exact steps, in order.
    std::vector<PixelOwner> expected(size_t(k.w * k.h), PixelOwner{-1, 0});
    std::vector<int32_t> steps(size_t(k.w + k.h + 2));
    for (size_t m = 0; m < plans.size(); ++m) {
      if (!plans[m].draws) continue;
      const int64_t n = ExactRaySteps(plans[m], lim, int32_t(pitch), int64_t(steps.size()), steps.data());
      for (int64_t s = 0; s < n; ++s)
        expected[size_t(steps[size_t(s)] / pitch * k.w + steps[size_t(s)] % pitch / 3)] = {int32_t(m), int32_t(s)};
    }

    // Then by key: runs of three rays in four keys, so that neighbouring
    // runs differ and far ones repeat.  Only the key of a pixel's owner
    // must be right.
    std::vector<uint32_t> keys;
    for (size_t m = 0; m < plans.size(); ++m) keys.push_back(uint32_t(m / 3 % 4));
    for (const bool keyed : {false, true}) {
      SCOPED_TRACE(keyed ? "by key" : "by ray");
      const FanOwners owners(plans, lim, RayClamps(lim, centre.X, centre.Y), pitch, keyed ? keys.data() : nullptr);
      std::vector<PixelOwner> out(size_t(k.tile * k.tile));
      FanOwners::Cursor cursor;
      for (int64_t top = owners.RowFirst(); top < owners.RowEnd(); top += k.tile)
        for (int64_t left = owners.ColFirst(); left < owners.ColEnd(); left += k.tile) {
          const int64_t h = std::min<int64_t>(k.tile, owners.RowEnd() - top), w = std::min<int64_t>(k.tile, owners.ColEnd() - left);
          owners.Tile(top, left, h, w, cursor, out.data());
          for (int64_t y = 0; y < h; ++y)
            for (int64_t x = 0; x < w; ++x) {
              const PixelOwner o = out[size_t(y * w + x)], e = expected[size_t((top + y) * k.w + left + x)];
              const std::string at = "pixel " + std::to_string(left + x) + "," + std::to_string(top + y);
              if (keyed) {
                ASSERT_EQ(o.ray < 0, e.ray < 0) << at;
                if (o.ray >= 0) {
                  ASSERT_EQ(keys[size_t(o.ray)], keys[size_t(e.ray)]) << at;
                }
                continue;
              }
              ASSERT_EQ(o.ray, e.ray) << at;
              if (o.ray >= 0) {
                ASSERT_EQ(o.step, e.step) << at;
              }
            }
        }
    }
  }
}

// The vector kernels that work out where a batch of rays stops, each on
// the level that dispatches it.
std::vector<CpuLevel> RayStopsLevels() {
  std::vector<CpuLevel> levels;
  for (const CpuLevel l : RunnableCpuLevels())
    if (l >= CpuLevel::Avx2) levels.push_back(l);
  return levels;
}

class RayStopsKernels : public ::testing::TestWithParam<CpuLevel> {
 protected:
  void SetUp() override {
    level_.emplace(GetParam());
    kernel_ = ActiveOwnerKernels().rayStops;
    ASSERT_NE(kernel_, nullptr) << "no kernel at " << CpuLevelName(GetParam());
  }
  void TearDown() override { level_.reset(); }
  RayStopsKernel kernel_ = nullptr;

 private:
  std::optional<ScopedCpuLevel> level_;
};

// Rays planned from one centre as a fan plans them: their plans, and the
// ends and shapes the kernel reads.
struct PlannedRays {
  std::vector<RayPlan> plans;
  std::vector<TPoint> ends;
  RayShapeColumns shapes;
  PlannedRays(const Area& area, TPoint centre, float length, const std::vector<float>& angles) {
    const size_t n = angles.size();
    RayTrigColumns trig;
    trig.Resize(n);
    shapes.Resize(n);
    for (size_t k = 0; k < n; ++k) {
      const RayAngle a = PlanRayAngle(angles[k]);
      trig.Set(k, a.trig);
      shapes.Set(k, a.shape);
    }
    plans.resize(n);
    ends.resize(n);
    PlanRays(area, centre, length, RayShapeSpan(shapes, 0), RayTrigSpan(trig, 0), int64_t(n), plans.data(),
             ends.data());
  }
};

// The stops of the rays [first, first + batch) from the kernel: each one
// it claims must be EndOf's, and it writes no stop past the batch.
// Counts the rays EndOf takes (asked) and those the kernel claims.
void CheckStops(RayStopsKernel kernel, const PlannedRays& rays, const RayLimits& lim, TPoint centre, int first,
                int batch, const std::string& scene, int64_t& asked, int64_t& claimed) {
  const RayClamps clamps(lim, centre.X, centre.Y);
  constexpr int32_t kUntouched = -123456789;
  FanOwners::RayEnd stops[65];
  for (FanOwners::RayEnd& s : stops) s = {kUntouched, false, kUntouched, kUntouched};
  const uint64_t known =
      kernel({rays.ends.data() + first, RayShapeSpan(rays.shapes, first), batch, centre, &lim, &clamps}, stops);
  std::vector<double> walk;
  for (int k = batch; k < 65; ++k) ASSERT_EQ(stops[k].last, kUntouched) << scene << ": a stop written past the batch";
  for (int k = 0; k < batch; ++k) {
    const RayPlan& p = rays.plans[size_t(first + k)];
    if (!p.draws || p.steps == 0 || p.branch == RayBranch::Diagonal) {
      ASSERT_FALSE(known >> k & 1) << scene << " ray " << first + k << ": claimed, but EndOf does not take it";
      continue;
    }
    ++asked;
    if (!(known >> k & 1)) continue;
    ++claimed;
    const FanOwners::RayEnd want = FanOwners::EndOf(p, lim, clamps, walk), got = stops[k];
    ASSERT_TRUE(got.last == want.last && got.clamped == want.clamped && got.row == want.row && got.col == want.col)
        << scene << " ray " << first + k << ": last " << got.last << (got.clamped ? " clamped" : "") << " at "
        << got.col << "," << got.row << ", EndOf " << want.last << (want.clamped ? " clamped" : "") << " at "
        << want.col << "," << want.row;
  }
  if (batch < 64) {
    ASSERT_EQ(known >> batch, 0u) << scene << ": a ray past the batch claimed";
  }
}

// The angles, in degrees, of the rays from c that pass through each corner
// of the area and its outside neighbour (in both senses of the vertical,
// so either convention meets the corners), each with rays a hair either
// side: into a corner a ray is clamped on both axes at once.
std::vector<float> CornerAngles(const RayLimits& lim, TPoint c) {
  std::vector<float> angles;
  for (const int64_t x : {lim.Left - 1, lim.Left, lim.CL - 1, lim.CL})
    for (const int64_t y : {lim.Top - 1, lim.Top, lim.RL - 1, lim.RL})
      for (const double flip : {1.0, -1.0}) {
        const float a = float(std::atan2(flip * double(y - c.Y), double(x - c.X)) * 180.0 / M_PI);
        for (const float d : {0.0f, 1e-4f, -1e-4f, 0.05f, -0.05f}) angles.push_back(a + d);
      }
  return angles;
}

// A fan of n rays evenly spread over [from, to) degrees.
std::vector<float> Fan(int n, float from, float to) {
  std::vector<float> angles;
  for (int k = 0; k < n; ++k) angles.push_back(from + (to - from) * float(k) / float(n));
  return angles;
}

// Awkward fans, each cut into batches of every size that leaves lanes
// over (1 to 64 rays, most not a multiple of 4 or 8).
TEST_P(RayStopsKernels, AwkwardFansGiveEndOfsStops) {
  const float inf = std::numeric_limits<float>::infinity();
  // The axes and a hair beside them: rays on the centre's row (level),
  // nearly vertical ones (slopes near 0), and nearly level ones.
  const std::vector<float> axes = {0,    90,   180,   270,    -90,   360,     1e-6f, -1e-6f, 90.0001f, 89.9999f,
                                   180.0001f, 179.9999f, 270.0001f, 1e-30f, 0.01f, -0.01f, 45, 135, 44.99f, 45.01f};
  struct Case {
    const char* name;
    int w, h;
    std::optional<TRect> clip;
    TPoint centre;
    float length;
    std::vector<float> angles;  // empty: the corners' angles and a fan
  };
  const Case cases[] = {
      {"inside, past every edge", 200, 100, {}, Point(100, 50), 1e4f, {}},
      {"inside, short rays", 200, 100, {}, Point(100, 50), 30.5f, {}},
      {"inside, backwards", 200, 100, {}, Point(60, 30), -500, {}},
      {"off-centre, into corners", 317, 211, {}, Point(3, 208), 1e6f, {}},
      {"centre on the left edge", 150, 90, {}, Point(0, 40), 1e4f, {}},
      {"centre on the bottom edge", 150, 90, {}, Point(70, 89), 1e4f, {}},
      {"centre in a corner", 150, 90, {}, Point(149, 0), 1e4f, {}},
      {"clipped", 300, 200, Rect(40, 30, 250, 170), Point(45, 160), 1e4f, {}},
      {"clip past the bitmap", 120, 80, Rect(-9, -5, 128, 86), Point(119, 79), 700, {}},
      {"a huge radius", 640, 480, {}, Point(320, 240), 3e38f, {}},
      {"an infinite radius", 640, 480, {}, Point(1, 478), inf, {}},
      {"a wide, thin area", 1000, 2, {}, Point(500, 1), 1e5f, {}},
      {"a tall, thin area", 3, 900, {}, Point(1, 10), 1e5f, {}},
      {"one pixel", 1, 1, {}, Point(0, 0), 1e4f, {}},
      {"axes, past every edge", 400, 300, {}, Point(200, 150), 1e4f, axes},
      {"axes, on the top edge", 400, 300, {}, Point(10, 0), 1e4f, axes},
      {"axes, short", 400, 300, {}, Point(200, 150), 2.5f, axes},
      {"no steps", 400, 300, {}, Point(200, 150), 0.4f, Fan(70, 0, 360)},
      {"no length", 400, 300, {}, Point(200, 150), 0, Fan(70, 0, 360)},
  };
  int64_t asked = 0, claimed = 0;
  for (const Case& c : cases) {
    TBitmap probe;
    probe.SetSize(c.w, c.h);
    const Area area(probe, c.clip ? &*c.clip : nullptr);
    const RayLimits lim(area);
    ASSERT_TRUE(lim.Contains(c.centre)) << c.name;
    std::vector<float> angles = c.angles;
    if (angles.empty()) {
      angles = CornerAngles(lim, c.centre);
      const std::vector<float> fan = Fan(301, -180, 180);
      angles.insert(angles.end(), fan.begin(), fan.end());
    }
    const PlannedRays rays(area, c.centre, c.length, angles);
    for (const int batch : {1, 2, 3, 5, 7, 9, 13, 31, 63, 64})
      for (int first = 0; first < int(angles.size()); first += batch)
        ASSERT_NO_FATAL_FAILURE(CheckStops(kernel_, rays, lim, c.centre, first,
                                           std::min(batch, int(angles.size()) - first),
                                           std::string(c.name) + ", batches of " + std::to_string(batch), asked,
                                           claimed));
  }
  EXPECT_GT(claimed, asked / 2) << "claimed " << claimed << " of " << asked;
}

// Fans of random angles (many on and beside the diagonals, where the slope
// is near 1, and the axes), lengths from short to past every edge, clipped
// areas, and centres on the edges and corners as often as inside: the
// kernel gives EndOf's answer for every ray it claims, and claims most.
TEST_P(RayStopsKernels, RandomFansGiveEndOfsStops) {
  Rng r(47);
  int64_t claimed = 0, asked = 0;
  for (int n = 0; n < 400; ++n) {
    Scene scene;
    if (!RandomScene(r, 900, 700, scene)) continue;
    const Area area = scene.AreaOf();
    const RayLimits lim(area);
    static const float lengths[] = {3e38f, std::numeric_limits<float>::infinity(), 1e4f, -1e4f, 1024, 50.1f, 3, 0};
    const float length = r.Chance(50) ? lengths[r.Int(0, 7)] : r.Real(-2000, 2000);
    std::vector<float> angles(size_t(r.Int(1, 200)));
    for (float& a : angles) a = RandomAngle(r);
    const PlannedRays rays(area, scene.centre, length, angles);
    const std::string at = "scene " + std::to_string(n) + ": " + std::to_string(scene.w) + "x" +
                           std::to_string(scene.h) + " centre " + std::to_string(scene.centre.X) + "," +
                           std::to_string(scene.centre.Y) + " length " + std::to_string(length);
    for (int first = 0; first < int(angles.size()); first += 64)
      ASSERT_NO_FATAL_FAILURE(
          CheckStops(kernel_, rays, lim, scene.centre, first, std::min(64, int(angles.size()) - first), at, asked,
                     claimed));
  }
  EXPECT_GT(claimed, asked / 2) << "claimed " << claimed << " of " << asked;
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RayStopsKernels);
INSTANTIATE_TEST_SUITE_P(FanOwners, RayStopsKernels, ::testing::ValuesIn(RayStopsLevels()),
                         [](const auto& info) { return std::string(CpuLevelName(info.param)); });

INSTANTIATE_TEST_SUITE_P(FanOwners, FanOwnersPaths, ::testing::ValuesIn(RunnableCpuLevels()),
                         [](const auto& info) { return std::string(CpuLevelName(info.param)); });

}  // namespace
