// The rays of a fan that some pixel of a small area may still show.
//
// Over a small area a dense fan has hundreds of rays to every pixel, and
// nearly all of them are painted over: where two rays draw the same pixels
// at the same steps, the later ray's writes replace every one of the
// earlier ray's.  Which rays those are follows from their slopes alone.
//
// A ray of one branch and one way along its major axis lands its step i on
// minor offset trunc(acc_i), and acc_i lies within AccBound(i) of i * slope
// and grows with the slope (see raster/fan/owners/FanOwners.h).  The offsets change,
// as the slope grows, only where i * slope passes a whole number d: at
// slopes d / i.  With at most N steps inside the area, those are the
// fractions of denominator at most N (the Farey fractions of order N), so
// between two neighbouring ones, kept clear of each by the accumulator's
// bound and by how far the minor clamp's thresholds lie from whole
// numbers, every ray lands every step on the same pixel and clamps at the
// same step.  Such rays differ only in how many steps they take before
// their end E stops them, and a ray is painted over by any later one of
// them that takes at least as many.  So each stretch of rays between two
// fractions is read from its last ray back, keeping a ray only when it
// takes more steps than every later one, and stopping at the first that
// takes as many as any can (a clamp ends it, or its end lies on the edge
// it runs toward).  Rays within a bound of a fraction are all kept.
//
// That takes the branch and the way along the major axis from the angle.
// The end E says which way a ray really runs, and it does point the way its
// angle points for a positive length: E comes from the far end rounded to
// whole numbers (off by less than 1.5 on each axis) and slid along the
// ray's line onto the rectangle, first onto a vertical edge with the
// tangent, then onto a horizontal one with the cotangent.  For a steep ray
// going down, the first slide leaves Y at least at the centre's row (the
// line rises |tan| >= 1 per column over at least one column, more than the
// rounding takes back), and the second only puts Y on the bottom edge.  A
// shallow ray's X can be pulled back by the second slide, by up to about
// 2 |cot| pixels, which the centre's distance of at least 3 rows from the
// horizontal edge it heads for (a run of at least 3 |cot| columns) more
// than covers.  A ray whose E lands on the centre's row or column draws
// the centre alone, which any later ray paints over.  Each slide that can
// turn a ray is onto the edge its minor coordinate moves toward (the side
// the sign of its slope names), so the argument asks, of the rays that
// move one way, for a centre at least kKeptRaysMargin pixels from that
// edge, and for a positive length.
//
// Nearer the edge a second argument holds, for an area whose top-left
// corner is the origin and a length of at least twice its longer side plus
// 4, so that every far end lies past the area along its ray's major axis.
// A coordinate below 0 truncates toward the area, so the far end's rounding
// and any slide onto the top or left edge err toward the centre, and a
// slide onto the right or bottom edge starts at least a pixel past it.
// Worked through the two slides, those errors could take a shallow ray's
// end to the far side of the centre only with |tan| > 1, and a steep ray's
// first slide leaves Y on the ray's side of the centre's row even from the
// centre's own column.
//
// A shallow ray heading up from a centre on the top row, whose far end
// lies past the rectangle along its major axis (a length of at least twice
// the most steps plus 4 takes it there), draws the centre alone once its
// slope is steep enough for the vertical edge it slides onto first, reach
// columns from the centre.  With t = |tan|, the far end's rounding is off
// by less than 1 on each axis, so the first slide leaves Y below
// Y0 - t * reach + 0.5 (1 - tan) + 1 + t (the sum's own roundings, and the
// three trigonometric factors' disagreement over lengths up to 2^33, stay
// below 2^-16).  From t (reach - 1.5) > 0.5 on, that truncates to the top
// row or above it, from where the second slide puts Y back on the top
// row: E shares the centre's row.  Such rays are left out wherever the
// centre lies along the row; the folded slope that orders them is within
// 2^-20 of t.  (Heading down from the bottom row is another matter: the
// rectangle the end is slid onto reaches a row past the area, so those
// rays take a step and clamp.)
//
// Rays for which neither holds are planned in full, as every ray is over a
// larger area; so are those of a stretch with more fractions than pays.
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
// sign of slope), how many the argument above holds for, with fractions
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
// major axis (see above); past every slope where that is too near.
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
