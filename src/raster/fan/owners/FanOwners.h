// The last writer of every pixel of a fan, found pixel by pixel instead of
// by drawing every ray.
//
// A fan draws its rays in order, m = 0 .. rays - 1, each from step 0 (the
// centre) outward, and a later write replaces an earlier one.  So a pixel
// shows the step (m, k) that is greatest in that order among all that land
// on it.  FanOwners works that out for each pixel of a row, so the caller
// converts and writes every pixel once, whatever the number of rays.
//
// Why it can: ray m's step i, when it is not clamped, lies at major
// coordinate start ± i and minor coordinate start + trunc(acc_i), where
// acc_0 = 0 and acc_{i+1} = double(long double(acc_i) + slope).  Rounding to
// nearest is monotone, so by induction acc_i is a non-decreasing function of
// the slope for every i.  Among the rays of one family (same branch, same
// direction of the major coordinate), sorted by slope, the rays whose step i
// lands on minor offset d therefore form one contiguous run, and the pixel's
// owner in that family is the highest ray number in the run among the rays
// that still draw step i unclamped.  The families do not share pixels: a
// steep ray (|cotangent| < 1 - 1e-5) has |trunc(acc_i)| < i, so it writes
// only where |dx| < |dy|; a shallow one only where |dy| < |dx|; the
// diagonal branch only where |dx| = |dy|; step 0 of every ray is the centre.
//
// What does not fit that pattern is listed and laid over the result as
// explicit writes: each ray's clamped last step, and every step of the few
// diagonal-branch rays.
//
// acc_i itself is not computed step by step: it lies within eps_i of
// i * slope (see AccBound), and a monotone question about acc_i (is its
// truncation at least d? is the step clamped?) is answered from the two ends
// of that interval whenever they agree.  Where they do not, the ray's
// accumulator is walked exactly, once per ray, and the answer read from it.
//
// A row of pixels (a column, for the shallow families) is worked one of
// three ways, where its rays are numbered in order along the positions.
// With 2 to 16 rays a pixel, on a processor with the vector kernel, the
// rays that end their runs are picked out eight at a time, and each writes
// its pixel (OwnerKernels.h).  With fewer (up to 8 without the
// kernel), every ray writes its pixel in drawing order, four at a time,
// and the last write is the owner.  Otherwise only the boundaries between
// the runs are found: for each offset d, the first position whose
// truncation reaches d + 1, tested four positions at a time around a guess
// (the last run's length); the owner is read off the run's highest end.
#pragma once

#include <cstddef>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "raster/fan/owners/OwnerKernels.h"
#include "raster/ray/RayPlan.h"
#include "raster/ray/RaySteps.h"

namespace shadix {

struct FanOwnersRows;

// How far acc_i can lie from i * slope (the double product) for |slope| < 1,
// with room for the rounding of i * slope -+ the bound itself.  Step k adds
// the slope in extended precision (error at most 2^-64 |acc_{k+1}|) and
// stores the sum as a double (at most 2^-53 |acc_{k+1}|); |acc_{k+1}| <=
// k + 1 while |slope| < 1, so after i steps the walk is off by at most
// (i + 1)(i + 2) / 2 * 2^-52.  The product i * slope rounds once more
// (2^-53 * i), and so does each end of the interval.  Twice the sum is
// within (i + 2)^2 * 2^-51.
inline double AccBound(int64_t i) {
  const double k = double(i) + 2.0;
  return k * k * 0x1p-51;
}

class FanOwners {
  // Each thread's tables from its last fan, for the next; and the rays of
  // one part of the set-up, by family, before the parts are joined.
  struct Share;
  struct Spares;

 public:
  // Work state of one thread: the accumulators it had to walk, by ray.
  class Cursor {
   private:
    friend class FanOwners;
    std::unordered_map<int32_t, std::vector<double>> exact_;
  };

  // The largest area side for which the bounds of AccBound stay useful;
  // a larger fan is drawn another way.
  static constexpr int64_t kMaxSide = int64_t(1) << 22;
  static bool Fits(const RayLimits& lim) {
    return lim.CL - lim.Left <= kMaxSide && lim.RL - lim.Top <= kMaxSide;
  }

