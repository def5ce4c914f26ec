// The pyramid gradient "Rect": four triangular regions whose bases are the
// area's edges and whose tips meet under the pointer.
//
// Each region is a stack of single-colour lines parallel to its base.  Line
// i of a region with depth n is a run that starts trunc(a) (or trunc(b)) in
// from one corner and has length min(span, trunc(span - (a + b) + 1)),
// with a = i / slopeA and b = i / slopeB; the slopes are quotients of the
// extents stored as doubles.  Regions are drawn top, bottom, left, right,
// each over the ones before it.
//
// Every line's colour and run are worked out first.  The bitmap is then
// written row by row, each row receiving the four regions in order, so
// every pixel ends with the colour of the same region as when the regions
// are drawn one after the other.  In a row, the column regions' pixels are
// copied from the lines' colours as runs (see ColumnRegion).
#include <algorithm>
#include <cstring>
#include <vector>

#include "raster/ViewRasterisers.h"
#include "colour/RampPixels.h"
#include "colour/Ramp.h"
#include "raster/DrawingArea.h"
#include "base/Workers.h"

namespace shadix {

namespace {

struct Region {
  int64_t depth;  // n, the number of lines
  int64_t extA;   // slope A = depth / extA
  int64_t extB;   // slope B = depth / extB
  int64_t span;   // W for row regions, H for column regions
  bool rows;      // lines are rows (top, bottom) or columns (left, right)
  bool fromFar;   // line i lies at (size - 1 - i) and its run goes backward
};

// One line in bitmap coordinates: its row or column, and its run [from, to)
// along it, cut to the visible part of the area (empty when nothing shows).
struct Line {
  int64_t pos, from, to;
  TPixel24 colour;
};

// The visible lines of one region, in the order of i.
std::vector<Line> RegionLines(const Region& r, const Area& area, const Hsl& start, const Hsl& end) {
  const Hsl step = RampStep(start, end, Ext(r.depth));
  const double slopeA = StoreDouble(Ext(r.depth) / Ext(r.extA));
  const double slopeB = StoreDouble(Ext(r.depth) / Ext(r.extB));
  const int64_t size = r.rows ? area.H : area.W;  // the lines stack along this size
  const int64_t lineOrigin = r.rows ? area.Top : area.Left;
  const int64_t visLo = (r.rows ? area.VisTop : area.VisLeft) - lineOrigin;
  const int64_t visHi = (r.rows ? area.VisBottom : area.VisRight) - lineOrigin;
  const int64_t runOrigin = r.rows ? area.Left : area.Top;
  const int64_t runLo = r.rows ? area.VisLeft : area.VisTop;
  const int64_t runHi = r.rows ? area.VisRight : area.VisBottom;

  // Lines i in [iLo, iHi) lie in the visible part.
  const int64_t iLo = std::max<int64_t>(0, r.fromFar ? size - visHi : visLo);
  const int64_t iHi = std::min<int64_t>(r.depth, r.fromFar ? size - visLo : visHi);
  const int64_t n = std::max<int64_t>(0, iHi - iLo);
  std::vector<Line> lines(static_cast<size_t>(n));  // written in place, field by field
  // The colours of all these lines in one batch; a line that turns out
  // empty keeps a colour it never draws.
  std::vector<TPixel24> colours(static_cast<size_t>(n));
  RampPixels(start, step, iLo, iHi, colours.data());
  for (int64_t i = iLo; i < iHi; ++i) {
    const Ext a = Ext(i) / slopeA;
    const Ext b = Ext(i) / slopeB;
    const int64_t length = std::min<int64_t>(r.span, Trunc64((Ext(r.span) - (a + b)) + 1.0L));
    Line& line = lines[size_t(i - iLo)];
    line.pos = (r.fromFar ? size - 1 - i : i) + lineOrigin;
    int64_t from = 0, to = 0;
    if (length > 0) {
      // Forward runs start trunc(a) in; backward runs end trunc(b) in from the far side.
      const int64_t first = r.fromFar ? r.span - Trunc64(b) - length : Trunc64(a);
      from = std::max(first + runOrigin, runLo);
      to = std::min(first + length + runOrigin, runHi);
    }
    if (from < to) {
      line.from = from;
      line.to = to;
      line.colour = colours[size_t(i - iLo)];
    }
  }
  return lines;
}

// A row region's lines looked up by row.
class RowRegion {
 public:
  explicit RowRegion(std::vector<Line> lines) : lines_(std::move(lines)) {
    if (!lines_.empty()) {
      lo_ = std::min(lines_.front().pos, lines_.back().pos);
      hi_ = std::max(lines_.front().pos, lines_.back().pos) + 1;
      ascending_ = lines_.front().pos <= lines_.back().pos;
    }
  }
  void Draw(TPixel24* row, int64_t y) const {
    if (y < lo_ || y >= hi_) return;
    const Line& l = lines_[size_t(ascending_ ? y - lo_ : hi_ - 1 - y)];
    FillPixels(row + l.from, l.to - l.from, l.colour);
  }

 private:
  std::vector<Line> lines_;
  int64_t lo_ = 0, hi_ = 0;
  bool ascending_ = true;
};

// A column region drawn one row at a time.  Along i, the lines' runs start
// no higher and end no lower than roughly the line before (the sides of a
// triangle), so in a row the lines that cover it are a prefix of i, except
// near the ragged ends.  Prefix and suffix extremes of the run ends find,
// for each row, the lines [0, K) that surely cover it, copied as one run of
// colours, and the lines [J, n) that surely do not; the few in [K, J) are
// tested one by one.  Nothing is assumed that is not checked.  K and J
// move from where the row before left them (a Cursor, one per run of rows
// in increasing order); from any start they settle on the same values.
class ColumnRegion {
 public:
  struct Cursor {
    size_t k = 0, j = 0;
  };

