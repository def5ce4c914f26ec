#include "raster/fan/owners/FanOwners.h"
#include "raster/fan/owners/OwnerKernels.h"
#include "base/Workers.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <type_traits>
#include <cstring>
#include <functional>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace shadix {
namespace {

// Where an accumulator value puts the minor coordinate: the tests of the
// step loop in their order.  side is -1 or +1 when the step is clamped onto
// the near or far limit.  As acc grows, side never falls and coord never
// falls, so two values that give the same result give it for every value
// between them.
struct Minor {
  int64_t coord;
  int side;
  bool operator==(const Minor& o) const { return coord == o.coord && side == o.side; }
};

struct MinorAxis {
  int64_t start, lo, hi;  // hi exclusive
  MinorClamp clamp;
  Minor At(double acc) const {
    if (acc >= clamp.Hi) return {hi - 1, 1};
    if (acc < clamp.Lo) return {lo, -1};
    // Here |acc| is far inside the 64-bit range: the thresholds lie within
    // the area's reach of the start.
    const int64_t n = start + int64_t(acc);
    if (n >= hi) return {hi - 1, 1};
    if (n < lo) return {lo, -1};
    return {n, 0};
  }
};

// The exact accumulator of one ray, walked as far as asked.
const std::vector<double>& WalkTo(std::vector<double>& acc, double slope, int64_t i) {
  if (acc.empty()) acc.push_back(0.0);
  while (int64_t(acc.size()) <= i) acc.push_back(StoreDouble(Ext(acc.back()) + slope));
  return acc;
}

// Whether trunc(acc) >= d, as a test on acc that is monotone.
bool TruncAtLeast(double acc, int64_t d) { return d >= 1 ? acc >= double(d) : acc > double(d - 1); }

int FloorLog2(uint64_t v) { return 63 - __builtin_clzll(v); }

}  // namespace

// The rows and columns some ray's end lands on (inclusive).
struct FanOwners::Box {
  int64_t rowFirst, rowEnd, colFirst, colEnd;
};

// One part's rays (a stretch of ray numbers), sorted into families in ray
// order; the parts are then joined in turn.
struct FanOwners::Share {
  Family families[4];
  std::vector<Special> specials;
  Box box;
  std::vector<double> walk;
  std::vector<int32_t> buffer;
  int32_t lastDrawing;  // the highest ray that draws, or -1
};

// A drag builds fans of the same size again and again: tables grown afresh
// each time (touching new pages, and giving them back) cost more than the
// rest of the set-up, so each thread keeps those of its last fan.
struct FanOwners::Spares {
  Family families[4];
  std::vector<Special> specials;
  Share shares[kMaxDrawThreads];
};

FanOwners::Spares& FanOwners::ThreadSpares() {
  static thread_local Spares spares;
  return spares;
}

FanOwners::Setup::Setup(const RayLimits& lim, const RayClamps& clamps, int64_t pitch, TPoint centre)
    : lim_(lim), clamps_(clamps), pitch_(pitch), centre_(centre), spares_(ThreadSpares()) {}

void FanOwners::Setup::Begin(int part, int parts) {
  if (part == 0) used_ = parts;
  Share& share = spares_.shares[part];
  for (Family& f : share.families) f.Clear();
  share.specials.clear();
  share.box = {centre_.Y, centre_.Y, centre_.X, centre_.X};
  share.lastDrawing = -1;
}

uint64_t FanOwners::Setup::Stops(const TPoint* ends, const RayShapeSpan& shapes, int64_t count, RayEnd* out) const {
  const RayStopsKernel kernel = ActiveOwnerKernels().rayStops;
  if (kernel == nullptr || !lim_.Contains(centre_)) return 0;
  return kernel({ends, shapes, count, centre_, &lim_, &clamps_}, out);
}

bool FanOwners::Setup::AnyDraws() const {
  for (int part = 0; part < used_; ++part)
    if (spares_.shares[part].lastDrawing >= 0) return true;
  return false;
}

// The rays are shared out in stretches of ray numbers, each sorted into
// families; joined in turn, each family holds its rays in ray order, as if
// they had come one by one.  Waking the other threads costs more than it
// saves below some thousands of rays.
FanOwners::Setup FanOwners::SetUpFrom(const std::vector<RayPlan>& plans, const RayLimits& lim,
                                      const RayClamps& clamps, int64_t pitch) {
  // Every drawing ray starts at the centre.
  TPoint centre(0, 0);
  for (const RayPlan& p : plans)
    if (p.draws) {
      centre = TPoint(int32_t(p.X0), int32_t(p.Y0));
      break;
    }
  Setup setup(lim, clamps, pitch, centre);
  auto job = [&](int part, int parts) {
    setup.Begin(part, parts);
    const size_t first = plans.size() * size_t(part) / size_t(parts), end = plans.size() * size_t(part + 1) / size_t(parts);
    for (size_t m = first; m < end; ++m) setup.Add(part, int32_t(m), plans[m]);
  };
  if (SharesSetUp(int64_t(plans.size())))
    RunParts(job);
  else
    job(0, 1);
  return setup;
}

FanOwners::FanOwners(const std::vector<RayPlan>& plans, const RayLimits& lim, const RayClamps& clamps,
                     int64_t pitch, const uint32_t* keys, bool carryKeys)
    : FanOwners(SetUpFrom(plans, lim, clamps, pitch), keys, carryKeys) {}

FanOwners::FanOwners(const Setup& setup, const uint32_t* keys, bool carryKeys)
    : lim_(setup.lim_), clamps_(setup.clamps_), pitch_(setup.pitch_), keys_(keys), carry_(keys && carryKeys) {
  Spares& spares = setup.spares_;
  const int used = setup.used_;
  Family* families[] = {&down_, &up_, &right_, &left_};
  for (int k = 0; k < 4; ++k) {
    *families[k] = std::move(spares.families[k]);
    families[k]->Clear();
  }
  specials_ = std::move(spares.specials);
  specials_.clear();
  down_.steep = up_.steep = true;
  X0_ = setup.centre_.X;
  Y0_ = setup.centre_.Y;
  // The last ray to draw writes the centre last.
  for (int part = 0; part < used; ++part) centreRay_ = std::max(centreRay_, spares.shares[part].lastDrawing);
  rowFirst_ = rowEnd_ = Y0_;
  colFirst_ = colEnd_ = X0_;
  for (int k = 0; k < 4; ++k) {
    Family& f = *families[k];
    size_t total = 0;
    for (int part = 0; part < used; ++part) total += spares.shares[part].families[k].slope.size();
    f.slope.reserve(total);
    f.ray.reserve(total);
    f.reach.reserve(total);
    for (int part = 0; part < used; ++part) {
      const Family& from = spares.shares[part].families[k];
      f.slope.insert(f.slope.end(), from.slope.begin(), from.slope.end());
      f.ray.insert(f.ray.end(), from.ray.begin(), from.ray.end());
      f.reach.insert(f.reach.end(), from.reach.begin(), from.reach.end());
      f.maxReach = std::max(f.maxReach, from.maxReach);
      f.minReach = std::min(f.minReach, from.minReach);
    }
  }
  for (int part = 0; part < used; ++part) {
    const Share& share = spares.shares[part];
    specials_.insert(specials_.end(), share.specials.begin(), share.specials.end());
    rowFirst_ = std::min(rowFirst_, share.box.rowFirst);
    rowEnd_ = std::max(rowEnd_, share.box.rowEnd);
    colFirst_ = std::min(colFirst_, share.box.colFirst);
    colEnd_ = std::max(colEnd_, share.box.colEnd);
  }
  for (const Special& s : specials_) {
    const int64_t row = s.offset / pitch_, col = s.offset % pitch_ / 3;
    rowFirst_ = std::min(rowFirst_, row);
    rowEnd_ = std::max(rowEnd_, row);
    colFirst_ = std::min(colFirst_, col);
    colEnd_ = std::max(colEnd_, col);
  }
  ++rowEnd_;
  ++colEnd_;
  // By offset only: where several land on one pixel, Tile keeps the
  // greatest whatever their order.
  std::sort(specials_.begin(), specials_.end(), [](const Special& a, const Special& b) { return a.offset < b.offset; });
  // The families are indexed each on its own.
  const auto index = [&](int part, int parts) {
    for (int k = part; k < 4; k += parts) Index(*families[k], keys_);
  };
  int64_t rays = 0;
  for (const Family* f : families) rays += int64_t(f->slope.size());
  if (SharesSetUp(rays))
    RunParts(index);
  else
    index(0, 1);
}

