#include "raster/fan/RayAngles.h"

#include <algorithm>
#include <mutex>

#include "base/Workers.h"

namespace shadix {
namespace {

struct Cached {
  FanAngleKey key;
  std::shared_ptr<const FanAngleTable> table;
};

std::mutex gCacheMutex;
// Most recently used first.
std::vector<Cached> gCached;

std::shared_ptr<const FanAngleTable> Find(const FanAngleKey& key, int64_t rays) {
  for (size_t k = 0; k < gCached.size(); ++k)
    if (gCached[k].key == key && int64_t(gCached[k].table->size()) == rays) {
      std::rotate(gCached.begin(), gCached.begin() + ptrdiff_t(k), gCached.begin() + ptrdiff_t(k) + 1);
      return gCached.front().table;
    }
  return nullptr;
}

// Cuts the rays into stretches: a new one wherever the branch or the way
// along the major axis changes, or the slopes turn.
std::vector<RayStretch> Stretches(const FanAngleTable& t) {
  std::vector<RayStretch> out;
  const int64_t n = int64_t(t.size());
  RayStretch open{};
  bool inside = false, settled = false;
  for (int64_t m = 0; m < n; ++m) {
    const RayBranch b = t.shapes.branch[size_t(m)];
    const bool drawsAlong = (b == RayBranch::Steep || b == RayBranch::Shallow) && !t.shapes.level[size_t(m)];
    const bool shallow = b == RayBranch::Shallow;
    const bool forward = shallow ? t.trig.cos[size_t(m)] > 0 : t.trig.sin[size_t(m)] > 0;
    if (inside) {
      const double before = t.shapes.slope[size_t(m - 1)], now = t.shapes.slope[size_t(m)];
      bool same = drawsAlong && shallow == open.shallow && forward == open.forward;
      if (same && now != before) {
        if (!settled) {
          open.rising = now > before;
          settled = true;
        } else {
          same = open.rising == (now > before);
        }
      }
      if (same) continue;
      open.end = m;
      out.push_back(open);
      inside = false;
    }
    if (drawsAlong) {
      open = RayStretch{m, m + 1, shallow, forward, true};
      inside = true;
      settled = false;
    }
  }
  if (inside) {
    open.end = n;
    out.push_back(open);
  }
  return out;
}

}  // namespace

std::shared_ptr<const FanAngleTable> FanAngles(const FanAngleKey& key, int64_t rays,
                                               const std::function<float(int64_t)>& angleOf) {
  {
    const std::lock_guard<std::mutex> lock(gCacheMutex);
    if (auto table = Find(key, rays)) return table;
  }
  // Built outside the lock, so that other fans are not held up.  Two
  // threads asking for the same new table at once both build it (the same
  // values); the first one cached is the one handed out from then on.
  auto built = std::make_shared<FanAngleTable>();
  FanAngleTable& table = *built;
  table.shapes.Resize(size_t(rays));
  table.trig.Resize(size_t(rays));
  RunParts([&](int part, int parts) {
    const int64_t first = rays * part / parts, end = rays * (part + 1) / parts;
    for (int64_t m = first; m < end; ++m) {
      const RayAngle angle = PlanRayAngle(angleOf(m));
      table.trig.Set(size_t(m), angle.trig);
      table.shapes.Set(size_t(m), angle.shape);
    }
  });
  table.stretches = Stretches(table);
  const std::lock_guard<std::mutex> lock(gCacheMutex);
  if (auto table = Find(key, rays)) return table;
  gCached.insert(gCached.begin(), Cached{key, std::move(built)});
  // The newest is always kept; the older ones while the budget lasts.
  size_t kept = 1, bytes = FanAngleBytes(gCached.front().table->size());
  while (kept < gCached.size() && kept < size_t(kCachedFanAngleTables) &&
         bytes + FanAngleBytes(gCached[kept].table->size()) <= kCachedFanAngleBytes)
    bytes += FanAngleBytes(gCached[kept++].table->size());
  gCached.resize(kept);
  return gCached.front().table;
}

size_t FanAngleBytes(size_t rays) {
  // Five doubles of trigonometry, three of shape, a branch and a flag.
  return rays * (8 * sizeof(double) + sizeof(RayBranch) + sizeof(uint8_t));
}

}  // namespace shadix