  // Where a steep or shallow ray ends: its last step, whether that step is
  // clamped, and the pixel it lands on.  Each ray's is its own, so the
  // caller may work them out on several threads (walk is scratch space).
  // Its numbers are a bitmap's coordinates and a step count no greater
  // than kMaxSide: 32 bits hold each (OwnerKernels.h).
  using RayEnd = shadix::RayEnd;
  static RayEnd EndOf(const RayPlan& p, const RayLimits& lim, const RayClamps& clamps, std::vector<double>& walk);

  // Whether a set-up of this many rays is shared out between the threads:
  // from some thousands up, where waking them pays.
  static bool SharesSetUp(int64_t rays) { return rays >= 8192; }

  // plans[m] is ray m; every ray that draws starts at the same centre.
  //
  // keys, when given, holds one number per ray, and the caller draws a
  // pixel from its owner's key alone (the conic fan's rays: one colour
  // each).  Tile may then name, instead of a pixel's owner, any ray with
  // the same key.  That lets a row where many rays share a key skip the
  // search for each pixel's owner: see Keyed in the .cpp.
  //
  // carryKeys (with keys): each owner Tile hands out holds its ray's key in
  // place of the step, so that the caller draws it without looking it up.
  FanOwners(const std::vector<RayPlan>& plans, const RayLimits& lim, const RayClamps& clamps, int64_t pitch,
            const uint32_t* keys = nullptr, bool carryKeys = false);

  // The same set-up shared out by a caller that plans its rays in parts
  // (RunParts' parts: part k takes the k-th stretch of ray numbers), and
  // hands each ray over as soon as it is planned, so that no table of
  // every ray's plan need be kept.  Each part calls Begin, then Add or
  // AddBatch for its rays in increasing numbers; the parts may run on any
  // threads.
  // The Setup must be made, and the owners built from it, on one thread.
  class Setup {
   public:
    Setup(const RayLimits& lim, const RayClamps& clamps, int64_t pitch, TPoint centre);
    void Begin(int part, int parts);
    // Ray m, planned with this centre.
    void Add(int part, int32_t m, const RayPlan& p) { AddBatch(part, m, &p, 1, nullptr, 0); }
    // Rays first .. first + n - 1, plans[k] being ray first + k; where bit
    // k of known is set, stops[k] is that ray's EndOf.
    void AddBatch(int part, int32_t first, const RayPlan* plans, int64_t n, const RayEnd* stops, uint64_t known);
    // The EndOf of those of count rays just planned (their ends and
    // shapes) that the processor's vector kernel settles, into out[k];
    // returns which, bit k for ray k (none without the kernel).  count is
    // at most 64.
    uint64_t Stops(const TPoint* ends, const RayShapeSpan& shapes, int64_t count, RayEnd* out) const;
    // Whether any ray draws, once every part is done.
    bool AnyDraws() const;

   private:
    friend class FanOwners;
    RayLimits lim_;
    RayClamps clamps_;
    int64_t pitch_;
    TPoint centre_;
    int used_ = 1;
    Spares& spares_;
  };
  // The owners from a finished set-up; keys and carryKeys as above.
  FanOwners(const Setup& setup, const uint32_t* keys = nullptr, bool carryKeys = false);
  // Its tables go back to this thread's spares, for the next fan.
  ~FanOwners();
  FanOwners(const FanOwners&) = delete;
  FanOwners& operator=(const FanOwners&) = delete;

  // The rows and columns any ray writes: [RowFirst, RowEnd) x [ColFirst, ColEnd).
  int64_t RowFirst() const { return rowFirst_; }
  int64_t RowEnd() const { return rowEnd_; }
  int64_t ColFirst() const { return colFirst_; }
  int64_t ColEnd() const { return colEnd_; }

  // The owners of the pixels of rows [top, top + h) and columns [left,
  // left + w), into out row by row (w per row).  Tiles are independent: any
  // thread may take any tile, in any order.
  void Tile(int64_t top, int64_t left, int64_t h, int64_t w, Cursor& cursor, PixelOwner* out) const;

