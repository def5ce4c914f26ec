// The rays of a fan that some pixel of a small area may still show: the
// kept rays.  Every other ray has each of its writes repeated by a later
// ray, so the owners of every pixel are the same without it.
//
// Over a small area a dense fan has hundreds of rays to every pixel, and
// nearly all of them are painted over.  Which ones follows from their
// slopes alone (docs/proofs.md, section K): between two neighbouring
// fractions of denominator at most N (the most steps inside the area),
// kept clear of each by the accumulator's bound and by how far the minor
// clamp's thresholds lie from whole numbers, every ray of one family lands
// every step on the same pixel and clamps at the same step (Lemma K1).  Such
// rays differ only in how many steps they take, and a ray is painted over
// by any later one of them that takes at least as many (Lemma K2).  So each
// stretch of rays between two fractions is read from its last ray back,
// keeping a ray only when it takes more steps than every later one, and
// stopping at the first that takes as many as any can.  Rays within a bound
// of a fraction are all kept.
//
// That takes a ray's branch and way along the major axis from its angle,
// which its end E bears out for a centre at least kKeptRaysMargin pixels
// from the edge its rays move toward (Lemma K3), or for an area at the
// origin and a long enough length (Lemma K4).  Shallow rays heading up
// from a centre on the top row draw the centre alone past a slope
// (CentreAloneSlope, Lemma K5), and a ray that draws the centre alone is
// painted over by any later ray (Lemma K6).  Rays for which none of that
// holds are planned in full, as every ray is over a larger area; so are
// those of a stretch with more fractions than pays.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "raster/fan/owners/FanOwners.h"
#include "raster/fan/RayAngles.h"

namespace shadix {

// A ray the fan still needs, planned; end is its FanOwners::EndOf where
// known is set.
struct KeptRay {
  int32_t m;
  bool known;
  RayPlan plan;
  FanOwners::RayEnd end;
};

// Rays [first, end), to be planned in full.
struct RayRun {
  int64_t first, end;
};

// What a part of a fan needs: the rays kept one by one, and the runs of
// rays planned in full, each in ray order and apart from each other.
struct KeptPlan {
  std::vector<KeptRay> rays;
  std::vector<RayRun> runs;
};

// Of the eight parts of the fan whose angle parts are angles, drawn from
// centre with this length over area (each way along each axis, with each
// sign of slope), how many Lemmas K3 and K4 hold for, with fractions
// few enough to pay.  Where that is under kKeptEighths, every ray is
// planned.
int KeptEighths(const Area& area, TPoint centre, float length, const FanAngleTable& angles);
constexpr int kKeptEighths = 2;

// Of that fan's rays [first, end), those that may still show in some pixel,
// into out.  Every ray left out (in neither list) has each of its writes
// repeated by a later ray, so the owners of every pixel are the same with
// or without it.  Returns false (out then undefined) where more rays are
// kept one by one than a third of the fan's: then planning every ray costs
// less.  Where the fan is asked for in parts, shared counts the rays every
// part has kept so far (from 0), and each part stops once together they
// pass that third.
bool KeptRays(const Area& area, TPoint centre, float length, const FanAngleTable& angles, const RayClamps& clamps,
              int64_t first, int64_t end, KeptPlan& out, std::atomic<int64_t>* shared = nullptr);

// The least |slope| from which such a shallow ray heading up from the top
// row draws the centre alone, for an edge reach columns away along its
// major axis (Lemma K5); past every slope where that is too near.
double CentreAloneSlope(int64_t reach);

// Where part `part` of `parts` of that fan's rays starts, for parts of
// about equal work: a stretch's rays weigh the square of the steps they can
// take along their major axis (how its fractions grow), every other ray 1.
// The first part starts at ray 0, and the end (part = parts) lies one past
// the last ray.
int64_t KeptWorkCut(const Area& area, TPoint centre, const FanAngleTable& angles, int part, int parts);

// How far from the edge its rays move toward the centre must lie.
constexpr int64_t kKeptRaysMargin = 3;

}  // namespace shadix
