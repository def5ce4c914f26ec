// Ray by ray, what a drag's stamp rests on: at a centre, each ray's writes
// on the pixels one or more inside every edge, off the three rows through
// the centre, are those of the same ray drawn with no limits to its floor
// end (the centre plus the whole parts of its end's sums).  Where that holds
// for every ray, the fan there is the fan at any other centre, shifted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ExtendedMath.h"
#include "raster/DrawingArea.h"
#include "raster/fan/Fans.h"
#include "raster/ray/RayPlan.h"
#include "raster/ray/RaySteps.h"

namespace {

using namespace shadix;

struct Write {
  int64_t i, x, y;
  bool operator==(const Write& o) const { return i == o.i && x == o.x && y == o.y; }
};

// The pixels compared: one or more inside every edge, and (unless
// withCentreRows) off the rows cy - 1 .. cy + 1.
struct Bitmap {
  int64_t w, h;
  bool withCentreRows = false;
  bool Kept(int64_t x, int64_t y, int64_t cy) const {
    return x >= 1 && x <= w - 2 && y >= 1 && y <= h - 2 && (withCentreRows || y < cy - 1 || y > cy + 1);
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
void RealWrites(const Bitmap& b, TPoint c, float length, const RayAngle& a, std::vector<int32_t>& at,
                std::vector<Write>& out, double& n) {
  PixelView view;
  view.width = int32_t(b.w);
  view.height = int32_t(b.h);
  const Area area(view, nullptr);
  const RayPlan p = PlanRay(area, c, length, a);
  n = p.n;
  at.resize(size_t(std::max(b.w, b.h) + 2));
  const int32_t pitch = int32_t(3 * b.w);
  const int64_t count = ExactRaySteps(p, RayLimits(area), pitch, int64_t(at.size()), at.data());
  out.clear();
  for (int64_t i = 0; i < count; ++i) {
    const int64_t y = at[size_t(i)] / pitch, x = at[size_t(i)] % pitch / 3;
    if (b.Kept(x, y, c.Y)) out.push_back({i, x, y});
  }
}

// The same ray with no limits, to its floor end.
void FreeWrites(const Bitmap& b, TPoint c, float length, const RayAngle& a, std::vector<Write>& out, double& n) {
  const int64_t fx = c.X + int64_t(std::floor(Ext(a.trig.cos) * Ext(length) + 0.5L)),
                fy = c.Y + int64_t(std::floor(Ext(a.trig.sin) * Ext(length) + 0.5L));
  const bool row = fy == c.Y || a.shape.level;
  const RayBranch branch = row ? RayBranch::Diagonal : a.shape.branch;
  const double slope = row ? 1.0 : a.shape.slope;
  const double across = row && a.shape.branch == RayBranch::Shallow ? a.shape.sine : a.shape.across;
  n = StoreDouble(std::fabs(Ext(length) * Ext(across)) + 1.0L);
  const int64_t dx = fx - c.X, D = branch == RayBranch::Shallow ? dx : fy - c.Y;
  out.clear();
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
  std::vector<RayAngle> rays;
  for (const float a : angles) rays.push_back(PlanRayAngle(a));
  std::vector<int32_t> at;
  std::vector<Write> real, free;
  for (const TPoint c : centres)
    for (size_t m = 0; m < angles.size(); ++m) {
      if (EndRoundsUp(rays[m].trig, radius, c)) continue;
      double nReal = 0, nFree = 0;
      RealWrites(b, c, radius, rays[m], at, real, nReal);
      FreeWrites(b, c, radius, rays[m], free, nFree);
      if (real != free || (!real.empty() && nReal != nFree))
        return std::string(conic ? "conic" : "radial") + " radius " + std::to_string(radius) + " start " +
               std::to_string(startDeg) + " " + std::to_string(b.w) + "x" + std::to_string(b.h) + " centre (" +
               std::to_string(c.X) + ", " + std::to_string(c.Y) + ") ray " + std::to_string(m) + " angle " +
               std::to_string(angles[m]) + ": " + std::to_string(real.size()) + " writes against " +
               std::to_string(free.size());
    }
  return "";
}

// Every centre of the bitmap.
std::vector<TPoint> AllCentres(const Bitmap& b) {
  std::vector<TPoint> out;
  for (int64_t y = 0; y < b.h; ++y)
    for (int64_t x = 0; x < b.w; ++x) out.push_back(TPoint(int32_t(x), int32_t(y)));
  return out;
}

// The centres up to three pixels from an edge, every step-th along it, and
// the corners' four by four.
std::vector<TPoint> EdgeCentres(const Bitmap& b, int64_t step) {
  std::vector<TPoint> out;
  for (int64_t in = 0; in < 4; ++in) {
    for (int64_t x = 0; x < b.w; x += step) {
      out.push_back(TPoint(int32_t(x), int32_t(in)));
      out.push_back(TPoint(int32_t(x), int32_t(b.h - 1 - in)));
    }
    for (int64_t y = 0; y < b.h; y += step) {
      out.push_back(TPoint(int32_t(in), int32_t(y)));
      out.push_back(TPoint(int32_t(b.w - 1 - in), int32_t(y)));
    }
    for (int64_t k = 0; k < 4; ++k)
      for (const TPoint corner : {TPoint(0, 0), TPoint(int32_t(b.w - 1), 0), TPoint(0, int32_t(b.h - 1)),
                                  TPoint(int32_t(b.w - 1), int32_t(b.h - 1))})
        out.push_back(TPoint(corner.X == 0 ? int32_t(in) : corner.X - int32_t(in),
                             corner.Y == 0 ? int32_t(k) : corner.Y - int32_t(k)));
  }
  return out;
}

struct FanCase {
  bool conic;
  float radius, startDeg;
  int64_t w, h;
};

// Small fans at every centre: the ends land on, next to and past every edge
// and corner in every direction.
TEST(FanStampRays, SmallFansMatchTheirFloorEndsAtEveryCentre) {
  const FanCase cases[] = {
      {false, 1, 0, 9, 9},       {true, 2, -10.3f, 9, 12},   {false, 3, 0, 12, 10},    {true, 5, 200.7f, 14, 9},
      {false, 7.5f, 0, 16, 16},  {true, 12, -50, 20, 17},    {false, 20, 0, 30, 18},   {true, 33, 1.2f, 25, 40},
      {false, 41, 0, 24, 30},    {true, 60, -300.5f, 40, 33},
  };
  for (const FanCase& f : cases) {
    const Bitmap b{f.w, f.h};
    EXPECT_EQ(FirstDifference(f.conic, f.radius, f.startDeg, b, AllCentres(b)), "");
  }
}

// Larger fans along every edge: rays that are slid onto a bound from far
// past it, both bounds at a corner, and long near-diagonal rays, including
// those whose folded angle rounds (225 to 256 degrees in every fan; -64 to
// -45 with the conic start angles below).
TEST(FanStampRays, LargerFansMatchTheirFloorEndsAlongEveryEdge) {
  const FanCase cases[] = {
      {false, 150, 0, 170, 120}, {true, 150, -60, 120, 170}, {false, 260, 0, 200, 230}, {true, 260, -47.3f, 230, 200},
  };
  // SHADIX_STAMP_LONG=1: every centre along the edges.
  const int64_t step = std::getenv("SHADIX_STAMP_LONG") ? 1 : 19;
  for (const FanCase& f : cases) {
    const Bitmap b{f.w, f.h};
    EXPECT_EQ(FirstDifference(f.conic, f.radius, f.startDeg, b, EdgeCentres(b, step)), "");
  }
  // The rays next to the diagonals whose fold rounds, long, at every column
  // of the bottom rows (they leave through the right or left edge).
  for (const float start : {-45.5f, -52.25f, -63.9f}) {
    const Bitmap b{900, 900};
    std::vector<TPoint> centres;
    for (int64_t x = 0; x < b.w; x += 3) centres.push_back(TPoint(int32_t(x), int32_t(b.h - 1 - x % 3)));
    EXPECT_EQ(FirstDifference(true, 1100, start, b, centres, -45.4f, -44.9f), "");
    EXPECT_EQ(FirstDifference(true, 1100, start, b, centres, 225.0f, 225.4f), "");
  }
}

// The centre rows are a real exception: with them, rays differ.
TEST(FanStampRays, TheCentreRowsDoDiffer) {
  Bitmap b{40, 30};
  b.withCentreRows = true;
  EXPECT_NE(FirstDifference(false, 20, 0, b, AllCentres(b)), "");
}

// The folded angle is the exact mirror of the reduced one (a single) except
// in (225, 256) and (-64, -45), where it lies a binade above on a coarser
// grid (Lemma S5 (a)); checked for every single of the four folded ranges.
TEST(FanStampRays, FoldsAreExactOutsideTwoRanges) {
  struct Range {
    float lo, hi;
    long double constant;
  };
  const Range ranges[] = {{135, 225, 360.0L}, {225, 315, 540.0L}, {-135, -45, -180.0L}, {-225, -135, -360.0L}};
  for (const Range& r : ranges) {
    int64_t inexactOutside = 0, inexactInside = 0;
    for (float a = std::nextafter(r.lo, r.hi); a < r.hi; a = std::nextafter(a, r.hi)) {
      const long double f = r.constant - Ext(a);
      const bool exact = Ext(StoreSingle(f)) == f;
      const bool coarse = (a > 225 && a < 256) || (a > -64 && a < -45);
      if (!exact) ++(coarse ? inexactInside : inexactOutside);
    }
    EXPECT_EQ(inexactOutside, 0) << r.lo << " .. " << r.hi;
    if (r.lo == 225 || r.lo == -135) EXPECT_GT(inexactInside, 0) << r.lo << " .. " << r.hi;
  }
}

}  // namespace
