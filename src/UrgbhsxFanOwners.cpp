#include "UrgbhsxFanOwners.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace urgbhsx {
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

FanOwners::Cursor::Cursor(const FanOwners& owners)
    : nextLo_(size_t(std::max<int64_t>(owners.colEnd_ - owners.colFirst_, 0))),
      run_(nextLo_.size()),
      validRow_(nextLo_.size(), INT64_MIN) {}

FanOwners::FanOwners(const std::vector<RayPlan>& plans, const RayLimits& lim, const RayClamps& clamps,
                     int64_t pitch)
    : lim_(lim), clamps_(clamps), pitch_(pitch) {
  down_.steep = up_.steep = true;
  X0_ = plans.empty() ? 0 : plans[0].X0;
  Y0_ = plans.empty() ? 0 : plans[0].Y0;
  rowFirst_ = rowEnd_ = Y0_;
  colFirst_ = colEnd_ = X0_;
  std::vector<double> walk;
  std::vector<int32_t> buffer;
  for (size_t m = 0; m < plans.size(); ++m) {
    const RayPlan& p = plans[m];
    if (!p.draws) continue;
    centreRay_ = int32_t(m);
    if (p.steps == 0) continue;  // the centre alone
    if (p.branch == RayBranch::Diagonal) {
      // Few rays: their steps, walked, are explicit writes.
      buffer.resize(size_t(p.steps + 1));
      const int64_t n = ExactRaySteps(p, lim, int32_t(pitch), p.steps + 1, buffer.data());
      for (int64_t k = 1; k < n; ++k) specials_.push_back({buffer[size_t(k)], int32_t(m), int32_t(k)});
      continue;
    }
    walk.clear();
    AddEnd(int32_t(m), p, walk);
  }
  for (const Special& s : specials_) {
    const int64_t row = s.offset / pitch, col = s.offset % pitch / 3;
    rowFirst_ = std::min(rowFirst_, row);
    rowEnd_ = std::max(rowEnd_, row);
    colFirst_ = std::min(colFirst_, col);
    colEnd_ = std::max(colEnd_, col);
  }
  ++rowEnd_;
  ++colEnd_;
  std::sort(specials_.begin(), specials_.end(), [](const Special& a, const Special& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.ray != b.ray ? a.ray < b.ray : a.step < b.step;
  });
  for (Family* f : {&down_, &up_, &right_, &left_}) Index(*f);
}

// A steep or shallow ray: where it ends and whether that last step is
// clamped; its unclamped steps join its family, its clamped one is an
// explicit write.
void FanOwners::AddEnd(int32_t m, const RayPlan& p, std::vector<double>& walk) {
  const bool steep = p.branch == RayBranch::Steep;
  const int64_t majorStart = steep ? p.Y0 : p.X0;
  const int64_t majorLo = steep ? lim_.Top : lim_.Left, majorHi = steep ? lim_.RL : lim_.CL;
  const MinorAxis minor = steep ? MinorAxis{p.X0, lim_.Left, lim_.CL, clamps_.Cols}
                                : MinorAxis{p.Y0, lim_.Top, lim_.RL, clamps_.Rows};
  const double s = p.slope;
  auto at = [&](int64_t i) {
    const double a = double(i) * s, e = AccBound(i);
    const Minor lo = minor.At(a - e), hi = minor.At(a + e);
    return lo == hi ? lo : minor.At(WalkTo(walk, s, i)[size_t(i)]);
  };
  // The step at which the major coordinate leaves the area is clamped back.
  const int64_t majorClampAt = p.forward ? majorHi - majorStart : majorStart - majorLo + 1;
  const int64_t lim = std::min(p.steps, majorClampAt);
  // acc moves one way from 0, so whether step i is clamped on the minor axis
  // is false up to some step and true after it: find the first, guessing
  // from the threshold first.
  int64_t last = lim;
  bool clamped = lim == majorClampAt;
  if (at(lim).side != 0) {
    int64_t a = 0, b = lim;  // step a is not clamped, step b is
    const double room = s > 0 ? std::min(minor.clamp.Hi, double(minor.hi - minor.start))
                              : std::max(minor.clamp.Lo, double(minor.lo - minor.start - 1));
    const double guess = s != 0 ? std::ceil(room / s) : HUGE_VAL;
    if (guess > 1 && guess < double(b)) {
      const int64_t g = int64_t(guess);
      if (at(g).side != 0) {
        b = g;
        if (at(g - 1).side == 0) a = g - 1;
      } else {
        a = g;
      }
    }
    while (b - a > 1) {
      const int64_t mid = a + (b - a) / 2;
      if (at(mid).side != 0)
        b = mid;
      else
        a = mid;
    }
    last = b;
    clamped = true;
  }
  const int64_t reach = clamped ? last - 1 : last;
  const int64_t major = last >= majorClampAt ? (p.forward ? majorHi - 1 : majorLo) : majorStart + (p.forward ? last : -last);
  const int64_t minorEnd = at(last).coord;
  const int64_t row = steep ? major : minorEnd, col = steep ? minorEnd : major;
  rowFirst_ = std::min(rowFirst_, row);
  rowEnd_ = std::max(rowEnd_, row);
  colFirst_ = std::min(colFirst_, col);
  colEnd_ = std::max(colEnd_, col);
  if (clamped) specials_.push_back({row * pitch_ + col * 3, m, int32_t(last)});
  if (reach < 1) return;
  Family& f = steep ? (p.forward ? down_ : up_) : (p.forward ? right_ : left_);
  f.slope.push_back(s);
  f.ray.push_back(m);
  f.reach.push_back(int32_t(reach));
  f.maxReach = std::max(f.maxReach, int32_t(reach));
}