FanOwners::~FanOwners() {
  Spares& spares = ThreadSpares();
  Family* families[] = {&down_, &up_, &right_, &left_};
  for (int k = 0; k < 4; ++k) spares.families[k] = std::move(*families[k]);
  spares.specials = std::move(specials_);
}

// A steep or shallow ray: where it ends and whether that last step is
// clamped.
FanOwners::RayEnd FanOwners::EndOf(const RayPlan& p, const RayLimits& lim, const RayClamps& clamps,
                                   std::vector<double>& walk) {
  if (!p.draws || p.steps == 0 || p.branch == RayBranch::Diagonal) return {0, false, int32_t(p.Y0), int32_t(p.X0)};
  walk.clear();
  const bool steep = p.branch == RayBranch::Steep;
  const int64_t majorStart = steep ? p.Y0 : p.X0;
  const int64_t majorLo = steep ? lim.Top : lim.Left, majorHi = steep ? lim.RL : lim.CL;
  const MinorAxis minor = steep ? MinorAxis{p.X0, lim.Left, lim.CL, clamps.Cols}
                                : MinorAxis{p.Y0, lim.Top, lim.RL, clamps.Rows};
  const double s = p.slope;
  auto at = [&](int64_t i) __attribute__((always_inline)) {
    const double a = double(i) * s, e = AccBound(i);
    const Minor lo = minor.At(a - e), hi = minor.At(a + e);
    return lo == hi ? lo : minor.At(WalkTo(walk, s, i)[size_t(i)]);
  };
  // The step at which the major coordinate leaves the area is clamped back.
  const int64_t majorClampAt = p.forward ? majorHi - majorStart : majorStart - majorLo + 1;
  const int64_t limit = std::min(p.steps, majorClampAt);
  // acc moves one way from 0, so whether step i is clamped on the minor axis
  // is false up to some step and true after it: find the first, guessing
  // from the threshold first.
  int64_t last = limit;
  bool clamped = limit == majorClampAt;
  Minor end = at(limit);
  if (end.side != 0) {
    int64_t a = 0, b = limit;  // step a is not clamped, step b is
    const double room = s > 0 ? std::min(minor.clamp.Hi, double(minor.hi - minor.start))
                              : std::max(minor.clamp.Lo, double(minor.lo - minor.start - 1));
    const double guess = s != 0 ? std::ceil(room / s) : HUGE_VAL;
    if (guess > 1 && guess < double(b)) {
      const int64_t g = int64_t(guess);
      const Minor atGuess = at(g);
      if (atGuess.side != 0) {
        b = g, end = atGuess;
        if (at(g - 1).side == 0) a = g - 1;
      } else {
        a = g;
      }
    }
    while (b - a > 1) {
      const int64_t mid = a + (b - a) / 2;
      const Minor atMid = at(mid);
      if (atMid.side != 0)
        b = mid, end = atMid;
      else
        a = mid;
    }
    last = b;
    clamped = true;
  }
  const int64_t major = last >= majorClampAt ? (p.forward ? majorHi - 1 : majorLo) : majorStart + (p.forward ? last : -last);
  return {int32_t(last), clamped, int32_t(steep ? major : end.coord), int32_t(steep ? end.coord : major)};
}

// Puts a steep or shallow ray into its family (its unclamped steps) and
// its clamped last step among the explicit writes.
SHADIX_INLINE void FanOwners::Add(Share& share, Box& box, int64_t pitch, int32_t m, const RayPlan& p,
                                  const RayEnd& end) {
  box.rowFirst = std::min<int64_t>(box.rowFirst, end.row);
  box.rowEnd = std::max<int64_t>(box.rowEnd, end.row);
  box.colFirst = std::min<int64_t>(box.colFirst, end.col);
  box.colEnd = std::max<int64_t>(box.colEnd, end.col);
  std::vector<Special>& specials = share.specials;
  if (end.clamped) {
    // A pixel shows the greatest (ray, step) that lands on it, and rays come
    // here in increasing order: a clamped end on the same pixel as the last
    // explicit write (often, where many rays end on one pixel of the edge)
    // replaces it.
    const int64_t offset = end.row * pitch + int64_t(end.col) * 3;
    if (!specials.empty() && specials.back().offset == offset && specials.back().ray < m)
      specials.back() = {offset, m, int32_t(end.last)};
    else
      specials.push_back({offset, m, int32_t(end.last)});
  }
  const int64_t reach = end.clamped ? end.last - 1 : end.last;
  if (reach < 1) return;
  Family& f = share.families[(p.branch == RayBranch::Steep ? 0 : 2) + (p.forward ? 0 : 1)];
  f.slope.push_back(p.slope);
  f.ray.push_back(m);
  f.reach.push_back(int32_t(reach));
  f.maxReach = std::max(f.maxReach, int32_t(reach));
  f.minReach = std::min(f.minReach, int32_t(reach));
}

// The rays of a batch, with the bounds kept in registers until the end.
void FanOwners::Setup::AddBatch(int part, int32_t first, const RayPlan* plans, int64_t n, const RayEnd* stops,
                                uint64_t known) {
  Share& share = spares_.shares[part];
  Box box = share.box;
  for (int64_t k = 0; k < n; ++k) {
    const RayPlan& p = plans[k];
    const int32_t m = first + int32_t(k);
    if (!p.draws) continue;
    share.lastDrawing = m;
    if (p.steps == 0) continue;  // the centre alone
    if (p.branch == RayBranch::Diagonal) {
      // Few rays: their steps, walked, are explicit writes.
      share.buffer.resize(size_t(p.steps + 1));
      const int64_t count = ExactRaySteps(p, lim_, int32_t(pitch_), p.steps + 1, share.buffer.data());
      for (int64_t i = 1; i < count; ++i) share.specials.push_back({share.buffer[size_t(i)], m, int32_t(i)});
      continue;
    }
    FanOwners::Add(share, box, pitch_, m, p, known >> k & 1 ? stops[k] : EndOf(p, lim_, clamps_, share.walk));
  }
  share.box = box;
}