  explicit ColumnRegion(std::vector<Line> lines) : lines_(std::move(lines)) {
    const size_t n = lines_.size();
    preMaxFrom_.resize(n);
    preMinTo_.resize(n);
    sufMinFrom_.resize(n + 1);
    sufMaxTo_.resize(n + 1);
    // An empty line covers no row: its from counts as +inf, its to as -inf.
    auto from = [](const Line& l) { return l.from < l.to ? l.from : INT64_MAX; };
    auto to = [](const Line& l) { return l.from < l.to ? l.to : INT64_MIN; };
    for (size_t i = 0; i < n; ++i) {
      preMaxFrom_[i] = i ? std::max(preMaxFrom_[i - 1], from(lines_[i])) : from(lines_[i]);
      preMinTo_[i] = i ? std::min(preMinTo_[i - 1], to(lines_[i])) : to(lines_[i]);
    }
    sufMinFrom_[n] = INT64_MAX;
    sufMaxTo_[n] = INT64_MIN;
    for (size_t i = n; i-- > 0;) {
      sufMinFrom_[i] = std::min(sufMinFrom_[i + 1], from(lines_[i]));
      sufMaxTo_[i] = std::max(sufMaxTo_[i + 1], to(lines_[i]));
    }
    if (n) {
      ascending_ = lines_.front().pos <= lines_.back().pos;
      firstColumn_ = std::min(lines_.front().pos, lines_.back().pos);
      // Colours in column order, for copying runs.
      byColumn_.resize(n);
      for (size_t i = 0; i < n; ++i) byColumn_[ascending_ ? i : n - 1 - i] = lines_[i].colour;
    }
  }

  void Draw(TPixel24* row, int64_t y, Cursor& c) const {
    const size_t n = lines_.size();
    if (!n) return;
    size_t& k_ = c.k;
    size_t& j_ = c.j;
    // K: the longest prefix whose every line covers row y.
    auto surelyCovered = [&](size_t i) { return preMaxFrom_[i] <= y && preMinTo_[i] > y; };
    while (k_ < n && surelyCovered(k_)) ++k_;
    while (k_ > 0 && !surelyCovered(k_ - 1)) --k_;
    // J: from here on no line covers row y.
    auto surelyBare = [&](size_t i) { return sufMinFrom_[i] > y || sufMaxTo_[i] <= y; };
    while (j_ < n && !surelyBare(j_)) ++j_;
    while (j_ > 0 && surelyBare(j_ - 1)) --j_;
    if (k_ > 0) {
      const size_t first = ascending_ ? 0 : n - k_;
      std::memcpy(row + firstColumn_ + int64_t(first), byColumn_.data() + first, k_ * sizeof(TPixel24));
    }
    for (size_t i = k_; i < j_; ++i) {
      const Line& l = lines_[i];
      if (l.from <= y && y < l.to) row[l.pos] = l.colour;
    }
  }

 private:
  std::vector<Line> lines_;
  std::vector<int64_t> preMaxFrom_, preMinTo_, sufMinFrom_, sufMaxTo_;
  std::vector<TPixel24> byColumn_;
  bool ascending_ = true;
  int64_t firstColumn_ = 0;
};

}  // namespace

bool DrawRectGradientInView(TPoint point, const PixelView& view, TColor fromColor, TColor toColor, const TRect* clip) {
  const Area area(view, clip);
  // The point is in bitmap coordinates and must lie inside the area.
  if (!(point.X >= area.Left && point.X < area.Left + area.W && point.Y >= area.Top && point.Y < area.Top + area.H))
    return false;
  const int64_t X = point.X - area.Left, Y = point.Y - area.Top;  // within the area
  const int64_t W = area.W, H = area.H;

  const Hsl start = ColorToHsl(fromColor), end = ColorToHsl(toColor);
  if (area.Empty()) return true;

  const int64_t T = Y + 1, B = H - Y, L = X + 1, R = W - X;
  const RowRegion top(RegionLines({T, L, R, W, true, false}, area, start, end));
  const RowRegion bottom(RegionLines({B, L, R, W, true, true}, area, start, end));
  const ColumnRegion left(RegionLines({L, T, B, H, false, false}, area, start, end));
  const ColumnRegion right(RegionLines({R, T, B, H, false, true}, area, start, end));

  // Each row takes the four regions in order and no other row's pixels, so
  // the rows may be shared out in runs, each on its own thread.
  const int64_t rows = area.VisBottom - area.VisTop;
  auto draw = [&](int part, int parts) {
    ColumnRegion::Cursor inLeft, inRight;
    const int64_t first = area.VisTop + rows * part / parts, last = area.VisTop + rows * (part + 1) / parts;
    for (int64_t y = first; y < last; ++y) {
      TPixel24* row = view.Row(y);
      top.Draw(row, y);
      bottom.Draw(row, y);
      left.Draw(row, y, inLeft);
      right.Draw(row, y, inRight);
    }
  };
  if (rows * (area.VisRight - area.VisLeft) >= kSharedPixels)
    RunParts(draw);
  else
    draw(0, 1);
  return true;
}

}  // namespace shadix
