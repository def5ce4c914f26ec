// One family of a fan's rays: those of one branch (steep or shallow) going
// one way along the major axis, sorted by slope.  Along a family the rays
// landing on one pixel at one step form one run of positions (Lemma F2 in
// docs/proofs.md), which is what the owners' search walks.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

namespace shadix {

inline int FloorLog2(uint64_t v) { return 63 - __builtin_clzll(v); }

struct OwnerFamily {
  // The padding after the last position, so that a window of four
  // positions may read past it: a slope of +infinity is above every
  // threshold.
  static constexpr int64_t kPad = 4;

  // --- Every way of working a row reads these.
  // By position; kPad more after the last (+infinity for the slopes).
  std::vector<double> slope;  // ascending
  std::vector<int32_t> ray;
  std::vector<int32_t> reach;  // the last step the ray draws unclamped
  int32_t maxReach = -1, minReach = INT32_MAX;
  bool steep = false;
  // How the ray numbers run along the positions: +1 rising, -1 falling,
  // each in two runs split at position wrap; 0 in no such order.
  int order = 0;
  int64_t wrap = 0;
  // near[k]: the first position whose slope is at least -1 + k / nears *
  // 2, a guess of where a slope lies.
  std::vector<int32_t> near;
  int64_t nears = 0;
  int64_t count = 0;

  // --- Rays in no order (order 0): highest[k][p], the position of the
  // highest ray in [p, p + 2^k), for HighestReaching.
  std::vector<std::vector<int32_t>> highest;

  // --- Rows by key (RowByKey.h), for a family in order whose caller gives
  // keys.
  struct ByKey {
    bool ready = false;
    // The positions (from 1) where the key changes from the position
    // before, and wrap.
    std::vector<int32_t> cuts;
    // For each cut, side by side so that a row reads them in one pass: the
    // slope of the ray whose truncation starts the stretch (the cut's own
    // where the numbers rise, the one before where they fall), and the
    // cut's ray with its key in the high half.
    std::vector<double> cutSlope;
    std::vector<uint64_t> cutOwner;
    // For each block of OwnerTuning::kKeyBlock positions the lowest reach,
    // and the widest gap from a slope to the next.  Level k of those two
    // tables (entries k * blocks ..) holds them for 2^k blocks from each
    // block on, so that any stretch of blocks is two lookups.
    std::vector<int32_t> blockReach;
    std::vector<double> blockGap;
    int64_t blocks = 0;
  } byKey;

  int64_t Size() const { return count; }
  // Empty, holding on to the tables' memory.
  void Clear() {
    for (auto* v : {&slope, &byKey.blockGap, &byKey.cutSlope}) v->clear();
    byKey.cutOwner.clear();
    for (auto* v : {&ray, &reach, &near, &byKey.cuts, &byKey.blockReach}) v->clear();
    highest.clear();
    maxReach = -1;
    minReach = INT32_MAX;
    steep = byKey.ready = false;
    order = 0;
    wrap = count = byKey.blocks = 0;
  }
};

// Sorts a family's rays (given in drawing order) by slope, pads it, and
// builds the tables of the way its rows are worked; with keys (one per
// ray), those of the rows by key.
void IndexFamily(OwnerFamily& f, const uint32_t* keys);

}  // namespace shadix
