#include "UrgbhsxFanOwners.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// One streaming pass of a family at step i.
struct StreamRun {
  const double* slope;
  const int32_t* ray;
  const int32_t* reach;
  double i, e;
  int64_t dFirst;
  ptrdiff_t stride;
  int32_t step;
};

inline uint64_t OwnerBits(int32_t ray, int32_t step) { return uint32_t(ray) | uint64_t(uint32_t(step)) << 32; }

// Four rays at a time, with the same double operations as the scalar pass
// (so the same decisions), in the order of the rays: later rays still win.
// A group with a ray that stops short of step i or a truncation the
// interval leaves undecided goes to one(p), ray by ray, in the same order.
#if defined(__x86_64__)
template <bool Forward, class One>
__attribute__((target("avx2"))) void StreamAvx2(const StreamRun& r, int64_t a, int64_t b, PixelOwner* out, One one) {
  const __m256d vi = _mm256_set1_pd(r.i), ve = _mm256_set1_pd(r.e);
  const __m128i base = _mm_set1_epi32(int32_t(r.dFirst)), below = _mm_set1_epi32(int32_t(r.step) - 1);
  const int64_t groups = (b - a) / 4;
  for (int64_t g = 0; g < groups; ++g) {
    const int64_t p = Forward ? a + 4 * g : b - 4 * (g + 1);
    const __m256d v = _mm256_mul_pd(vi, _mm256_loadu_pd(r.slope + p));
    const __m128i lo = _mm256_cvttpd_epi32(_mm256_sub_pd(v, ve)), hi = _mm256_cvttpd_epi32(_mm256_add_pd(v, ve));
    const __m128i reaches = _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r.reach + p)), below);
    if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(lo, hi), reaches)) != 0xFFFF) {
      for (int k = 0; k < 4; ++k) one(Forward ? p + k : p + 3 - k);
      continue;
    }
    alignas(16) int32_t t[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(t), _mm_sub_epi32(lo, base));
    for (int k = 0; k < 4; ++k) {
      const int q = Forward ? k : 3 - k;
      const uint64_t bits = OwnerBits(r.ray[p + q], r.step);
      std::memcpy(out + t[q] * r.stride, &bits, sizeof bits);
    }
  }
  // The rest, ray by ray.
  if (Forward)
    for (int64_t p = a + 4 * groups; p < b; ++p) one(p);
  else
    for (int64_t p = b - 4 * groups - 1; p >= a; --p) one(p);
}

// Asked once; the processor model is read first, since this may run before
// the run-time library's own constructors.
const bool kHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// Positions [a, b) in increasing (Forward) or decreasing order.
template <bool Forward, class One>
void Stream(const StreamRun& r, int64_t a, int64_t b, PixelOwner* out, One one) {
#if defined(__x86_64__)
  if (kHasAvx2) return StreamAvx2<Forward>(r, a, b, out, one);
#endif
  (void)r, (void)out;
  if (Forward)
    for (int64_t p = a; p < b; ++p) one(p);
  else
    for (int64_t p = b - 1; p >= a; --p) one(p);
}

}  // namespace

FanOwners::FanOwners(const std::vector<RayPlan>& plans, const std::vector<RayEnd>& ends, const RayLimits& lim,
                     const RayClamps& clamps, int64_t pitch)
    : lim_(lim), clamps_(clamps), pitch_(pitch) {
  down_.steep = up_.steep = true;
  // Every drawing ray starts at the centre; a ray that does not draw has
  // no start.
  X0_ = Y0_ = 0;
  for (const RayPlan& p : plans)
    if (p.draws) {
      X0_ = p.X0;
      Y0_ = p.Y0;
      break;
    }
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
    Add(int32_t(m), p, ends.size() == plans.size() ? ends[m] : EndOf(p, lim, clamps, walk));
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
  // By offset only: where several land on one pixel, Tile keeps the
  // greatest whatever their order.
  std::sort(specials_.begin(), specials_.end(), [](const Special& a, const Special& b) { return a.offset < b.offset; });
  for (Family* f : {&down_, &up_, &right_, &left_}) Index(*f);
}

