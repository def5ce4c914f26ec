// The owners' set-up: where each ray ends, the rays sorted into their
// families (shared out between the threads for a large fan), the explicit
// writes, and the families indexed (FamilyIndex.cpp).
#include "raster/fan/owners/FanOwners.h"
#include "raster/fan/owners/OwnerKernels.h"
#include "base/Workers.h"

#include <algorithm>
#include <cmath>

namespace shadix {
namespace {

// Where an accumulator value puts the minor coordinate: the tests of the
// step loop in their order.  side is -1 or +1 when the step is clamped onto
// the near or far limit.  As acc grows, side never falls and coord never
// falls (Lemma R2 for the clamp), so two values that give the same result
// give it for every value between them (Lemma A3).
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

}  // namespace

// The rows and columns some ray's end lands on, first and last: gathered
// end by end, then made the owners' half-open bounds (RowEnd, ColEnd).
struct FanOwners::Box {
  int64_t rowFirst, rowLast, colFirst, colLast;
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
// rest of the set-up, so each thread holds on to those of its last fan.
struct FanOwners::Spares {
  Family families[4];
  std::vector<Special> specials;
  Share shares[kMaxParts];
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
  X0_ = setup.centre_.X;
  Y0_ = setup.centre_.Y;
  // The last ray to draw writes the centre last (Lemma F7).
  for (int part = 0; part < setup.used_; ++part)
    centreRay_ = std::max(centreRay_, spares.shares[part].lastDrawing);
  JoinFamilies(spares, setup.used_);
  JoinExplicitWrites(spares, setup.used_);
  IndexFamilies();
}

// Each family's rays from every part in turn, in ray order, into the
// tables this thread's last fan left.
void FanOwners::JoinFamilies(Spares& spares, int used) {
  Family* const families[] = {&down_, &up_, &right_, &left_};
  for (int k = 0; k < 4; ++k) {
    *families[k] = std::move(spares.families[k]);
    families[k]->Clear();
  }
  down_.steep = up_.steep = true;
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
}

// Every part's explicit writes, sorted by offset, and the rows and columns
// any ray writes: those of the rays' ends and of the explicit writes.
void FanOwners::JoinExplicitWrites(Spares& spares, int used) {
  specials_ = std::move(spares.specials);
  specials_.clear();
  rowFirst_ = rowEnd_ = Y0_;
  colFirst_ = colEnd_ = X0_;
  for (int part = 0; part < used; ++part) {
    const Share& share = spares.shares[part];
    specials_.insert(specials_.end(), share.specials.begin(), share.specials.end());
    rowFirst_ = std::min(rowFirst_, share.box.rowFirst);
    rowEnd_ = std::max(rowEnd_, share.box.rowLast);
    colFirst_ = std::min(colFirst_, share.box.colFirst);
    colEnd_ = std::max(colEnd_, share.box.colLast);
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
  // By offset only: where several land on one pixel, Tile takes the
  // greatest whatever their order.
  std::sort(specials_.begin(), specials_.end(), [](const Special& a, const Special& b) { return a.offset < b.offset; });
}

// The families are indexed each on its own, on several threads for a
// large fan.
void FanOwners::IndexFamilies() {
  Family* const families[] = {&down_, &up_, &right_, &left_};
  const auto index = [&](int part, int parts) {
    for (int k = part; k < 4; k += parts) IndexFamily(*families[k], keys_);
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
  // Step i's minor coordinate, from the interval around i * s where both
  // ends agree (Lemmas A2, A3), else from the walked accumulator.
  auto at = [&](int64_t i) __attribute__((always_inline)) {
    const double a = double(i) * s, e = AccBound(i);
    const Minor lo = minor.At(a - e), hi = minor.At(a + e);
    return lo == hi ? lo : minor.At(WalkAccumulator(walk, s, i)[size_t(i)]);
  };
  // The step at which the major coordinate leaves the area is clamped back.
  const int64_t majorClampAt = MajorClampStep(majorStart, majorLo, majorHi, p.forward);
  const int64_t limit = std::min(p.steps, majorClampAt);
  // Whether step i is clamped on the minor axis is false up to some step
  // and true after it (Corollary A5): find the first, guessing from the
  // threshold first.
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

// Puts a steep or shallow ray into its family (its unclamped steps, up to
// its reach: Lemma F3) and its clamped last step among the explicit writes
// (Lemma F7).
SHADIX_INLINE void FanOwners::Add(Share& share, Box& box, int64_t pitch, int32_t m, const RayPlan& p,
                                  const RayEnd& end) {
  box.rowFirst = std::min<int64_t>(box.rowFirst, end.row);
  box.rowLast = std::max<int64_t>(box.rowLast, end.row);
  box.colFirst = std::min<int64_t>(box.colFirst, end.col);
  box.colLast = std::max<int64_t>(box.colLast, end.col);
  std::vector<Special>& specials = share.specials;
  if (end.clamped) {
    // A pixel shows the greatest (ray, step) that lands on it (Lemma F7), and rays come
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

// The rays of a batch, with the bounds held in registers until the end.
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
      // Few rays: their steps, walked, are explicit writes (Lemma F7).
      share.buffer.resize(size_t(p.steps + 1));
      const int64_t count = ExactRaySteps(p, lim_, int32_t(pitch_), p.steps + 1, share.buffer.data());
      for (int64_t i = 1; i < count; ++i) share.specials.push_back({share.buffer[size_t(i)], m, int32_t(i)});
      continue;
    }
    FanOwners::Add(share, box, pitch_, m, p, known >> k & 1 ? stops[k] : EndOf(p, lim_, clamps_, share.walk));
  }
  share.box = box;
}

}  // namespace shadix