 private:
  friend struct FanOwnersRows;
  struct Family {
    // By position; kPad more after the last (+infinity for the slopes).
    std::vector<double> slope;  // ascending
    std::vector<int32_t> ray;
    std::vector<int32_t> reach;  // the last step the ray draws unclamped
    std::vector<std::vector<int32_t>> best;  // best[k][p]: position of the highest ray in [p, p + 2^k)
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
    // With keys: the positions (from 1) where the key changes from the
    // position before, and wrap; and for each block of kBlock positions the
    // lowest reach, and the widest gap from a slope to the next.  Level k
    // of those two tables (entries k * blocks ..) holds them for 2^k blocks
    // from each block on, so that any stretch of blocks is two lookups.
    std::vector<int32_t> cuts;
    // For each cut, side by side so that a row reads them in one pass: the
    // slope of the ray whose truncation starts the stretch (the cut's own
    // where the numbers rise, the one before where they fall), and the
    // cut's ray with its key in the high half.
    std::vector<double> cutSlope;
    std::vector<uint64_t> cutOwner;
    std::vector<int32_t> blockReach;
    std::vector<double> blockGap;
    int64_t blocks = 0;
    bool keyed = false;
    int64_t count = 0;
    int64_t Size() const { return count; }
    // Empty, keeping the tables' memory.
    void Clear() {
      for (auto* v : {&slope, &blockGap, &cutSlope}) v->clear();
      cutOwner.clear();
      for (auto* v : {&ray, &reach, &near, &cuts, &blockReach}) v->clear();
      best.clear();
      maxReach = -1;
      minReach = INT32_MAX;
      steep = keyed = false;
      order = 0;
      wrap = count = blocks = 0;
    }
  };
  // The padding after the last position, so that a window of positions
  // may read past it: a slope of +infinity is above every threshold.
  static constexpr int64_t kPad = 4;
  static constexpr int64_t kNear = 4096;
  static constexpr int64_t kBlock = 32;
  struct Special {
    int64_t offset;
    int32_t ray, step;
  };
  static constexpr ptrdiff_t kNearSpecials = 16;

  static Spares& ThreadSpares();

  struct Box;
  static void Add(Share& share, Box& box, int64_t pitch, int32_t m, const RayPlan& p, const RayEnd& end);
  static Setup SetUpFrom(const std::vector<RayPlan>& plans, const RayLimits& lim, const RayClamps& clamps,
                         int64_t pitch);
  static void Index(Family& f, const uint32_t* keys);
  static void Cut(Family& f, const uint32_t* keys);
  PixelOwner FamilyOwner(int64_t y, int64_t x, Cursor& c) const;
  static void Pad(Family& f);
  int32_t HighestReaching(const Family& f, int64_t a, int64_t b, int64_t i) const;
  bool AtLeast(const Family& f, int64_t pos, int64_t i, int64_t d, Cursor& c) const {
    // The interval around i * slope decides, unless it straddles d.
    const double a = double(i) * f.slope[size_t(pos)], e = AccBound(i);
    if (d >= 1) {
      if (a - e >= double(d)) return true;
      if (a + e < double(d)) return false;
    } else {
      if (a - e > double(d - 1)) return true;
      if (a + e <= double(d - 1)) return false;
    }
    return ExactAtLeast(f, pos, i, d, c);
  }
  bool ExactAtLeast(const Family& f, int64_t pos, int64_t i, int64_t d, Cursor& c) const;
  int64_t FirstAtLeast(const Family& f, int64_t from, int64_t to, int64_t i, int64_t d, Cursor& c) const;
  // Offsets [dFirst, dEnd) at step i: offset d's owner into
  // out[(d - dFirst) * stride], ray -1 where no ray of the family draws.
  // keyed: the owners may be named by key (see the constructor); carry:
  // each ray's key, where the owners carry keys.
  void Segment(const Family& f, int64_t i, int64_t dFirst, int64_t dEnd, PixelOwner* out, ptrdiff_t stride,
               Cursor& c, bool keyed, const uint32_t* carry) const;
  // An owner as Tile hands it out: with its ray's key in place of the step
  // where the owners carry keys.
  PixelOwner Carried(PixelOwner o) const {
    return carry_ && o.ray >= 0 ? PixelOwner{o.ray, int32_t(keys_[o.ray])} : o;
  }
  const std::vector<double>& Walked(const Family& f, int64_t pos, int64_t i, Cursor& c) const;

  RayLimits lim_;
  RayClamps clamps_;
  int64_t pitch_;
  int64_t X0_, Y0_;
  int32_t centreRay_ = -1;
  // Steep going down and up, shallow going right and left.
  Family down_, up_, right_, left_;
  std::vector<Special> specials_;  // by offset, then ray, then step
  const uint32_t* keys_;
  bool carry_;
  int64_t rowFirst_, rowEnd_, colFirst_, colEnd_;
};

}  // namespace shadix