// Orders a family by slope and builds the table of highest rays.  The rays
// come in drawing order, which is mostly angle order: their slopes are then
// one rotation of a sorted run, which needs no sort.
void FanOwners::Index(Family& f) {
  const size_t n = f.slope.size();
  if (n == 0) return;
  // A rotation of a sorted run has at most one descent, taken round the
  // end; so has the reverse of a rotation of a reversed run.
  auto rotation = [&](bool reversed, std::vector<size_t>& order) {
    auto at = [&](size_t k) { return f.slope[reversed ? n - 1 - k : k]; };
    size_t descents = 0, start = 0;
    for (size_t k = 0; k < n; ++k) {
      const size_t next = (k + 1) % n;
      if (at(next) < at(k)) ++descents, start = next;
    }
    if (descents > 1) return false;
    order.resize(n);
    for (size_t k = 0; k < n; ++k) {
      const size_t q = (start + k) % n;
      order[k] = reversed ? n - 1 - q : q;
    }
    return true;
  };
  std::vector<size_t> order;
  if (!rotation(false, order) && !rotation(true, order)) {
    order.resize(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return f.slope[a] < f.slope[b]; });
  }
  Family sorted;
  sorted.steep = f.steep;
  sorted.maxReach = f.maxReach;
  sorted.slope.reserve(n);
  sorted.ray.reserve(n);
  sorted.reach.reserve(n);
  for (const size_t k : order) {
    sorted.slope.push_back(f.slope[k]);
    sorted.ray.push_back(f.ray[k]);
    sorted.reach.push_back(f.reach[k]);
  }
  f = std::move(sorted);
  // Rays come out in one of two runs of rising (or falling) numbers when the
  // order above was a rotation.
  int64_t falls = 0, rises = 0, fall = int64_t(n), rise = int64_t(n);
  for (size_t p = 1; p < n; ++p) {
    if (f.ray[p] < f.ray[p - 1]) ++falls, fall = int64_t(p);
    if (f.ray[p] > f.ray[p - 1]) ++rises, rise = int64_t(p);
  }
  if (falls <= 1) {
    f.order = 1;
    f.wrap = fall;
  } else if (rises <= 1) {
    f.order = -1;
    f.wrap = rise;
  }
  // best[k][p]: the position of the highest ray among p .. p + 2^k - 1.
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