// The padding after the slopes and the table of guesses.
void FanOwners::Pad(Family& f) {
  const int64_t n = int64_t(f.ray.size());
  f.count = n;
  f.slope.resize(size_t(n + kPad), HUGE_VAL);
  f.ray.resize(size_t(n + kPad), -1);
  f.reach.resize(size_t(n + kPad), -1);
  // As many guesses as positions (a power of two, up to kNear): a small
  // family, as over a small area, needs no more.
  f.nears = 2;
  while (f.nears < n && f.nears < kNear) f.nears *= 2;
  f.near.resize(size_t(f.nears + 1));
  int64_t p = 0;
  for (int64_t k = 0; k <= f.nears; ++k) {
    const double at = -1.0 + double(k) * (2.0 / double(f.nears));  // exact
    while (p < n && f.slope[size_t(p)] < at) ++p;
    f.near[size_t(k)] = int32_t(p);
  }
}

// Orders a family by slope and builds the table of highest rays.  The rays
// come in drawing order, which is mostly angle order: their slopes are then
// one rotation of a sorted run, which needs no sort.
void FanOwners::Index(Family& f, const uint32_t* keys) {
  const size_t n = f.slope.size();
  if (n == 0) {
    Pad(f);
    return;
  }
  // A rotation of a sorted run has at most one descent, taken round the
  // end; so has the reverse of a rotation of a reversed run.  Such a family
  // is put in order where it lies: reversed if need be, then rotated.
  auto descents = [&](bool reversed, size_t& start) {
    auto at = [&](size_t k) { return f.slope[reversed ? n - 1 - k : k]; };
    size_t count = 0;
    start = 0;
    for (size_t k = 0; k < n; ++k) {
      const size_t next = k + 1 == n ? 0 : k + 1;
      if (at(next) < at(k)) ++count, start = next;
    }
    return count;
  };
  size_t start = 0;
  bool reversed = false, rotated = descents(false, start) <= 1;
  if (!rotated) rotated = reversed = descents(true, start) <= 1;
  if (rotated) {
    auto put = [&](auto& v) {
      if (reversed) std::reverse(v.begin(), v.end());
      std::rotate(v.begin(), v.begin() + ptrdiff_t(start), v.end());
    };
    put(f.slope);
    put(f.ray);
    put(f.reach);
  } else {
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return f.slope[a] < f.slope[b]; });
    Family sorted;
    sorted.steep = f.steep;
    sorted.maxReach = f.maxReach;
    sorted.minReach = f.minReach;
    sorted.slope.reserve(n);
    sorted.ray.reserve(n);
    sorted.reach.reserve(n);
    for (const size_t k : order) {
      sorted.slope.push_back(f.slope[k]);
      sorted.ray.push_back(f.ray[k]);
      sorted.reach.push_back(f.reach[k]);
    }
    f = std::move(sorted);
  }
  Pad(f);
  // Rays come out in one of two runs of rising (or falling) numbers when the
  // order above was a rotation.
  int64_t falls = 0, rises = 0, fall = int64_t(n), rise = int64_t(n);
  for (size_t p = 1; p < n; ++p) {
    if (f.ray[p] < f.ray[p - 1]) ++falls, fall = int64_t(p);
    if (f.ray[p] > f.ray[p - 1]) ++rises, rise = int64_t(p);
  }
  // Two runs count only when every number of one exceeds every number of
  // the other: rising, the first run is the higher; falling, the second.
  if (falls <= 1 && (fall == int64_t(n) || f.ray[n - 1] < f.ray[0])) {
    f.order = 1;
    f.wrap = fall;
  } else if (rises <= 1 && (rise == int64_t(n) || f.ray[n - 1] > f.ray[0])) {
    f.order = -1;
    f.wrap = rise;
  }
  // best[k][p]: the position of the highest ray among p .. p + 2^k - 1;
  // needed only when the rays are in no such order.  Rays in order may be
  // drawn by key instead.
  if (f.order != 0) {
    if (keys) Cut(f, keys);
    return;
  }
  const int levels = FloorLog2(n) + 1;
  f.best.resize(size_t(levels));
  f.best[0].resize(n);
  std::iota(f.best[0].begin(), f.best[0].end(), 0);
  for (int k = 1; k < levels; ++k) {
    const size_t half = size_t(1) << (k - 1), count = n - (size_t(1) << k) + 1;
    f.best[size_t(k)].resize(count);
    for (size_t p = 0; p < count; ++p) {
      const int32_t a = f.best[size_t(k - 1)][p], b = f.best[size_t(k - 1)][p + half];
      f.best[size_t(k)][p] = f.ray[size_t(a)] >= f.ray[size_t(b)] ? a : b;
    }
  }
}

// Where the key changes along a family in order, for the rows drawn by key
// (Keyed): the cuts, and for each block of positions the lowest reach and
// the widest gap from one slope to the next.
void FanOwners::Cut(Family& f, const uint32_t* keys) {
  const int64_t n = f.count;
  f.keyed = true;
  f.cuts.clear();
  for (int64_t p = 1; p < n; ++p) {
    const uint32_t key = keys[f.ray[size_t(p)]];
    if (key == keys[f.ray[size_t(p - 1)]] && p != f.wrap) continue;
    f.cuts.push_back(int32_t(p));
    f.cutSlope.push_back(f.slope[size_t(f.order > 0 ? p : p - 1)]);
    f.cutOwner.push_back(uint32_t(f.ray[size_t(p)]) | uint64_t(key) << 32);
  }
  const int64_t blocks = (n + kBlock - 1) / kBlock, levels = FloorLog2(uint64_t(blocks)) + 1;
  f.blocks = blocks;
  f.blockReach.assign(size_t(levels * blocks), INT32_MAX);
  f.blockGap.assign(size_t(levels * blocks), 0.0);
  // Block by block, in locals: through the tables' entries, each position
  // would wait on the store of the one before.
  const int32_t* const reachOf = f.reach.data();
  const double* const slope = f.slope.data();
  for (int64_t b = 0; b < blocks; ++b) {
    const int64_t p0 = b * kBlock, p1 = std::min(n, p0 + kBlock);
    int32_t reach = INT32_MAX;
    double gap = 0.0;
    for (int64_t p = p0; p < p1; ++p) reach = std::min(reach, reachOf[p]);
    for (int64_t p = p0, last = std::min(p1, n - 1); p < last; ++p) gap = std::max(gap, slope[p + 1] - slope[p]);
    f.blockReach[size_t(b)] = reach;
    f.blockGap[size_t(b)] = gap;
  }
  for (int64_t k = 1; k < levels; ++k) {
    const int64_t half = int64_t(1) << (k - 1), count = blocks - (int64_t(1) << k) + 1;
    const int32_t* const r = f.blockReach.data() + (k - 1) * blocks;
    const double* const g = f.blockGap.data() + (k - 1) * blocks;
    for (int64_t b = 0; b < count; ++b) {
      f.blockReach[size_t(k * blocks + b)] = std::min(r[b], r[b + half]);
      f.blockGap[size_t(k * blocks + b)] = std::max(g[b], g[b + half]);
    }
  }
}

