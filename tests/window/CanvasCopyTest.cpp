// The one-to-one canvas copy, pixel by pixel: every bitmap pixel arrives
// as it is, pixels of exactly the key colour arrive in the brush colour,
// and parts of the source outside the bitmap show the brush.  Widths from 1
// up cover the copy's four-pixel groups and the pixels after them.
#include <gtest/gtest.h>

#include <random>

#include "vcl/Canvas.h"

namespace {

TColor Expected(const TBitmap& b, int sx, int sy, TColor key, TColor brush) {
  if (sx < 0 || sy < 0 || sx >= b.Width() || sy >= b.Height()) return brush;
  const uint8_t* p = b.Bits() + size_t(sy) * b.BytesPerLine() + size_t(sx) * 3;
  const TColor c = TColor(p[2] | p[1] << 8 | p[0] << 16);
  return c == key ? brush : c;
}

TEST(CanvasBrushCopy, OneToOneCopiesEveryPixelAndKeysWhite) {
  std::mt19937 rng(7);
  for (int w = 1; w <= 37; ++w)
    for (const int h : {1, 2, 5}) {
      TBitmap::SetGuardBytes(w % 2 ? 0 : 4);
      TBitmap b;
      b.SetSize(w, h);
      for (int y = 0; y < h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(b.ScanLine(y));
        for (int x = 0; x < w; ++x) {
          const bool white = rng() % 3 == 0, nearWhite = rng() % 5 == 0;
          for (int k = 0; k < 3; ++k) row[3 * x + k] = white ? 255 : uint8_t(rng());
          if (!white && nearWhite) row[3 * x] = row[3 * x + 1] = 255, row[3 * x + 2] = 254;
        }
      }
      TCanvas canvas;
      canvas.Brush.Color = TColor(0x336699);
      canvas.SetSize(w + 6, h + 2);
      // Straight, and shifted so that the source runs past the bitmap on
      // every side.
      for (const int shift : {0, -2, 3}) {
        const TRect dest = Rect(1, 1, 1 + w + 4, 1 + h);
        const TRect source = Rect(shift, shift % 2, shift + w + 4, shift % 2 + h);
        canvas.BrushCopy(dest, &b, source, clWhite);
        for (int y = dest.Top; y < dest.Bottom; ++y)
          for (int x = dest.Left; x < std::min<int>(dest.Right, w + 6); ++x)
            ASSERT_EQ(canvas.Pixels(x, y),
                      Expected(b, source.Left + x - dest.Left, source.Top + y - dest.Top, clWhite, TColor(0x336699)))
                << w << "x" << h << " shift " << shift << " at " << x << "," << y;
      }
      TBitmap::SetGuardBytes(0);
    }
}

}  // namespace
