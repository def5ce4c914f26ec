// The ray rasteriser: one straight ray from a centre, drawn outward one
// pixel at a time along its major axis, with an HSL ramp from the from
// colour toward the to colour.
//
// The angle is reduced with fmod (the sign follows the angle), the end point
// comes from ClipRay with that reduced angle, and the angle is then folded
// so that the slope's sign says which way the minor coordinate moves.  One of
// three branches draws it:
//   diagonal  |slope| within 1e-5 of 1 (and every ray whose end shares the
//             centre's row): row and column both move one pixel a step;
//   steep     |cotangent| < 1: rows are major, column = X0 + trunc(acc);
//   shallow   otherwise: columns are major, row = Y0 + trunc(acc).
// acc adds the slope once per step.  The end point decides only the number
// of steps and their directions.  Every coordinate is clamped onto the
// drawing area, and a clamp ends the ray after the clamped step, so a ray
// never takes more steps than the area is wide or high.
//
// The drawing area is the clip rectangle (or the whole bitmap) intersected
// with the bitmap; for a null clip and for (0, 0, Width, Height) this is the
// bitmap itself.  A centre outside the area draws nothing.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "raster/ViewRasterisers.h"
#include "colour/RampPixels.h"
#include "colour/Ramp.h"
#include "raster/DrawingArea.h"
#include "raster/ray/RayPlan.h"
#include "raster/ray/RaySteps.h"

namespace shadix {

TPoint DrawGradientRayInView(const PixelView& view, TPoint centre, float length, int32_t thickness, float angle,
                             TColor fromColor, TColor toColor, const TRect* clip, bool* drawn) {
  const Area area(view, clip);
  const RayLimits lim(area);
  const RayPlan p = PlanRay(area, centre, length, angle);
  if (drawn) *drawn = p.draws;
  if (!p.draws) return p.E;

  const Hsl from = ColorToHsl(fromColor), to = ColorToHsl(toColor);
  const Hsl step = RampStep(from, to, Ext(p.n));
  const RayBranch branch = p.branch;
  const int64_t X0 = p.X0, Y0 = p.Y0, dx = p.dx, dy = p.dy;
  const double slope = p.slope;
  const bool forward = p.forward;
  const int64_t runPixels = std::max<int32_t>(thickness, 1);
  double acc = 0.0;
  bool stop = false;
  // The colours are converted a batch at a time, ahead of the steps; a
  // clamp may end the ray inside a batch.
  const int64_t kBatch = 256;
  TPixel24 colours[kBatch];
  int64_t batchFirst = 0, batchEnd = 0;

  for (int64_t i = 0; i <= p.steps; ++i) {
    if (i == batchEnd) {
      batchFirst = i;
      batchEnd = i + std::min(kBatch, p.steps + 1 - i);
      RampPixels(from, step, batchFirst, batchEnd, colours);
    }
    const TPixel24 colour = colours[i - batchFirst];
    if (branch != RayBranch::Shallow) {
      int64_t row = forward ? Y0 + i : Y0 - i;
      stop |= ClampMoving(row, forward, lim.Top, lim.RL);
      int64_t col;
      int64_t dir;
      if (branch == RayBranch::Diagonal) {
        col = dx > 0 ? X0 + i : X0 - i;
        stop |= ClampMoving(col, dx > 0, lim.Left, lim.CL);
        dir = dx > 0 ? 1 : -1;
      } else {
        col = X0 + Trunc64(acc);
        stop |= ClampMinor(col, StoreSingle(Ext(X0) + acc), lim.Left, lim.CL);
        dir = slope > 0 ? 1 : -1;
      }
      // The run: up to max(1, thickness) pixels along the row, ending early
      // at the first column outside the area (which does not stop the ray).
      TPixel24* line = view.Row(row);
      line[col] = colour;
      for (int64_t k = 1; k < runPixels; ++k) {
        col += dir;
        if (col < lim.Left || col >= lim.CL) break;
        line[col] = colour;
      }
    } else {
      int64_t col = forward ? X0 + i : X0 - i;
      stop |= ClampMoving(col, forward, lim.Left, lim.CL);
      // The run goes down the column when the end lies below the centre,
      // else up; each pixel's row is clamped onto the area, not dropped.
      const int64_t sign = dy > 0 ? 1 : -1;
      const int64_t base = Y0 + Trunc64(acc);
      for (int64_t k = 0; k < runPixels; ++k) {
        int64_t row = base + sign * k;
        const bool clamped = ClampMinor(row, StoreSingle(Ext(Y0) + acc + Ext(sign * k)), lim.Top, lim.RL);
        stop |= clamped;
        view.Row(row)[col] = colour;
        // Once clamped onto the edge the run moves toward, every later pixel
        // of the run lands on this same pixel: the run may end here.
        if (clamped && row == (sign > 0 ? lim.RL - 1 : lim.Top)) break;
      }
    }
    if (stop) break;
    if (branch != RayBranch::Diagonal) acc = NextAcc(acc, slope);
  }
  return p.E;
}

}  // namespace shadix