// The highest ray among positions [a, b) that draws step i unclamped, or -1.
int32_t FanOwners::HighestReaching(const Family& f, int64_t a, int64_t b, int64_t i) const {
  // Mostly the highest ray of the span sits at a known end of one run and
  // reaches step i.  Rising runs: the first run holds the higher numbers;
  // falling runs: the second run starts with the highest.
  if (f.order > 0) {
    // Highest first: the first run backward, then the second backward.
    const int64_t split = std::clamp(f.wrap, a, b);
    for (int64_t p = split - 1; p >= a; --p)
      if (f.reach[size_t(p)] >= i) return f.ray[size_t(p)];
    for (int64_t p = b - 1; p >= split; --p)
      if (f.reach[size_t(p)] >= i) return f.ray[size_t(p)];
    return -1;
  }
  if (f.order < 0) {
    // Highest first: the second run forward, then the first forward.
    const int64_t split = std::clamp(f.wrap, a, b);
    for (int64_t p = split; p < b; ++p)
      if (f.reach[size_t(p)] >= i) return f.ray[size_t(p)];
    for (int64_t p = a; p < split; ++p)
      if (f.reach[size_t(p)] >= i) return f.ray[size_t(p)];
    return -1;
  }
  int32_t bestRay = -1;
  struct Span {
    int64_t a, b;
  } stack[64];
  int depth = 0;
  stack[depth++] = {a, b};
  while (depth > 0) {
    const Span s = stack[--depth];
    if (s.b - s.a <= 8 || depth >= 62) {
      for (int64_t p = s.a; p < s.b; ++p)
        if (f.reach[size_t(p)] >= i && f.ray[size_t(p)] > bestRay) bestRay = f.ray[size_t(p)];
      continue;
    }
    const int k = FloorLog2(uint64_t(s.b - s.a));
    const int32_t p1 = f.best[size_t(k)][size_t(s.a)], p2 = f.best[size_t(k)][size_t(s.b - (int64_t(1) << k))];
    const int32_t p = f.ray[size_t(p1)] >= f.ray[size_t(p2)] ? p1 : p2;
    if (f.ray[size_t(p)] <= bestRay) continue;
    if (f.reach[size_t(p)] >= i) {
      bestRay = f.ray[size_t(p)];
      continue;
    }
    stack[depth++] = {s.a, p};
    stack[depth++] = {p + 1, s.b};
  }
  return bestRay;
}

const std::vector<double>& FanOwners::Walked(const Family& f, int64_t pos, int64_t i, Cursor& c) const {
  return WalkTo(c.exact_[f.ray[size_t(pos)]], f.slope[size_t(pos)], i);
}

// Whether the ray at pos has trunc(acc_i) >= d, from its walked accumulator.
bool FanOwners::ExactAtLeast(const Family& f, int64_t pos, int64_t i, int64_t d, Cursor& c) const {
  return TruncAtLeast(Walked(f, pos, i, c)[size_t(i)], d);
}

// The first position in [from, to) whose ray has trunc(acc_i) >= d (to
// when none): the test is false and then true along the family.
int64_t FanOwners::FirstAtLeast(const Family& f, int64_t from, int64_t to, int64_t i, int64_t d, Cursor& c) const {
  int64_t a = from, b = to;
  while (a < b) {
    const int64_t mid = a + (b - a) / 2;
    if (AtLeast(f, mid, i, d, c))
      b = mid;
    else
      a = mid + 1;
  }
  return a;
}

// The owner search along one row (or column) of a family.  One body for
// two kinds of lanes, each entry point compiled with its lanes inlined:
// SSE2 for any x86-64 processor, AVX2 for those that have it.  Both do the
// same double operations, so they take the same decisions.
//
// Window(slope + s, i, e, T) tests positions s .. s + 3 against threshold T
// by AtLeast's interval test: bit k of the low four is set where position
// s + k is surely below T (a + e < T, a = i * slope), bit k of the high
// four where it is surely at or above (a - e >= T).  a rounds monotonically
// and e is the same for all, so the first set is a prefix of the four, the
// second a suffix; between them lie the undecided ones.  The padding
// (+infinity) is surely above.
//
// Group(slope + s, reach + s, i, e, t) puts trunc(a - e) of positions
// s .. s + 3 into t[0 .. 3]; it sets bit k + 4 where the ray at s + k
// draws step i unclamped, and bit k where that ray is settled: it does not
// draw the step, or trunc(a + e) is the same (so is trunc(acc), between
// them).  Only real rays, whose |a| < 2^22, go in.
#if defined(__x86_64__)
struct Sse2Lanes {
  static int Window(const double* x, double i, double e, double T) {
    const __m128d vi = _mm_set1_pd(i), ve = _mm_set1_pd(e), vt = _mm_set1_pd(T);
    const __m128d a0 = _mm_mul_pd(_mm_loadu_pd(x), vi), a1 = _mm_mul_pd(_mm_loadu_pd(x + 2), vi);
    const int below = _mm_movemask_pd(_mm_cmplt_pd(_mm_add_pd(a0, ve), vt)) |
                      _mm_movemask_pd(_mm_cmplt_pd(_mm_add_pd(a1, ve), vt)) << 2;
    const int above = _mm_movemask_pd(_mm_cmpge_pd(_mm_sub_pd(a0, ve), vt)) |
                      _mm_movemask_pd(_mm_cmpge_pd(_mm_sub_pd(a1, ve), vt)) << 2;
    return below | above << 4;
  }
  static int Group(const double* x, const int32_t* reach, double i, double e, int32_t* t) {
    const __m128d vi = _mm_set1_pd(i), ve = _mm_set1_pd(e);
    const __m128d a0 = _mm_mul_pd(_mm_loadu_pd(x), vi), a1 = _mm_mul_pd(_mm_loadu_pd(x + 2), vi);
    const __m128i lo = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_sub_pd(a0, ve)), _mm_cvttpd_epi32(_mm_sub_pd(a1, ve)));
    const __m128i hi = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(a0, ve)), _mm_cvttpd_epi32(_mm_add_pd(a1, ve)));
    const __m128i reaches = _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(reach)),
                                            _mm_set1_epi32(int32_t(i) - 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t), lo);
    const __m128i settled = _mm_or_si128(_mm_cmpeq_epi32(lo, hi), _mm_xor_si128(reaches, _mm_set1_epi32(-1)));
    return _mm_movemask_ps(_mm_castsi128_ps(settled)) | _mm_movemask_ps(_mm_castsi128_ps(reaches)) << 4;
  }
};
struct Avx2Lanes {
  __attribute__((target("avx2"))) static int Window(const double* x, double i, double e, double T) {
    const __m256d ve = _mm256_set1_pd(e), vt = _mm256_set1_pd(T);
    const __m256d a = _mm256_mul_pd(_mm256_loadu_pd(x), _mm256_set1_pd(i));
    return _mm256_movemask_pd(_mm256_cmp_pd(_mm256_add_pd(a, ve), vt, _CMP_LT_OS)) |
           _mm256_movemask_pd(_mm256_cmp_pd(_mm256_sub_pd(a, ve), vt, _CMP_GE_OS)) << 4;
  }
  __attribute__((target("avx2"))) static int Group(const double* x, const int32_t* reach, double i, double e,
                                                   int32_t* t) {
    const __m256d ve = _mm256_set1_pd(e);
    const __m256d a = _mm256_mul_pd(_mm256_loadu_pd(x), _mm256_set1_pd(i));
    const __m128i lo = _mm256_cvttpd_epi32(_mm256_sub_pd(a, ve)), hi = _mm256_cvttpd_epi32(_mm256_add_pd(a, ve));
    const __m128i reaches = _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(reach)),
                                            _mm_set1_epi32(int32_t(i) - 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t), lo);
    const __m128i settled = _mm_or_si128(_mm_cmpeq_epi32(lo, hi), _mm_xor_si128(reaches, _mm_set1_epi32(-1)));
    return _mm_movemask_ps(_mm_castsi128_ps(settled)) | _mm_movemask_ps(_mm_castsi128_ps(reaches)) << 4;
  }
};
#else
struct PlainLanes {
  static int Window(const double* x, double i, double e, double T) {
    int bits = 0;
    for (int k = 0; k < 4; ++k) {
      const double a = x[k] * i;
      bits |= int(a + e < T) << k | int(a - e >= T) << (k + 4);
    }
    return bits;
  }
  static int Group(const double* x, const int32_t* reach, double i, double e, int32_t* t) {
    int bits = 0;
    for (int k = 0; k < 4; ++k) {
      const double a = x[k] * i;
      t[k] = int32_t(a - e);
      const bool draws = reach[k] >= int32_t(i);
      bits |= int(t[k] == int32_t(a + e) || !draws) << k | int(draws) << (k + 4);
    }
    return bits;
  }
};
#endif

