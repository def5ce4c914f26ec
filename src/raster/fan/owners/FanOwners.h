// The last writer of every pixel of a fan, found pixel by pixel instead of
// by drawing every ray.
//
// A fan draws its rays in order, m = 0 .. rays - 1, each from step 0 (the
// centre) outward, and a later write replaces an earlier one.  So a pixel
// shows the step (m, k) that is greatest in that order among all that land
// on it.  FanOwners works that out for each pixel of a row, so the caller
// converts and writes every pixel once, whatever the number of rays.
//
// Why it can (docs/proofs.md, section F): along a family of rays (one
// branch, one way along the major axis) sorted by slope, the rays whose
// step i lands on one pixel form one run of positions (Lemma F2), and the
// families and the centre share no pixel (Lemma F6).  So a pixel's owner
// is the highest ray of its run that draws step i unclamped (Lemma F3),
// which is mostly a known end of the run (Lemma F4).  What does not fit
// that pattern is listed and laid over the result as explicit writes: each
// ray's clamped last step, and every step of the few diagonal-branch rays.
// acc_i itself is not computed step by step: it lies within AccBound(i) of
// i * slope (Lemma A2), and a monotone question about it is answered from
// the two ends of that interval whenever they agree (Lemma A3); where they
// do not, the ray's accumulator is walked exactly, once per ray.
//
// The files: set-up (FanOwnersSetup.cpp), a family's sorting and tables
// (OwnerFamily.h, FamilyIndex.cpp), tiling and the explicit writes
// (FanOwnersTile.cpp), the row search (RowSearch.h, RowSearch.cpp, with
// its lanes in RowLanes.h) and its ways of writing a row (RowByKey.h,
// RowRunEnds.h, RowRaysInOrder.h, RowEachPixel.h; chosen as OwnerTuning.h
// tabulates).
#pragma once

#include <cstddef>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "raster/fan/owners/OwnerKernels.h"
#include "raster/ray/RayPlan.h"
#include "raster/ray/RaySteps.h"
#include "raster/fan/owners/OwnerFamily.h"
#include "raster/fan/owners/OwnerTuning.h"

namespace shadix {

// How far acc_i can lie from i * slope (the double product) for |slope| < 1
// and i <= kMaxAccBoundSide, with room for the roundings of i * slope and of
// i * slope -+ the bound itself: Lemma A2.
inline double AccBound(int64_t i) {
  const double k = double(i) + 2.0;
  return k * k * 0x1p-51;
}

struct OwnerRow;

class FanOwners {
  // Each thread's tables from its last fan, reused by the next; and the
  // rays of one part of the set-up, by family, before the parts are joined.
  struct Share;
  struct Spares;

 public:
  // Work state of one thread: the accumulators it had to walk, by ray.
  class Cursor {
   public:
    // The exact accumulator of ray `ray` (of this slope), walked to step i
    // at least (Lemma A1), and held for the next question.
    const std::vector<double>& Walked(int32_t ray, double slope, int64_t i);

   private:
    friend class FanOwners;
    std::unordered_map<int32_t, std::vector<double>> exact_;
  };

  // The largest area side for which the bounds of AccBound stay useful
  // (Lemma A2); a larger fan is drawn another way.
  static constexpr int64_t kMaxAccBoundSide = int64_t(1) << 22;
  static bool Fits(const RayLimits& lim) {
    return lim.CL - lim.Left <= kMaxAccBoundSide && lim.RL - lim.Top <= kMaxAccBoundSide;
  }

  // Where a steep or shallow ray ends: its last step, whether that step is
  // clamped, and the pixel it lands on.  Each ray's is its own, so the
  // caller may work them out on several threads (walk is scratch space).
  // Its numbers are a bitmap's coordinates and a step count no greater
  // than kMaxAccBoundSide: 32 bits hold each (OwnerKernels.h).
  using RayEnd = shadix::RayEnd;
  static RayEnd EndOf(const RayPlan& p, const RayLimits& lim, const RayClamps& clamps, std::vector<double>& walk);

  // Whether a set-up of this many rays is shared out between the threads:
  // from some thousands up, where waking them pays.
  static bool SharesSetUp(int64_t rays) { return rays >= OwnerTuning::kSharedSetUpRays; }

  // plans[m] is ray m; every ray that draws starts at the same centre.
  //
  // keys, when given, holds one number per ray, and the caller draws a
  // pixel from its owner's key alone (the conic fan's rays: one colour
  // each).  Tile may then name, instead of a pixel's owner, any ray with
  // the same key.  That lets a row where many rays share a key skip the
  // search for each pixel's owner: see RowByKey.h.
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
  using Family = OwnerFamily;
  struct Special {
    int64_t offset;
    int32_t ray, step;
  };

  static Spares& ThreadSpares();

  struct Box;
  static void Add(Share& share, Box& box, int64_t pitch, int32_t m, const RayPlan& p, const RayEnd& end);
  static Setup SetUpFrom(const std::vector<RayPlan>& plans, const RayLimits& lim, const RayClamps& clamps,
                         int64_t pitch);
  // The constructor's steps: the parts' rays joined by family, their
  // explicit writes joined and sorted, the families indexed.
  void JoinFamilies(Spares& spares, int used);
  void JoinExplicitWrites(Spares& spares, int used);
  void IndexFamilies();
  // Tile's steps: the steep families' rows with the centre and the
  // diagonals, the shallow families' columns, the explicit writes.
  void SteepRows(int64_t top, int64_t left, int64_t h, int64_t w, Cursor& c, PixelOwner* out) const;
  void ShallowColumns(int64_t top, int64_t left, int64_t h, int64_t w, Cursor& c, PixelOwner* out) const;
  void LayExplicitWrites(int64_t top, int64_t left, int64_t h, int64_t w, Cursor& c, PixelOwner* out) const;
  PixelOwner FamilyOwner(int64_t y, int64_t x, Cursor& c) const;
  // The owners of one stretch of a family's row or column (OwnerRow),
  // ray -1 where no ray of the family draws.
  void Segment(const OwnerRow& row) const;
  // An owner as Tile hands it out: with its ray's key in place of the step
  // where the owners carry keys.
  PixelOwner Carried(PixelOwner o) const {
    return carry_ && o.ray >= 0 ? PixelOwner{o.ray, int32_t(keys_[o.ray])} : o;
  }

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

// One stretch of one family's row (or column) at step i whose owners are
// wanted: offsets [dFirst, dEnd), offset d's owner into
// out[(d - dFirst) * stride].  byKey: the owners may be named by key (see
// FanOwners' constructor); carry: each ray's key, where the owners carry
// keys.
struct OwnerRow {
  const OwnerFamily& f;
  FanOwners::Cursor& c;
  int64_t i, dFirst, dEnd;
  PixelOwner* out;
  ptrdiff_t stride;
  bool byKey;
  const uint32_t* carry;
};

}  // namespace shadix
