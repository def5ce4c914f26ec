// The pyramid gradient "Rect": four triangular regions whose bases are the
// area's edges and whose tips meet under the pointer.
//
// Each region is a stack of single-colour lines parallel to its base.  Line
// i of a region with depth n is a run that starts trunc(a) (or trunc(b)) in
// from one corner and has length min(span, trunc(span - (a + b) + 1)),
// with a = i / slopeA and b = i / slopeB; the slopes are quotients of the
// extents stored as doubles.  Regions are drawn top, bottom, left, right,
// each over the ones before it.
#include <algorithm>

#include "Urgbhsx.h"
#include "UrgbhsxRamp.h"

using namespace urgbhsx;

namespace {

struct Region {
  int64_t depth;   // n, the number of lines
  int64_t extA;    // slope A = depth / extA
  int64_t extB;    // slope B = depth / extB
  int64_t span;    // W for row regions, H for column regions
  bool rows;       // lines are rows (top, bottom) or columns (left, right)
  bool fromFar;    // line i lies at (size - 1 - i) and runs backward
};

// One line's run [first, first + length) in area coordinates, along the line.
struct Run {
  int64_t first;
  int64_t length;
};

Run LineRun(const Region& r, double slopeA, double slopeB, int64_t i) {
  const Ext a = Ext(i) / slopeA;
  const Ext b = Ext(i) / slopeB;
  const int64_t length = std::min<int64_t>(r.span, Trunc64((Ext(r.span) - (a + b)) + 1.0L));
  if (!r.fromFar) return {Trunc64(a), length};
  // The run starts at span - 1 - trunc(b) and moves backward.
  const int64_t last = r.span - 1 - Trunc64(b);
  return {last - length + 1, length};
}

}  // namespace

void DrawRectGradient(TPoint point, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip) {
  const Area area(*bitmap, clip);
  // The point is in bitmap coordinates and must lie inside the area.
  if (!(point.X >= area.Left && point.X < area.Left + area.W && point.Y >= area.Top && point.Y < area.Top + area.H))
    return;
  const int64_t X = point.X - area.Left, Y = point.Y - area.Top;  // within the area
  const int64_t W = area.W, H = area.H;

  const Hsl start = ColorToHsl(fromColor), end = ColorToHsl(toColor);
  bitmap->SetPixelFormat(pf24bit);
  if (area.Empty()) return;

  const int64_t T = Y + 1, B = H - Y, L = X + 1, R = W - X;
  const Region regions[4] = {
      {T, L, R, W, true, false},   // top: row i, runs rightward
      {B, L, R, W, true, true},    // bottom: row H-1-i, runs leftward
      {L, T, B, H, false, false},  // left: column i, runs downward
      {R, T, B, H, false, true},   // right: column W-1-i, runs upward
  };

  for (const Region& r : regions) {
    const Hsl step = RampStep(start, end, Ext(r.depth));
    const double slopeA = StoreDouble(Ext(r.depth) / Ext(r.extA));
    const double slopeB = StoreDouble(Ext(r.depth) / Ext(r.extB));
    // Only the lines that cross the visible part of the area are visited.
    const int64_t size = r.rows ? H : W;  // lines stack along this size
    const int64_t lineOrigin = r.rows ? area.Top : area.Left;
    const int64_t visLo = (r.rows ? area.VisTop : area.VisLeft) - lineOrigin;
    const int64_t visHi = (r.rows ? area.VisBottom : area.VisRight) - lineOrigin;
    const int64_t runOrigin = r.rows ? area.Left : area.Top;
    const int64_t runLo = (r.rows ? area.VisLeft : area.VisTop) - runOrigin;
    const int64_t runHi = (r.rows ? area.VisRight : area.VisBottom) - runOrigin;

    int64_t iLo, iHi;  // lines i in [iLo, iHi) lie in [visLo, visHi)
    if (!r.fromFar) {
      iLo = std::max<int64_t>(0, visLo);
      iHi = std::min<int64_t>(r.depth, visHi);
    } else {
      iLo = std::max<int64_t>(0, size - visHi);
      iHi = std::min<int64_t>(r.depth, size - visLo);
    }
    for (int64_t i = iLo; i < iHi; ++i) {
      const Run run = LineRun(r, slopeA, slopeB, i);
      if (run.length <= 0) continue;
      const TPixel24 colour = ToPixel(RampAt(start, step, Ext(i)));
      const int64_t line = (r.fromFar ? size - 1 - i : i) + lineOrigin;
      const int64_t from = std::max(run.first, runLo) + runOrigin;
      const int64_t to = std::min(run.first + run.length, runHi) + runOrigin;
      if (r.rows) {
        TPixel24* row = Row(bitmap, line);
        for (int64_t x = from; x < to; ++x) row[x] = colour;
      } else {
        for (int64_t y = from; y < to; ++y) Row(bitmap, y)[line] = colour;
      }
    }
  }
}