struct FanOwnersRows {
template <class Lanes>
struct Row {
  using Family = FanOwners::Family;

  const FanOwners& owners;
  const Family& f;
  FanOwners::Cursor& c;
  const double* slope;
  const int64_t i, n;
  const double di, e;
  const double perStep;  // 1 / i, for guesses only
  const bool keyed;  // the family has keys, and the caller takes owners by key
  // Where the owners carry keys, each ray's key (the caller draws from the
  // key alone): an owner then holds its ray and, in place of the step, the
  // ray's key.
  const uint32_t* carry;

  // Ray r's owner at this step, as a pixel owner and as its eight bytes.
  PixelOwner OwnerOf(int32_t r) const { return {r, carry ? int32_t(carry[r]) : int32_t(i)}; }
  uint64_t Own(int32_t r) const { return uint32_t(r) | uint64_t(carry ? carry[r] : uint32_t(i)) << 32; }

  // trunc(acc) >= t exactly when acc >= Threshold(t): for t >= 1 that is
  // acc >= t; for t <= 0 it is acc > t - 1, and as t - 1 is a whole number
  // below zero, the next double above it (one less in its bits) serves.
  static double Threshold(int64_t t) {
    double x = double(t >= 1 ? t : t - 1);
    if (t >= 1) return x;
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof x);
    --bits;
    std::memcpy(&x, &bits, sizeof x);
    return x;
  }

  // Near the first position whose slope is at least v: between the table's
  // entries either side, in proportion.
  int64_t Guess(double v) const {
    const double k = (v + 1.0) * double(f.nears / 2);
    if (!(k > 0)) return 0;
    if (k >= double(f.nears)) return n;
    const int64_t whole = int64_t(k);
    const int32_t* near = f.near.data() + whole;
    return near[0] + int64_t((k - double(whole)) * double(near[1] - near[0]));
  }

  // The first position from a whose truncation at step i is at least t (n
  // when none), after a window at s that did not settle it (bits is what
  // it found).  Positions before a are known below t; position b is known
  // at or above it (or b = n).  Each window decides the boundary, or moves
  // a or b past it; after a first window beside the last, the windows halve
  // [a, b].
  [[gnu::noinline]] int64_t Search(int64_t a, int64_t s, int bits, int64_t t) const {
    const double T = Threshold(t);
    int64_t b = n;
    for (int round = 0;; ++round) {
      const int below = bits & 15, above = bits >> 4;
      if ((below | above) != 15) {
        // Undecided: the exact search over the positions still open, from
        // the last surely below (or a: the window tells nothing before s).
        return owners.FirstAtLeast(f, below ? s + __builtin_ctz(~below) : a, above ? s + __builtin_ctz(above) : b, i,
                                   t, c);
      }
      if (below == 15) {
        a = s + 4;
        if (a >= b) return b;
      } else if (above == 15) {
        if (s == a) return a;
        b = s;
      } else {
        return s + __builtin_ctz(above);
      }
      s = round == 0 ? (below == 15 ? a : b - 4) : a + (b - a) / 2 - 2;
      if (b - a <= 4 || s < a) s = a;
      bits = Lanes::Window(slope + s, di, e, T);
    }
  }

  // The first position from lo whose truncation is at least t, guessed to
  // lie near guess.  Mostly one window around the guess settles it: its
  // surely-below positions and surely-above ones meet inside it (or at lo).
  int64_t Boundary(int64_t lo, int64_t guess, int64_t t) const {
    int64_t s = guess - 2;
    s = s < lo ? lo : s;
    s = s > n ? n : s;
    const int bits = Lanes::Window(slope + s, di, e, Threshold(t)), below = bits & 15, above = bits >> 4;
    const int k = __builtin_ctz(above | 16);
    if (__builtin_expect((below | above) == 15 && k < 4 && (k > 0 || s == lo), 1)) return s + k;
    return Search(lo, s, bits, t);
  }

  [[gnu::noinline]] int32_t Highest(int64_t a, int64_t b) const { return owners.HighestReaching(f, a, b, i); }

  // Offsets [dFirst, dEnd): offset d's run is [lo, hi), from the boundary
  // of d to that of d + 1, and its owner the run's highest ray that draws
  // step i unclamped.  Mostly that is its last ray in rising order (its
  // first in falling), or the ray beside wrap where the run takes in both
  // sides of it.
  template <int Order>
  void Run(int64_t lo, int64_t dFirst, int64_t dEnd, PixelOwner* out, ptrdiff_t stride) const {
    const int32_t* ray = f.ray.data();
    const int32_t* reach = f.reach.data();
    const int64_t wrap = f.wrap;
    int64_t run = Guess(Threshold(dFirst + 1) * perStep) - lo;
    for (int64_t d = dFirst; d < dEnd; ++d, out += stride) {
      const int64_t hi = Boundary(lo, lo + run, d + 1);
      const bool empty = hi == lo;
      int64_t p = Order > 0 ? hi - 1 + empty : lo;  // any position in range when empty
      if (Order != 0 && lo < wrap && wrap < hi) p = Order > 0 ? wrap - 1 : wrap;
      int32_t r = ray[p];
      if (__builtin_expect(Order == 0 || (reach[p] < i && !empty), 0)) r = empty ? -1 : Highest(lo, hi);
      *out = empty || r < 0 ? PixelOwner{-1, 0} : OwnerOf(r);
      run = hi - lo;
      lo = hi;
    }
  }

