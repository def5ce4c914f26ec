// The angle part of every ray of a fan (PlanRayAngle), cached from one call to
// the next.  A drag draws the same fan again and again with only the centre
// moving, and a ray's trigonometry depends on its angle alone, so the sines,
// cosines and tangents are worked out once per fan rather than once per ray
// per call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "raster/ray/RayPlan.h"

namespace shadix {

// The kinds of fan whose angles are cached.
enum FanKind { kRadialFan, kConicFan };

// What a fan's angles depend on: its kind, its rays per degree and (for
// the conic fan) its start offset.  Two fans with equal keys must have the
// same angle for every ray.
struct FanAngleKey {
  int kind;
  int32_t c;
  int64_t offset;
  bool operator==(const FanAngleKey& o) const { return kind == o.kind && c == o.c && offset == o.offset; }
};

// A stretch of rays [first, end) whose rays take one branch, steep or
// shallow, and point one way along its major axis (down or right for a
// positive length when forward), with slopes that only rise, or only fall,
// from ray to ray.  Neighbouring rays of a stretch differ only a little in
// slope; over a small area many of them draw the same pixels.
struct RayStretch {
  int64_t first, end;
  bool shallow, forward, rising;
};

// Each ray's angle part, as two tables that are read apart: the
// trigonometry as columns, for the vector code that works out where the
// rays end, and the rest for the plans.  A fan's set-up streams through
// both, so neither holds what the other pass reads.
struct FanAngleTable {
  RayTrigColumns trig;
  RayShapeColumns shapes;
  // Every ray of a steep or shallow branch lies in one of these, in ray
  // order; a diagonal or level ray in none.
  std::vector<RayStretch> stretches;
  size_t size() const { return shapes.slope.size(); }
  RayAngle operator[](size_t m) const {
    return {RayTrigSpan(trig, 0).At(int64_t(m)), RayShapeSpan(shapes, 0).At(int64_t(m))};
  }
};

// The angle parts of rays 0 .. rays - 1, angleOf(m) giving ray m's angle
// (finite).  The last few tables asked for are cached: at most
// kCachedFanAngleTables, and the older ones only while all together take
// at most kCachedFanAngleBytes (66 bytes a ray: 59 MB at the densest fan,
// 888,840 rays, which is then cached alone).  A table not cached is built
// afresh, its rays shared out between the drawing threads.  Safe to call
// from several threads at once; a table handed out stays valid while its
// holder keeps it, whatever other calls do.
constexpr int kCachedFanAngleTables = 2;
constexpr size_t kCachedFanAngleBytes = size_t(64) << 20;
// The memory a table of this many rays takes.
size_t FanAngleBytes(size_t rays);
std::shared_ptr<const FanAngleTable> FanAngles(const FanAngleKey& key, int64_t rays,
                                               const std::function<float(int64_t)>& angleOf);

}  // namespace shadix
