// A family's indexing: its rays sorted by slope, the table of slope
// guesses, and the tables of the way its rows are worked (the highest ray
// of any span for rays in no order; the cuts and blocks for rows by key).
#include "raster/fan/owners/OwnerFamily.h"
#include "raster/fan/owners/OwnerTuning.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace shadix {
namespace {

// The padding after the slopes and the table of guesses.
void PadAndGuess(OwnerFamily& f) {
  const int64_t n = int64_t(f.ray.size());
  f.count = n;
  f.slope.resize(size_t(n + OwnerFamily::kPad), HUGE_VAL);
  f.ray.resize(size_t(n + OwnerFamily::kPad), -1);
  f.reach.resize(size_t(n + OwnerFamily::kPad), -1);
  // As many guesses as positions (a power of two, up to OwnerTuning::kSlopeGuesses): a small
  // family, as over a small area, needs no more.
  f.nears = 2;
  while (f.nears < n && f.nears < OwnerTuning::kSlopeGuesses) f.nears *= 2;
  f.near.resize(size_t(f.nears + 1));
  int64_t p = 0;
  for (int64_t k = 0; k <= f.nears; ++k) {
    const double at = -1.0 + double(k) * (2.0 / double(f.nears));  // exact
    while (p < n && f.slope[size_t(p)] < at) ++p;
    f.near[size_t(k)] = int32_t(p);
  }
}

// Where the key changes along a family in order, for the rows drawn by key
// (RowByKey.h): the cuts, and for each block of positions the lowest reach and
// the widest gap from one slope to the next (what Lemma F5 asks of a row).
void IndexKeyCuts(OwnerFamily& f, const uint32_t* keys) {
  const int64_t n = f.count;
  OwnerFamily::ByKey& bk = f.byKey;
  bk.ready = true;
  bk.cuts.clear();
  for (int64_t p = 1; p < n; ++p) {
    const uint32_t key = keys[f.ray[size_t(p)]];
    if (key == keys[f.ray[size_t(p - 1)]] && p != f.wrap) continue;
    bk.cuts.push_back(int32_t(p));
    bk.cutSlope.push_back(f.slope[size_t(f.order > 0 ? p : p - 1)]);
    bk.cutOwner.push_back(uint32_t(f.ray[size_t(p)]) | uint64_t(key) << 32);
  }
  const int64_t blocks = (n + OwnerTuning::kKeyBlock - 1) / OwnerTuning::kKeyBlock;
  const int64_t levels = FloorLog2(uint64_t(blocks)) + 1;
  bk.blocks = blocks;
  bk.blockReach.assign(size_t(levels * blocks), INT32_MAX);
  bk.blockGap.assign(size_t(levels * blocks), 0.0);
  // Block by block, in locals: through the tables' entries, each position
  // would wait on the store of the one before.
  const int32_t* const reachOf = f.reach.data();
  const double* const slope = f.slope.data();
  for (int64_t b = 0; b < blocks; ++b) {
    const int64_t p0 = b * OwnerTuning::kKeyBlock, p1 = std::min(n, p0 + OwnerTuning::kKeyBlock);
    int32_t reach = INT32_MAX;
    double gap = 0.0;
    for (int64_t p = p0; p < p1; ++p) reach = std::min(reach, reachOf[p]);
    for (int64_t p = p0, last = std::min(p1, n - 1); p < last; ++p) gap = std::max(gap, slope[p + 1] - slope[p]);
    bk.blockReach[size_t(b)] = reach;
    bk.blockGap[size_t(b)] = gap;
  }
  for (int64_t k = 1; k < levels; ++k) {
    const int64_t half = int64_t(1) << (k - 1), count = blocks - (int64_t(1) << k) + 1;
    const int32_t* const r = bk.blockReach.data() + (k - 1) * blocks;
    const double* const g = bk.blockGap.data() + (k - 1) * blocks;
    for (int64_t b = 0; b < count; ++b) {
      bk.blockReach[size_t(k * blocks + b)] = std::min(r[b], r[b + half]);
      bk.blockGap[size_t(k * blocks + b)] = std::max(g[b], g[b + half]);
    }
  }
}

}  // namespace

// Orders a family by slope and builds the table of highest rays.  The rays
// come in drawing order, which is mostly angle order: their slopes are then
// one rotation of a sorted run, which needs no sort.
void IndexFamily(OwnerFamily& f, const uint32_t* keys) {
  const size_t n = f.slope.size();
  if (n == 0) {
    PadAndGuess(f);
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
    OwnerFamily sorted;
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
  PadAndGuess(f);
  // Rays come out in one of two runs of rising (or falling) numbers when the
  // order above was a rotation.
  int64_t falls = 0, rises = 0, fall = int64_t(n), rise = int64_t(n);
  for (size_t p = 1; p < n; ++p) {
    if (f.ray[p] < f.ray[p - 1]) ++falls, fall = int64_t(p);
    if (f.ray[p] > f.ray[p - 1]) ++rises, rise = int64_t(p);
  }
  // Two runs count only when every number of one exceeds every number of
  // the other: rising, the first run is the higher; falling, the second
  // (the order Lemma F4 reads owners from).
  if (falls <= 1 && (fall == int64_t(n) || f.ray[n - 1] < f.ray[0])) {
    f.order = 1;
    f.wrap = fall;
  } else if (rises <= 1 && (rise == int64_t(n) || f.ray[n - 1] > f.ray[0])) {
    f.order = -1;
    f.wrap = rise;
  }
  // highest[k][p]: the position of the highest ray among p .. p + 2^k - 1;
  // needed only when the rays are in no such order.  Rays in order may be
  // drawn by key instead.
  if (f.order != 0) {
    if (keys) IndexKeyCuts(f, keys);
    return;
  }
  const int levels = FloorLog2(n) + 1;
  f.highest.resize(size_t(levels));
  f.highest[0].resize(n);
  std::iota(f.highest[0].begin(), f.highest[0].end(), 0);
  for (int k = 1; k < levels; ++k) {
    const size_t half = size_t(1) << (k - 1), count = n - (size_t(1) << k) + 1;
    f.highest[size_t(k)].resize(count);
    for (size_t p = 0; p < count; ++p) {
      const int32_t a = f.highest[size_t(k - 1)][p], b = f.highest[size_t(k - 1)][p + half];
      f.highest[size_t(k)][p] = f.ray[size_t(a)] >= f.ray[size_t(b)] ? a : b;
    }
  }
}


}  // namespace shadix