  // Up to this many rays per pixel, a row streams its rays rather than
  // search each pixel's run.
  static constexpr int64_t kStreamRays = 8;

  // One ray's write at step i, if it draws that step unclamped.
  [[gnu::noinline]] void One(int64_t p, int64_t dFirst, PixelOwner* out, ptrdiff_t stride) const {
    if (f.reach[size_t(p)] < i) return;
    const double a = double(i) * f.slope[size_t(p)];
    int64_t t = int64_t(a - e);
    if (t != int64_t(a + e)) t = int64_t(owners.Walked(f, p, i, c)[size_t(i)]);
    out[(t - dFirst) * stride] = OwnerOf(f.ray[size_t(p)]);
  }

  // Every ray of positions [q0, q1) writes its pixel, in increasing ray
  // numbers (Forward: the positions in increasing order), so that each
  // pixel's last write is its owner.  Four at a time where the group is
  // settled; otherwise ray by ray, in the same order.
  template <bool Forward, bool Unit>
  void Stream(int64_t q0, int64_t q1, int64_t dFirst, PixelOwner* out, ptrdiff_t stride) const {
    if (Unit) stride = 1;  // a row: the compiler drops the products
    const int32_t* const ray = f.ray.data();
    const int32_t* const reach = f.reach.data();
    const int64_t groups = (q1 - q0) / 4, shift = -dFirst * stride;
    alignas(16) int32_t t[4];
    for (int64_t g = 0; g < groups; ++g) {
      const int64_t p = Forward ? q0 + 4 * g : q1 - 4 * (g + 1);
      const int bits = Lanes::Group(slope + p, reach + p, di, e, t);
      if (__builtin_expect((bits & 15) != 15, 0)) {
        for (int k = 0; k < 4; ++k) One(Forward ? p + k : p + 3 - k, dFirst, out, stride);
        continue;
      }
      if (__builtin_expect(bits >> 4 == 15, 1)) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
          const int q = Forward ? k : 3 - k;
          const uint64_t owner = Own(ray[p + q]);
          std::memcpy(out + (t[q] * stride + shift), &owner, sizeof owner);
        }
        continue;
      }
      // Some rays have stopped short of step i (the rim of the fan): their
      // writes go to a spare.
      PixelOwner spare;
#pragma GCC unroll 4
      for (int k = 0; k < 4; ++k) {
        const int q = Forward ? k : 3 - k;
        const uint64_t owner = Own(ray[p + q]);
        std::memcpy(bits >> (4 + q) & 1 ? out + (t[q] * stride + shift) : &spare, &owner, sizeof owner);
      }
    }
    if (Forward)
      for (int64_t p = q0 + 4 * groups; p < q1; ++p) One(p, dFirst, out, stride);
    else
      for (int64_t p = q1 - 4 * groups - 1; p >= q0; --p) One(p, dFirst, out, stride);
  }

  // Both runs in turn (see Owners), for a row (Unit) or a column, over
  // pixels cleared first.
  template <int Order, bool Unit>
  void Stream(int64_t p0, int64_t split, int64_t p1, int64_t dFirst, int64_t dEnd, PixelOwner* out,
              std::integral_constant<bool, Unit>, ptrdiff_t stride = 1) const {
    if (Unit) {
      std::fill(out, out + (dEnd - dFirst), PixelOwner{-1, 0});
    } else {
      PixelOwner* o = out;
      for (int64_t d = dFirst; d < dEnd; ++d, o += stride) *o = {-1, 0};
    }
    if (Order > 0) {
      Stream<true, Unit>(split, p1, dFirst, out, stride);
      Stream<true, Unit>(p0, split, dFirst, out, stride);
    } else {
      Stream<false, Unit>(p0, split, dFirst, out, stride);
      Stream<false, Unit>(split, p1, dFirst, out, stride);
    }
  }

  // trunc(acc_i) of the ray at position p (a real ray), whose slope is s.
  int64_t At(int64_t p) const { return At(p, slope[p]); }
  int64_t At(int64_t p, double s) const {
    const double a = di * s;
    const int64_t t = int64_t(a - e);
    if (t == int64_t(a + e)) return t;
    return int64_t(owners.Walked(f, p, i, c)[size_t(i)]);
  }

  // Whether every ray of positions [p0, p1) draws step i unclamped, and
  // lands there less than a pixel from the ray before it: then their
  // truncations climb by 0 or 1 from one position to the next, so every
  // offset from the first ray's to the last one's is reached.  Judged by
  // whole blocks, which may take in a few more rays: a stricter test.
  // Two neighbours' accumulators lie within i * gap + 2e of each other; the
  // roundings of the gap and of the products (a few units in their last
  // place) are far below the margin of 2^-10 left to a whole pixel.
  bool Dense(int64_t p0, int64_t p1) const {
    // The blocks b .. last, as two stretches of 2^k blocks that overlap.
    const int64_t b = p0 / FanOwners::kBlock, last = (p1 - 1) / FanOwners::kBlock;
    const int k = FloorLog2(uint64_t(last - b + 1));
    const int64_t level = k * f.blocks, other = last - (int64_t(1) << k) + 1;
    const int32_t reach = std::min(f.blockReach[size_t(level + b)], f.blockReach[size_t(level + other)]);
    const double gap = std::max(f.blockGap[size_t(level + b)], f.blockGap[size_t(level + other)]);
    return reach >= i && di * gap + 2 * e < 1.0 - 0x1p-10;
  }

  // Stretch j of [0, count) owns pixels [start[j], start[j + 1]) of out,
  // with owner[j]; the starts never fall, so a stretch that starts where
  // the next one does owns nothing.  With the processor's kernel, a row is
  // written straight and a column through a row of its own; else each
  // stretch marks the pixel it starts at (a later one at the same pixel
  // replaces it) and one pass carries the latest mark along, without a
  // branch per stretch.
  static void Stretches(const uint64_t* owner, const int32_t* start, int64_t count, int64_t width, PixelOwner* out,
                        ptrdiff_t stride) {
    if (const StretchRowKernel kernel = ActiveOwnerKernels().stretchRow) {
      if (stride == 1) return kernel(owner, start, count, out);
      PixelOwner row[kMostKeyed];
      kernel(owner, start, count, row);
      for (int64_t d = 0; d < width; ++d) out[d * stride] = row[d];
      return;
    }
    int16_t mark[kMostKeyed + 1];
    std::fill(mark, mark + width, int16_t(-1));
    for (int64_t j = 0; j < count; ++j) mark[start[j]] = int16_t(j);
    int16_t latest = 0;
    for (int64_t d = 0; d < width; ++d, out += stride) {
      latest = std::max(latest, mark[d]);
      std::memcpy(out, &owner[latest], sizeof *out);
    }
  }

  // Offsets [dFirst, dEnd) by key, where the rays of positions [p0, p1)
  // are Dense.  Say rays rise with the positions (Order > 0): a pixel's
  // owner is the last position of its run, hi(d) - 1, where hi(d), the
  // first position whose truncation reaches d + 1, climbs with d.  The
  // positions from one cut to the next, [S, S'), share a key, and hi(d) - 1
  // falls among them exactly when t(S) <= d < t(S') (t: the truncation):
  // so each such stretch of positions starts at pixel t(S), and only the
  // truncations at the cuts are needed.  Falling rays own the first
  // position of their run, lo(d), and a stretch starts at t(S - 1) + 1.
  // A later stretch, starting at the same pixel, leaves the earlier one no
  // pixel (Stretches writes them).  At wrap
  // (a cut too) the two runs of numbers meet: the pixel the two rays
  // beside it share belongs to the higher run's ray there, wrap - 1
  // rising, wrap falling.
  // Returns false, having written nothing, where the rays are not dense,
  // or the cuts are more than searching the owners would cost.
  static constexpr int64_t kMostKeyed = 256;  // pixels, and cuts, at most
  template <int Order>
  bool Keyed(int64_t p0, int64_t p1, int64_t dFirst, int64_t dEnd, PixelOwner* out, ptrdiff_t stride) const {
    const int64_t width = dEnd - dFirst;
    if (p0 >= p1 || width > kMostKeyed) return false;
    const int32_t* const cuts = f.cuts.data();
    const int32_t* const first = std::upper_bound(cuts, cuts + f.cuts.size(), int32_t(p0));
    const int32_t* const end = std::lower_bound(first, cuts + f.cuts.size(), int32_t(p1));
    const int64_t count = end - first;
    if (count >= kMostKeyed || count > std::max(width, (p1 - p0) / 4) || !Dense(p0, p1)) return false;
    const int32_t* const ray = f.ray.data();
    const int64_t low = At(p0) - dFirst, high = At(p1 - 1) - dFirst;
    const PixelOwner none{-1, 0};
    // Stretch j owns pixels [start[j], start[j + 1]) with owner[j] (a pixel
    // owner's eight bytes); the first and last stretches are the pixels no
    // ray reaches.  The starts never fall.
    uint64_t owner[kMostKeyed + 3];
    int32_t start[kMostKeyed + 4];
    const int64_t stretches = count + 3;
    std::memcpy(&owner[0], &none, sizeof none);
    std::memcpy(&owner[count + 2], &none, sizeof none);
    start[0] = 0;
    start[1] = int32_t(low);
    owner[1] = Own(ray[p0]);
    const int64_t k0 = first - cuts;
    const double* const cutSlope = f.cutSlope.data() + k0;
    const uint64_t* const cutOwner = f.cutOwner.data() + k0;
    const uint64_t step = uint64_t(uint32_t(i)) << 32;
    for (int64_t j = 1; j <= count; ++j) {
      const int64_t cut = first[j - 1];
      owner[j + 1] = carry ? cutOwner[j - 1] : (cutOwner[j - 1] & 0xFFFFFFFFu) | step;
      start[j + 1] = int32_t((Order > 0 ? At(cut, cutSlope[j - 1]) : At(cut - 1, cutSlope[j - 1]) + 1) - dFirst);
    }
    start[count + 2] = int32_t(high + 1);
    start[count + 3] = int32_t(width);
    Stretches(owner, start, stretches, width, out, stride);
    if (p0 < f.wrap && f.wrap < p1) {
      const int64_t p = Order > 0 ? f.wrap - 1 : f.wrap;
      out[(At(p) - dFirst) * stride] = OwnerOf(ray[p]);
    }
    return true;
  }

  // Offsets [dFirst, dEnd) from the ends of their runs (RunEnds), where
  // every ray of positions [p0, p1) draws step i and the processor has a
  // kernel for it.  A pixel's owner is its run's last ray when the numbers
  // rise, its first when they fall, except that a run which takes in both
  // sides of wrap belongs to the higher run's ray beside it (as in Keyed).
  // Returns false, having written nothing, where that does not hold.
  static constexpr int64_t kMostEnds = 256;  // pixels at most
  template <int Order>
  bool Ends(int64_t p0, int64_t p1, int64_t dFirst, int64_t dEnd, PixelOwner* out, ptrdiff_t stride) const {
    const int64_t width = dEnd - dFirst;
    const RunEndsKernel kernel = ActiveOwnerKernels().runEnds;
    if (kernel == nullptr || p0 >= p1 || width > kMostEnds) return false;
    // The truncations lie in [dFirst, dEnd), one run per pixel at most.
    RunEnd ends[kMostEnds + 8];
    const int64_t count = kernel({slope, f.reach.data(), f.ray.data(), p0, p1, di, e, Order > 0}, ends);
    if (count < 0) return false;
    if (count == width) {
      // As many runs as pixels, their truncations climbing: one a pixel.
      for (int64_t k = 0; k < count; ++k) out[k * stride] = OwnerOf(ends[k].ray);
    } else {
      const PixelOwner none{-1, 0};
      for (int64_t d = 0; d < width; ++d) out[d * stride] = none;
      for (int64_t k = 0; k < count; ++k) out[(ends[k].t - dFirst) * stride] = OwnerOf(ends[k].ray);
    }
    if (p0 < f.wrap && f.wrap < p1) {
      const int64_t p = Order > 0 ? f.wrap - 1 : f.wrap;
      out[(At(p) - dFirst) * stride] = OwnerOf(f.ray[size_t(p)]);
    }
    return true;
  }
  // From 2 up to this many rays a pixel, a row is worked from its run ends
  // where it can be: fewer, and streaming costs less; more, and finding
  // each pixel's boundary does.
  static constexpr int64_t kEndsRays = 16;

  // Offsets [dFirst, dEnd), whose rays are positions [p0, p1).  Where the
  // rays run in order: by key (Keyed) where the caller allows it; from the
  // ends of their runs (Ends) where they are 2 to kEndsRays a pixel; where
  // they are few, streamed: rising numbers, the run after wrap first, then
  // the run before it (which holds the higher numbers); falling numbers,
  // each run backward, the one before wrap first.  Otherwise pixel by
  // pixel.
  template <int Order>
  void Owners(int64_t dFirst, int64_t dEnd, PixelOwner* out, ptrdiff_t stride) const {
    const int64_t p0 = Boundary(0, Guess(Threshold(dFirst) * perStep), dFirst);
    if (Order != 0) {
      const int64_t p1 = Boundary(p0, Guess(Threshold(dEnd) * perStep), dEnd);
      if (keyed && Keyed<Order>(p0, p1, dFirst, dEnd, out, stride)) return;
      const int64_t width = dEnd - dFirst;
      if (p1 - p0 >= 2 * width && p1 - p0 <= kEndsRays * width && Ends<Order>(p0, p1, dFirst, dEnd, out, stride)) return;
      if (p1 - p0 <= kStreamRays * width) {
        const int64_t split = std::clamp(f.wrap, p0, p1);
        if (stride == 1) {
          Stream<Order>(p0, split, p1, dFirst, dEnd, out, std::true_type());
        } else {
          Stream<Order>(p0, split, p1, dFirst, dEnd, out, std::false_type(), stride);
        }
        return;
      }
    }
    Run<Order>(p0, dFirst, dEnd, out, stride);
  }
};

