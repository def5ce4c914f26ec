// Literal split and pyramid gradients: every pixel converted on its own.
#include <algorithm>

#include "ReferenceRasterisers.h"
#include "colour/Ramp.h"

using namespace shadix;

namespace reference {
namespace {

// The area to draw, in bitmap coordinates. The 64-bit fields let sums such as left + w go past the
// 32-bit range.
struct Origin {
  int64_t left, top, w, h;
};

Origin AreaOf(const TBitmap& b, const TRect* clip) {
  if (clip) return {clip->Left, clip->Top, clip->Width(), clip->Height()};
  return {0, 0, b.Width(), b.Height()};
}

// Indexes the row as TPixel24 without a bounds check, so callers set pf24bit first and keep x and
// y inside the bitmap.
void Put(TBitmap* b, int64_t x, int64_t y, const Hsl& c) {
  HSLToPixel(c.H, c.S, c.L, &static_cast<TPixel24*>(b->ScanLine(int(y)))[x]);
}

}  // namespace

void DrawHorGradient(TPoint anchor, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip) {
  const Origin a = AreaOf(*bitmap, clip);
  const Hsl F = ColorToHsl(fromColor), T = ColorToHsl(toColor);
  bitmap->SetPixelFormat(pf24bit);
  const int64_t nu = a.h - anchor.Y, nl = anchor.Y;
  // A side without rows skips RampStep, whose extent would be zero; its loop then draws nothing.
  const Hsl Su = nu != 0 ? RampStep(T, F, Ext(nu)) : Hsl{};
  const Hsl Sl = nl != 0 ? RampStep(T, F, Ext(nl)) : Hsl{};
  for (int64_t i = 0; i < a.w; ++i) {
    for (int64_t j = 0; j < nu; ++j) Put(bitmap, a.left + i, a.top + j, RampAt(T, Su, Ext(j)));
    for (int64_t j = 0; j < nl; ++j) Put(bitmap, a.left + a.w - 1 - i, a.top + a.h - 1 - j, RampAt(T, Sl, Ext(j)));
  }
}

void DrawVerGradient(TPoint anchor, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip) {
  const Origin a = AreaOf(*bitmap, clip);
  const Hsl F = ColorToHsl(fromColor), T = ColorToHsl(toColor);
  bitmap->SetPixelFormat(pf24bit);
  // Column X belongs to both sides, so the counts add up to w + 1. With width 10 and X 3, the left
  // side takes 4 columns and the right 7, and both start from fromColor at column 3.
  const int64_t X = anchor.X, na = X + 1, nb = a.w - X;
  const Hsl Sa = na != 0 ? RampStep(F, T, Ext(na)) : Hsl{};
  const Hsl Sb = nb != 0 ? RampStep(F, T, Ext(nb)) : Hsl{};
  for (int64_t r = 0; r < a.h; ++r) {
    for (int64_t j = 0; j < na; ++j) Put(bitmap, a.left + X - j, a.top + r, RampAt(F, Sa, Ext(j)));
    for (int64_t j = 0; j < nb; ++j) Put(bitmap, a.left + X + j, a.top + r, RampAt(F, Sb, Ext(j)));
  }
}

void DrawRectGradient(TPoint point, TBitmap* bitmap, TColor fromColor, TColor toColor, const TRect* clip) {
  const Origin a = AreaOf(*bitmap, clip);
  // Here the point is in bitmap coordinates, not relative to the area as in the split gradients. A
  // point outside returns before the pixel format is changed.
  if (!(point.X >= a.left && point.X < a.left + a.w && point.Y >= a.top && point.Y < a.top + a.h)) return;
  const int64_t X = point.X - a.left, Y = point.Y - a.top, W = a.w, H = a.h;
  const Hsl start = ColorToHsl(fromColor), end = ColorToHsl(toColor);
  bitmap->SetPixelFormat(pf24bit);
  // Opposite depths overlap by one line, so both reach the point's own row or column. Where
  // regions overlap the later one wins, so their order must stay.
  const int64_t T = Y + 1, B = H - Y, L = X + 1, R = W - X;

  // region: depth, the extents of its two slopes, span, and where line i's
  // run starts and which way it goes.
  for (int region = 0; region < 4; ++region) {
    const int64_t n = region == 0 ? T : region == 1 ? B : region == 2 ? L : R;
    const int64_t extA = region < 2 ? L : T, extB = region < 2 ? R : B;
    const int64_t span = region < 2 ? W : H;
    const Hsl step = RampStep(start, end, Ext(n));
    const double slopeA = StoreDouble(Ext(n) / Ext(extA)), slopeB = StoreDouble(Ext(n) / Ext(extB));
    for (int64_t i = 0; i < n; ++i) {
      const Hsl colour = RampAt(start, step, Ext(i));
      const Ext ea = Ext(i) / slopeA, eb = Ext(i) / slopeB;
      const int64_t length = std::min<int64_t>(span, int64_t((Ext(span) - (ea + eb)) + 1.0L));
      for (int64_t k = 0; k < length; ++k) {
        switch (region) {
          case 0: Put(bitmap, a.left + int64_t(ea) + k, a.top + i, colour); break;
          // This region and the right one count back from the far corner using eb, so their
          // fractions are cut from that end.
          case 1: Put(bitmap, a.left + W - 1 - int64_t(eb) - k, a.top + H - 1 - i, colour); break;
          case 2: Put(bitmap, a.left + i, a.top + int64_t(ea) + k, colour); break;
          case 3: Put(bitmap, a.left + W - 1 - i, a.top + H - 1 - int64_t(eb) - k, colour); break;
        }
      }
    }
  }
}

}  // namespace reference
