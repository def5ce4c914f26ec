// The split gradients "Hor" and "Ver".
//
// Every row of "Hor" and every column of "Ver" has one colour, so each line's
// colour is converted once and then copied; the bytes are those of the
// per-pixel definition.  Only the area's intersection with the bitmap is
// visited, so anchors and areas anywhere in the 32-bit range cost no more
// than the bitmap.
#include <cstring>
#include <vector>

#include "Urgbhsx.h"
#include "UrgbhsxRamp.h"

using namespace urgbhsx;

void DrawHorGradient(TPoint anchor, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip) {
  const Area area(*bitmap, clip);
  const Hsl F = ColorToHsl(fromColor), T = ColorToHsl(toColor);
  bitmap->SetPixelFormat(pf24bit);
  if (area.Empty()) return;

  // The upper band runs down from the top row, the lower band up from the
  // bottom row; both from T toward F.
  const int64_t nu = area.H - anchor.Y;
  const int64_t nl = anchor.Y;
  const Hsl Su = nu != 0 ? RampStep(T, F, Ext(nu)) : Hsl{};
  const Hsl Sl = nl != 0 ? RampStep(T, F, Ext(nl)) : Hsl{};

  for (int64_t y = area.VisTop; y < area.VisBottom; ++y) {
    const int64_t a = y - area.Top;   // row within the area
    const int64_t jl = area.H - 1 - a;  // step of the lower band
    TPixel24 colour;
    if (a < nu)
      colour = ToPixel(RampAt(T, Su, Ext(a)));
    else if (jl < nl)
      colour = ToPixel(RampAt(T, Sl, Ext(jl)));
    else
      continue;
    FillPixels(Row(bitmap, y) + area.VisLeft, area.VisRight - area.VisLeft, colour);
  }
}

void DrawVerGradient(TPoint anchor, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip) {
  const Area area(*bitmap, clip);
  const Hsl F = ColorToHsl(fromColor), T = ColorToHsl(toColor);
  bitmap->SetPixelFormat(pf24bit);
  if (area.Empty()) return;

  // The left run goes left from the anchor column, the right run right; both
  // from F toward T.  The anchor column is F in both.
  const int64_t X = anchor.X;
  const int64_t na = X + 1;
  const int64_t nb = area.W - X;
  const Hsl Sa = na != 0 ? RampStep(F, T, Ext(na)) : Hsl{};
  const Hsl Sb = nb != 0 ? RampStep(F, T, Ext(nb)) : Hsl{};

  std::vector<TPixel24> line(size_t(area.VisRight - area.VisLeft));
  for (int64_t x = area.VisLeft; x < area.VisRight; ++x) {
    const int64_t a = x - area.Left;  // column within the area
    line[size_t(x - area.VisLeft)] = a < X ? ToPixel(RampAt(F, Sa, Ext(X - a))) : ToPixel(RampAt(F, Sb, Ext(a - X)));
  }
  const size_t bytes = line.size() * sizeof(TPixel24);
  for (int64_t y = area.VisTop; y < area.VisBottom; ++y)
    std::memcpy(Row(bitmap, y) + area.VisLeft, line.data(), bytes);
}