template <class Lanes>
static void Owners(const FanOwners& o, const FanOwners::Family& f, FanOwners::Cursor& c, int64_t i, int64_t dFirst,
               int64_t dEnd, PixelOwner* out, ptrdiff_t stride, bool keyed, const uint32_t* carry) {
  const Row<Lanes> row{o, f, c, f.slope.data(), i, f.Size(), double(i), AccBound(i), 1.0 / double(i), keyed && f.keyed,
                       carry};
  if (f.order > 0)
    row.template Owners<1>(dFirst, dEnd, out, stride);
  else if (f.order < 0)
    row.template Owners<-1>(dFirst, dEnd, out, stride);
  else
    row.template Owners<0>(dFirst, dEnd, out, stride);
}

#if defined(__x86_64__)
__attribute__((flatten)) static void Sse2(const FanOwners& o, const FanOwners::Family& f, FanOwners::Cursor& c,
                                            int64_t i, int64_t dFirst, int64_t dEnd, PixelOwner* out,
                                            ptrdiff_t stride, bool keyed, const uint32_t* carry) {
  Owners<Sse2Lanes>(o, f, c, i, dFirst, dEnd, out, stride, keyed, carry);
}
__attribute__((target("avx2"), flatten)) static void Avx2(const FanOwners& o, const FanOwners::Family& f,
                                                            FanOwners::Cursor& c, int64_t i, int64_t dFirst,
                                                            int64_t dEnd, PixelOwner* out, ptrdiff_t stride,
                                                            bool keyed, const uint32_t* carry) {
  Owners<Avx2Lanes>(o, f, c, i, dFirst, dEnd, out, stride, keyed, carry);
}
#endif
};