// A steep or shallow ray: where it ends and whether that last step is
// clamped.
FanOwners::RayEnd FanOwners::EndOf(const RayPlan& p, const RayLimits& lim, const RayClamps& clamps,
                                   std::vector<double>& walk) {
  if (!p.draws || p.steps == 0 || p.branch == RayBranch::Diagonal) return {0, false, p.Y0, p.X0};
  walk.clear();
  const bool steep = p.branch == RayBranch::Steep;
  const int64_t majorStart = steep ? p.Y0 : p.X0;
  const int64_t majorLo = steep ? lim.Top : lim.Left, majorHi = steep ? lim.RL : lim.CL;
  const MinorAxis minor = steep ? MinorAxis{p.X0, lim.Left, lim.CL, clamps.Cols}
                                : MinorAxis{p.Y0, lim.Top, lim.RL, clamps.Rows};
  const double s = p.slope;
  auto at = [&](int64_t i) {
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
  return {last, clamped, steep ? major : end.coord, steep ? end.coord : major};
}

// Puts a steep or shallow ray into its family (its unclamped steps) and
// its clamped last step among the explicit writes.
void FanOwners::Add(int32_t m, const RayPlan& p, const RayEnd& end) {
  rowFirst_ = std::min(rowFirst_, end.row);
  rowEnd_ = std::max(rowEnd_, end.row);
  colFirst_ = std::min(colFirst_, end.col);
  colEnd_ = std::max(colEnd_, end.col);
  if (end.clamped) {
    // A pixel shows the greatest (ray, step) that lands on it, and rays come
    // here in increasing order: a clamped end on the same pixel as the last
    // explicit write (often, where many rays end on one pixel of the edge)
    // replaces it.
    const int64_t offset = end.row * pitch_ + end.col * 3;
    if (!specials_.empty() && specials_.back().offset == offset && specials_.back().ray < m)
      specials_.back() = {offset, m, int32_t(end.last)};
    else
      specials_.push_back({offset, m, int32_t(end.last)});
  }
  const int64_t reach = end.clamped ? end.last - 1 : end.last;
  if (reach < 1) return;
  const int k = (p.branch == RayBranch::Steep ? 0 : 2) + (p.forward ? 0 : 1);
  Family& f = k == 0 ? down_ : k == 1 ? up_ : k == 2 ? right_ : left_;
  // A drag builds the same fan again and again: each family starts as large
  // as it ended the last time on this thread, rather than growing (copying
  // and touching fresh pages) by doubling every time.
  thread_local size_t tLastSize[4] = {0, 0, 0, 0};
  if (f.slope.empty()) {
    f.slope.reserve(tLastSize[k]);
    f.ray.reserve(tLastSize[k]);
    f.reach.reserve(tLastSize[k]);
  }
  tLastSize[k] = f.slope.size() + 1;
  f.slope.push_back(p.slope);
  f.ray.push_back(m);
  f.reach.push_back(int32_t(reach));
  f.maxReach = std::max(f.maxReach, int32_t(reach));
  f.minReach = std::min(f.minReach, int32_t(reach));
}

// Orders a family by slope and builds the table of highest rays.  The rays
// come in drawing order, which is mostly angle order: their slopes are then
// one rotation of a sorted run, which needs no sort.
void FanOwners::Index(Family& f) {
  const size_t n = f.slope.size();
  if (n == 0) return;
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
  // needed only when the rays are in no such order.
  if (f.order != 0) return;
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
  return FirstAtLeast(f, a, b, i, d, c);
}

// trunc(acc_i) of the ray at pos.
int64_t FanOwners::TruncAt(const Family& f, int64_t pos, int64_t i, Cursor& c) const {
  const double a = double(i) * f.slope[size_t(pos)], e = AccBound(i);
  const int64_t lo = int64_t(a - e), hi = int64_t(a + e);
  if (lo == hi) return lo;
  return int64_t(Walked(f, pos, i, c)[size_t(i)]);
}

// The owners at step i of one family for minor offsets [dFirst, dEnd):
// offset d goes to out[(d - dFirst) * stride].  Pixels no ray of the
// family reaches are left as they are.
void FanOwners::Segment(const Family& f, int64_t i, int64_t dFirst, int64_t dEnd, PixelOwner* out, ptrdiff_t stride,
                        Cursor& c) const {
  if (dFirst >= dEnd || i > f.maxReach) return;
  // The rays landing on these offsets at step i: positions [p0, p1).
  const int64_t p0 = FirstAtLeast(f, 0, f.Size(), i, dFirst, c);
  const int64_t p1 = FirstAtLeast(f, p0, f.Size(), i, dEnd, c);
  if (p1 <= p0) return;
  const int32_t step = int32_t(i);
  if (f.order != 0 && p1 - p0 <= kStreamRays * (dEnd - dFirst)) {
    // Few rays per pixel: every ray writes its pixel, in increasing ray
    // numbers, so the last write to a pixel is its owner.  Rising numbers:
    // the run after wrap first, then the run before it (which holds the
    // higher numbers); falling numbers: each run backward, the one before
    // wrap first.
    const StreamRun run{f.slope.data(), f.ray.data(), f.reach.data(), double(i), AccBound(i), dFirst, stride,
                        int32_t(i)};
    auto one = [&](int64_t p) {
      if (run.reach[p] < i) return;
      const double a = run.i * run.slope[p];
      int64_t t = int64_t(a - run.e);
      if (t != int64_t(a + run.e)) t = int64_t(Walked(f, p, i, c)[size_t(i)]);
      out[(t - dFirst) * stride] = {run.ray[p], step};
    };
    const int64_t split = std::clamp(f.wrap, p0, p1);
    if (f.order > 0) {
      Stream<true>(run, split, p1, out, one);
      Stream<true>(run, p0, split, out, one);
    } else {
      Stream<false>(run, p0, split, out, one);
      Stream<false>(run, split, p1, out, one);
    }
    return;
  }
  // More rays per pixel: each pixel's run ends where the slopes pass the
  // next offset over i; the guess (the last run's length on from the run's
  // start) is moved there by the slopes, then onto the exact boundary by the
  // accumulator test, which agrees with the slopes but for rounding.
  const double* slope = f.slope.data();
  const double inverse = 1.0 / double(i);
  int64_t lo = p0, run = (p1 - p0) / (dEnd - dFirst);
  for (int64_t d = dFirst; d < dEnd && lo < p1; ++d) {
    int64_t hi = p1;
    if (d + 1 < dEnd) {
      const double v = double(d + 1 >= 1 ? d + 1 : d) * inverse;
      int64_t g = std::min(lo + run, p1);
      while (g < p1 && slope[g] < v) ++g;
      while (g > lo && slope[g - 1] >= v) --g;
      while (g < p1 && !AtLeast(f, g, i, d + 1, c)) ++g;
      while (g > lo && AtLeast(f, g - 1, i, d + 1, c)) --g;
      hi = g;
    }
    if (hi > lo) {
      // Mostly the run's last ray in rising order (its first in falling)
      // is the highest, and reaches.
      const int64_t p = f.order > 0 ? (lo < f.wrap ? std::min(hi, f.wrap) - 1 : hi - 1) : f.order < 0 ? (hi > f.wrap ? std::max(lo, f.wrap) : lo) : -1;
      const int32_t r = p >= 0 && f.reach[size_t(p)] >= i ? f.ray[size_t(p)] : HighestReaching(f, lo, hi, i);
      if (r >= 0) out[(d - dFirst) * stride] = {r, step};
    }
    run = hi - lo;
    lo = hi;
  }
}

void FanOwners::Tile(int64_t top, int64_t left, int64_t h, int64_t w, Cursor& c, PixelOwner* out) const {
  std::fill(out, out + h * w, PixelOwner{-1, 0});
  const int64_t right = left + w, bottom = top + h;
  for (int64_t y = top; y < bottom; ++y) {
    const int64_t dy = y - Y0_, i = dy < 0 ? -dy : dy;
    PixelOwner* row = out + (y - top) * w;
    if (dy == 0) {
      if (centreRay_ >= 0 && X0_ >= left && X0_ < right) row[X0_ - left] = {centreRay_, 0};
      continue;
    }
    // Steep: |dx| < |dy|.
    const int64_t a = std::max(left, X0_ - i + 1), b = std::min(right, X0_ + i);
    if (a < b) Segment(dy > 0 ? down_ : up_, i, a - X0_, b - X0_, row + (a - left), 1, c);
  }
  for (int64_t x = left; x < right; ++x) {
    const int64_t dx = x - X0_, i = dx < 0 ? -dx : dx;
    if (dx == 0) continue;
    // Shallow: |dy| < |dx|.
    const int64_t a = std::max(top, Y0_ - i + 1), b = std::min(bottom, Y0_ + i);
    if (a < b) Segment(dx > 0 ? right_ : left_, i, a - Y0_, b - Y0_, out + (a - top) * w + (x - left), w, c);
  }
  // The explicit writes: the greatest (ray, step) wins.
  for (int64_t y = top; y < bottom; ++y) {
    const int64_t first = y * pitch_ + left * 3, end = y * pitch_ + right * 3;
    auto it = std::lower_bound(specials_.begin(), specials_.end(), first,
                               [](const Special& s, int64_t offset) { return s.offset < offset; });
    for (; it != specials_.end() && it->offset < end; ++it) {
      PixelOwner& o = out[(y - top) * w + (it->offset - first) / 3];
      if (it->ray > o.ray || (it->ray == o.ray && it->step > o.step)) o = {it->ray, it->step};
    }
  }
}

}  // namespace urgbhsx
