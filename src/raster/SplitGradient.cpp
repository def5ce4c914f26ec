// The split gradients "Hor" and "Ver".
//
// Every row of "Hor" and every column of "Ver" has one colour, so each line's
// colour is converted once and then copied; the bytes are those of the
// per-pixel definition.  Only the area's intersection with the bitmap is
// visited, so anchors and areas anywhere in the 32-bit range cost no more
// than the bitmap.  The lines' colours are converted first; a large area's
// rows are then written on every drawing thread, each taking rows no other
// one touches, so the bytes do not depend on how many threads there are.
#include <algorithm>
#include <cstring>
#include <vector>

#include "raster/ViewRasterisers.h"
#include "base/Workers.h"
#include "colour/RampPixels.h"
#include "colour/Ramp.h"
#include "raster/DrawingArea.h"

namespace shadix {

namespace {

// Runs write(first, end) over rows [from, to), shared among the drawing
// threads when the rows hold enough pixels to be worth it.
template <class Write>
void WriteRows(int64_t from, int64_t to, int64_t width, Write write) {
  if (to <= from) return;
  if ((to - from) * width < kSharedPixels) {
    write(from, to);
    return;
  }
  RunParts([&](int part, int parts) {
    write(from + (to - from) * part / parts, from + (to - from) * (part + 1) / parts);
  });
}

}  // namespace

void DrawHorGradientInView(TPoint anchor, const PixelView& view, TColor fromColor, TColor toColor, const TRect* clip) {
  const Area area(view, clip);
  const Hsl F = ColorToHsl(fromColor), T = ColorToHsl(toColor);
  if (area.Empty()) return;

  // The upper band runs down from the top row, the lower band up from the
  // bottom row; both from T toward F.
  const int64_t nu = area.H - anchor.Y;
  const int64_t nl = anchor.Y;
  const Hsl Su = nu != 0 ? RampStep(T, F, Ext(nu)) : Hsl{};
  const Hsl Sl = nl != 0 ? RampStep(T, F, Ext(nl)) : Hsl{};

  // Rows a (counted within the area) of the upper band are [0, nu) with
  // colour step a; the lower band has the rows below them whose step
  // jl = H - 1 - a is below nl, that is a >= H - nl.  Only visible rows
  // are converted, each once, in two batches.
  const int64_t aLo = area.VisTop - area.Top, aHi = area.VisBottom - area.Top;
  const int64_t upperEnd = std::max(aLo, std::min(aHi, nu));
  const int64_t lowerBegin = std::max({aLo, nu, area.H - nl});
  std::vector<TPixel24> colours(size_t(aHi - aLo));
  RampPixels(T, Su, aLo, upperEnd, colours.data());
  if (lowerBegin < aHi)  // steps H - aHi .. H - 1 - lowerBegin, bottom row first
    RampPixels(T, Sl, area.H - aHi, area.H - lowerBegin, colours.data() + (aHi - 1 - aLo), -1);
  const int64_t width = area.VisRight - area.VisLeft;
  auto fill = [&](int64_t from, int64_t to) {
    for (int64_t a = from; a < to; ++a) FillPixels(view.Row(area.Top + a) + area.VisLeft, width, colours[size_t(a - aLo)]);
  };
  // The two bands, one after the other: rows [aLo, upperEnd) and
  // [lowerBegin, aHi), counted as one run of rows.
  const int64_t upper = upperEnd - aLo, lower = std::max<int64_t>(aHi - lowerBegin, 0);
  WriteRows(0, upper + lower, width, [&](int64_t first, int64_t end) {
    fill(aLo + std::min(first, upper), aLo + std::min(end, upper));
    fill(lowerBegin + std::max<int64_t>(first - upper, 0), lowerBegin + std::max<int64_t>(end - upper, 0));
  });
}

void DrawVerGradientInView(TPoint anchor, const PixelView& view, TColor fromColor, TColor toColor, const TRect* clip) {
  const Area area(view, clip);
  const Hsl F = ColorToHsl(fromColor), T = ColorToHsl(toColor);
  if (area.Empty()) return;

  // The left run goes left from the anchor column, the right run right; both
  // from F toward T.  The anchor column is F in both.
  const int64_t X = anchor.X;
  const int64_t na = X + 1;
  const int64_t nb = area.W - X;
  const Hsl Sa = na != 0 ? RampStep(F, T, Ext(na)) : Hsl{};
  const Hsl Sb = nb != 0 ? RampStep(F, T, Ext(nb)) : Hsl{};

  // Columns a (within the area) left of the anchor take step X - a of the
  // left run, the others step a - X of the right run.
  const int64_t aLo = area.VisLeft - area.Left, aHi = area.VisRight - area.Left;
  const int64_t split = std::clamp<int64_t>(X, aLo, aHi);
  std::vector<TPixel24> line(size_t(aHi - aLo));
  if (aLo < split)  // steps X - split + 1 .. X - aLo, rightmost column first
    RampPixels(F, Sa, X - split + 1, X - aLo + 1, line.data() + (split - 1 - aLo), -1);
  RampPixels(F, Sb, split - X, aHi - X, line.data() + (split - aLo));
  const size_t bytes = line.size() * sizeof(TPixel24);
  WriteRows(area.VisTop, area.VisBottom, aHi - aLo, [&](int64_t first, int64_t end) {
    for (int64_t y = first; y < end; ++y) std::memcpy(view.Row(y) + area.VisLeft, line.data(), bytes);
  });
}

}  // namespace shadix