void FanOwners::Segment(const Family& f, int64_t i, int64_t dFirst, int64_t dEnd, PixelOwner* out, ptrdiff_t stride,
                        Cursor& c, bool keyed, const uint32_t* carry) const {
  if (dFirst >= dEnd) return;
  if (i > f.maxReach) {
    for (int64_t d = dFirst; d < dEnd; ++d) out[(d - dFirst) * stride] = {-1, 0};
    return;
  }
#if defined(__x86_64__)
  if (ActiveOwnerKernels().avx2Rows)
    return FanOwnersRows::Avx2(*this, f, c, i, dFirst, dEnd, out, stride, keyed, carry);
  FanOwnersRows::Sse2(*this, f, c, i, dFirst, dEnd, out, stride, keyed, carry);
#else
  FanOwnersRows::Owners<PlainLanes>(*this, f, c, i, dFirst, dEnd, out, stride, keyed, carry);
#endif
}

// Every pixel of the tile is written once: the centre, the steep pixels
// row by row, the diagonals' as unowned, the shallow ones column by column;
// then the explicit writes over them.
void FanOwners::Tile(int64_t top, int64_t left, int64_t h, int64_t w, Cursor& c, PixelOwner* out) const {
  const int64_t right = left + w, bottom = top + h;
  const uint32_t* const carry = carry_ ? keys_ : nullptr;
  for (int64_t y = top; y < bottom; ++y) {
    const int64_t dy = y - Y0_, i = dy < 0 ? -dy : dy;
    PixelOwner* row = out + (y - top) * w;
    if (dy == 0) {
      if (X0_ >= left && X0_ < right) row[X0_ - left] = Carried({centreRay_, 0});
      continue;
    }
    // Steep: |dx| < |dy|.
    const int64_t a = std::max(left, X0_ - i + 1), b = std::min(right, X0_ + i);
    if (a < b) Segment(dy > 0 ? down_ : up_, i, a - X0_, b - X0_, row + (a - left), 1, c, keys_ != nullptr, carry);
    // The diagonals, |dx| = |dy|, only the explicit writes reach.
    if (X0_ - i >= left && X0_ - i < right) row[X0_ - i - left] = {-1, 0};
    if (X0_ + i >= left && X0_ + i < right) row[X0_ + i - left] = {-1, 0};
  }
  for (int64_t x = left; x < right; ++x) {
    const int64_t dx = x - X0_, i = dx < 0 ? -dx : dx;
    if (dx == 0) continue;
    // Shallow: |dy| < |dx|.
    const int64_t a = std::max(top, Y0_ - i + 1), b = std::min(bottom, Y0_ + i);
    if (a < b)
      Segment(dx > 0 ? right_ : left_, i, a - Y0_, b - Y0_, out + (a - top) * w + (x - left), w, c, keys_ != nullptr,
              carry);
  }
  // The explicit writes: the greatest (ray, step) wins.  Where a pixel was
  // named by key and some write on it has another key, the order of ray
  // numbers decides the key, so the pixel first gets its true owner.
  // A row's first write lies a few past the row before's last, mostly: it
  // is looked for among the next few first, then among all the rest.
  const auto before = [](const Special& s, int64_t offset) { return s.offset < offset; };
  auto it = specials_.begin();
  for (int64_t y = top; y < bottom; ++y) {
    const int64_t first = y * pitch_ + left * 3, end = y * pitch_ + right * 3;
    const auto near = specials_.end() - it > kNearSpecials ? it + kNearSpecials : specials_.end();
    it = std::lower_bound(it, near, first, before);
    if (it == near) it = std::lower_bound(it, specials_.end(), first, before);
    int64_t checked = -1;
    for (; it != specials_.end() && it->offset < end; ++it) {
      PixelOwner& o = out[(y - top) * w + (it->offset - first) / 3];
      if (keys_ && it->offset != checked) {
        checked = it->offset;
        bool mixed = false;
        for (auto same = it; o.ray >= 0 && same != specials_.end() && same->offset == it->offset; ++same)
          mixed |= keys_[same->ray] != keys_[o.ray];
        if (mixed) o = Carried(FamilyOwner(y, left + (it->offset - first) / 3, c));
      }
      // Owners that carry keys: a later step of the same ray has its key.
      if (it->ray > o.ray || (!carry_ && it->ray == o.ray && it->step > o.step)) o = Carried({it->ray, it->step});
    }
  }
}

// A pixel's owner among the families and the centre, by ray number.
PixelOwner FanOwners::FamilyOwner(int64_t y, int64_t x, Cursor& c) const {
  const int64_t dy = y - Y0_, dx = x - X0_, ay = dy < 0 ? -dy : dy, ax = dx < 0 ? -dx : dx;
  PixelOwner o{-1, 0};
  if (dy == 0 && dx == 0) return {centreRay_, 0};
  if (ax < ay) Segment(dy > 0 ? down_ : up_, ay, dx, dx + 1, &o, 1, c, false, nullptr);
  if (ay < ax) Segment(dx > 0 ? right_ : left_, ax, dy, dy + 1, &o, 1, c, false, nullptr);
  return o;
}

}  // namespace shadix
