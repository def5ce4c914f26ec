// Ray by ray, what a drag's stamp rests on: at a centre, each ray's writes
// on the pixels one or more inside every edge, off the three rows through
// the centre, are those of the same ray drawn with no limits to its floor
// end (the centre plus the whole parts of its end's sums).  Where that holds
// for every ray, the fan there is the fan at any other centre, shifted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ExtendedMath.h"
#include "raster/DrawingArea.h"
#include "raster/fan/Fans.h"
#include "raster/ray/RayPlan.h"
#include "raster/ray/RaySteps.h"
#include "raster/fan/stamp/FanStamp.h"

namespace {

using namespace shadix;

struct Write {
  int64_t i, x, y;
  bool operator==(const Write& o) const { return i == o.i && x == o.x && y == o.y; }
};

struct Bitmap {
  int64_t w, h;
  bool Kept(int64_t x, int64_t y, int64_t cy) const {
    return x >= 1 && x <= w - 2 && y >= 1 && y <= h - 2 && (y < cy - 1 || y > cy + 1);
  }
};

// The whole part of an end's sum at this centre differs from its floor
// (the stamp refuses such centres).
bool EndRoundsUp(const RayTrig& t, float length, TPoint c) {
  for (const bool y : {false, true}) {
    const Ext q = Ext(y ? t.sin : t.cos) * Ext(length) + 0.5L;
    const Ext v = q + Ext(y ? c.Y : c.X);
    if (v >= 0 && Trunc64(v) != int64_t(std::floor(q)) + (y ? c.Y : c.X)) return true;
  }
  return false;
}

// The real ray's kept writes, and its ramp length.
std::vector<Write> RealWrites(const Bitmap& b, TPoint c, float length, float angle, double& n) {
  PixelView view;
  view.width = int32_t(b.w);
  view.height = int32_t(b.h);
  const Area area(view, nullptr);
  const RayLimits lim(area);
  const RayPlan p = PlanRay(area, c, length, angle);
  n = p.n;
  std::vector<int32_t> at(size_t(std::max(b.w, b.h) + 2));
  const int32_t pitch = int32_t(3 * b.w);
  const int64_t count = ExactRaySteps(p, lim, pitch, int64_t(at.size()), at.data());
  std::vector<Write> out;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t y = at[size_t(i)] / pitch, x = at[size_t(i)] % pitch / 3;
    if (b.Kept(x, y, c.Y)) out.push_back({i, x, y});
  }
  return out;
}

// The same ray with no limits, to its floor end.
std::vector<Write> FreeWrites(const Bitmap& b, TPoint c, float length, float angle, double& n) {
  const RayAngle a = PlanRayAngle(angle);
  const int64_t fx = c.X + int64_t(std::floor(Ext(a.trig.cos) * Ext(length) + 0.5L)),
                fy = c.Y + int64_t(std::floor(Ext(a.trig.sin) * Ext(length) + 0.5L));
  const bool row = fy == c.Y || a.shape.level;
  const RayBranch branch = row ? RayBranch::Diagonal : a.shape.branch;
  const double slope = row ? 1.0 : a.shape.slope;
  const double across = row && a.shape.branch == RayBranch::Shallow ? a.shape.sine : a.shape.across;
  n = StoreDouble(std::fabs(Ext(length) * Ext(across)) + 1.0L);
  const int64_t dx = fx - c.X, D = branch == RayBranch::Shallow ? dx : fy - c.Y;
  std::vector<Write> out;
  double acc = 0;
  for (int64_t i = 0; i <= std::abs(D); ++i) {
    const int64_t major = D > 0 ? i : -i;
    int64_t x, y;
    if (branch == RayBranch::Shallow) {
      x = c.X + major, y = c.Y + Trunc64(acc);
    } else {
      y = c.Y + major;
      x = branch == RayBranch::Diagonal ? (dx > 0 ? c.X + i : c.X - i) : c.X + Trunc64(acc);
    }
    if (b.Kept(x, y, c.Y)) out.push_back({i, x, y});
    if (branch != RayBranch::Diagonal) acc = NextAcc(acc, slope);
  }
  return out;
}

std::vector<float> FanAngles(bool conic, float radius, float startDeg) {
  const int32_t c = RayDensity(radius);
  const ConicSchedule schedule(startDeg, c, 0, 0);
  std::vector<float> angles;
  for (int32_t i = 0; i < 360; ++i)
    for (int32_t j = 0; j < c; ++j) angles.push_back(conic ? schedule.Angle(i, j) : RadialRayAngle(c, i, j));
  return angles;
}

// Every ray of the fan at every centre given: the first that differs, or "".
std::string FirstDifference(bool conic, float radius, float startDeg, const Bitmap& b,
                            const std::vector<TPoint>& centres, float lo = -1e9f, float hi = 1e9f) {
  std::vector<float> angles = FanAngles(conic, radius, startDeg);
  angles.erase(std::remove_if(angles.begin(), angles.end(), [&](float a) { return a < lo || a > hi; }), angles.end());
  for (const TPoint c : centres)
    for (size_t m = 0; m < angles.size(); ++m) {
      if (EndRoundsUp(PlanRayAngle(angles[m]).trig, radius, c)) continue;
      double nReal = 0, nFree = 0;
      const std::vector<Write> real = RealWrites(b, c, radius, angles[m], nReal),
                               free = FreeWrites(b, c, radius, angles[m], nFree);
      if (real != free || (!real.empty() && nReal != nFree))
        return std::string(conic ? "conic" : "radial") + " radius " + std::to_string(radius) + " start " +
               std::to_string(startDeg) + " " + std::to_string(b.w) + "x" + std::to_string(b.h) + " centre (" +
               std::to_string(c.X) + ", " + std::to_string(c.Y) + ") ray " + std::to_string(m) + " angle " +
               std::to_string(angles[m]) + ": " + std::to_string(real.size()) + " writes against " +
               std::to_string(free.size());
    }
  return "";
}

TEST(FanStampRays, Probe) {
  for (const bool conic : {false, true}) for (const float radius : {100.0f, 300.0f, 1024.0f, 1500.0f, 2000.0f}) {
    int refused = 0, n = 0;
    for (int k = 0; k < (conic ? 200 : 1); ++k) {
      FanStampKey key;
      key.conic = conic;
      key.radius = radius;
      key.startDeg = -0.9f * float(k) - 0.013f;
      key.width = 3840;
      key.height = 2160;
      ++n;
      if (!FanStamp::Build(key)) ++refused;
    }
    std::printf("conic %d radius %g: %d of %d refused\n", conic, radius, refused, n);
  }
}

}  // namespace