// The highest ray among positions [a, b) that draws step i unclamped, or -1.
int32_t FanOwners::HighestReaching(const Family& f, int64_t a, int64_t b, int64_t i) const {
  // Mostly the highest ray of the span sits at a known end of one run and
  // reaches step i.  Rising runs: the first run holds the higher numbers;
  // falling runs: the second run starts with the highest.
  if (f.order != 0) {
    const int64_t p = f.order > 0 ? (a < f.wrap ? std::min(b, f.wrap) - 1 : b - 1) : (b > f.wrap ? std::max(a, f.wrap) : a);
    if (f.reach[size_t(p)] >= i) return f.ray[size_t(p)];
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

// The first position whose ray has trunc(acc_i) >= d (Size() when none):
// the test is false and then true along the family.
int64_t FanOwners::FirstAtLeast(const Family& f, int64_t i, int64_t d, Cursor& c) const {
  int64_t a = 0, b = f.Size();
  while (a < b) {
    const int64_t mid = a + (b - a) / 2;
    if (AtLeast(f, mid, i, d, c))
      b = mid;
    else
      a = mid + 1;
  }
  return a;
}

// The same, knowing it is not before from, with a guess of where it lies
// (the run lengths change slowly from one pixel to the next): two tests
// confirm a right guess; otherwise a search that widens its steps from the
// nearer side.
int64_t FanOwners::NextAtLeast(const Family& f, int64_t from, int64_t guess, int64_t i, int64_t d,
                               Cursor& c) const {
  const int64_t n = f.Size();
  int64_t a = from, b = n;  // the answer lies in [a, b]; b = n stands for "none"
  if (guess > from && guess < n) {
    // A few steps from the guess toward the answer settle most misses.
    if (AtLeast(f, guess, i, d, c)) {
      b = guess;
      for (int k = 0; k < 4 && b > from; ++k) {
        if (!AtLeast(f, b - 1, i, d, c)) return b;
        --b;
      }
      if (b == from) return b;
    } else {
      a = guess + 1;
      for (int k = 0; k < 4 && a < n; ++k) {
        if (AtLeast(f, a, i, d, c)) return a;
        ++a;
      }
    }
  }
  for (int64_t step = 1;; step *= 2) {
    const int64_t p = a + step - 1;
    if (p >= b) break;
    if (AtLeast(f, p, i, d, c)) {
      b = p;
      break;
    }
    a = p + 1;
  }
  while (a < b) {
    const int64_t mid = a + (b - a) / 2;
    if (AtLeast(f, mid, i, d, c))
      b = mid;
    else
      a = mid + 1;
  }
  return a;
}

// Row y at distance i from the centre's row, columns [xFirst, xEnd) (all
// with |dx| < i): the steep family that runs toward it.  Columns grow with
// the slope, so the runs follow one another along the row.
void FanOwners::SteepRow(const Family& f, int64_t y, int64_t i, int64_t xFirst, int64_t xEnd, Cursor& c,
                         PixelOwner* out) const {
  (void)y;
  if (xFirst >= xEnd || i > f.maxReach) return;
  const int64_t n = f.Size();
  int64_t lo = FirstAtLeast(f, i, xFirst - X0_, c), run = 1;
  for (int64_t x = xFirst; x < xEnd && lo < n; ++x) {
    const int64_t hi = NextAtLeast(f, lo, lo + run, i, x - X0_ + 1, c);
    run = hi - lo;
    if (hi > lo) {
      const int32_t r = HighestReaching(f, lo, hi, i);
      if (r >= 0) out[x - colFirst_] = {r, int32_t(i)};
    }
    lo = hi;
  }
}

// Row y, minor offset d, columns [xFirst, xEnd) (all with |dy| < |dx|): the
// shallow family that runs toward them, each column at its own step.  A
// column's run for this row starts where its run for the row above ended.
void FanOwners::ShallowRow(const Family& f, int64_t y, int64_t d, int64_t xFirst, int64_t xEnd, bool right,
                           Cursor& c, PixelOwner* out) const {
  for (int64_t x = xFirst; x < xEnd; ++x) {
    const int64_t i = right ? x - X0_ : X0_ - x;
    if (i > f.maxReach) continue;
    const size_t idx = size_t(x - colFirst_);
    const bool known = c.validRow_[idx] == y;
    const int64_t lo = known ? c.nextLo_[idx] : FirstAtLeast(f, i, d, c);
    const int64_t hi = NextAtLeast(f, lo, lo + (known ? c.run_[idx] : 1), i, d + 1, c);
    c.run_[idx] = int32_t(hi - lo);
    if (hi > lo) {
      const int32_t r = HighestReaching(f, lo, hi, i);
      if (r >= 0) out[idx] = {r, int32_t(i)};
    }
    c.nextLo_[idx] = int32_t(hi);
    c.validRow_[idx] = y + 1;
  }
}

void FanOwners::Row(int64_t y, Cursor& c, PixelOwner* out) const {
  const int64_t width = colEnd_ - colFirst_;
  std::fill(out, out + width, PixelOwner{-1, 0});
  const int64_t dy = y - Y0_, i = dy < 0 ? -dy : dy;
  if (dy == 0) {
    if (centreRay_ >= 0) out[X0_ - colFirst_] = {centreRay_, 0};
  } else {
    SteepRow(dy > 0 ? down_ : up_, y, i, std::max(colFirst_, X0_ - i + 1), std::min(colEnd_, X0_ + i), c, out);
  }
  // Shallow: |dx| > |dy| on both sides.
  const int64_t leftEnd = std::min(colEnd_, X0_ - i), rightFirst = std::max(colFirst_, X0_ + i + 1);
  if (colFirst_ < leftEnd) ShallowRow(left_, y, dy, colFirst_, leftEnd, false, c, out);
  if (rightFirst < colEnd_) ShallowRow(right_, y, dy, rightFirst, colEnd_, true, c, out);
  // The explicit writes of this row: the greatest (ray, step) wins.
  auto it = std::lower_bound(specials_.begin(), specials_.end(), y * pitch_,
                             [](const Special& s, int64_t offset) { return s.offset < offset; });
  for (; it != specials_.end() && it->offset < (y + 1) * pitch_; ++it) {
    PixelOwner& o = out[(it->offset - y * pitch_) / 3 - colFirst_];
    if (it->ray > o.ray || (it->ray == o.ray && it->step > o.step)) o = {it->ray, it->step};
  }
}

}  // namespace urgbhsx
