/*
 * Draws into small bitmaps with DrawRectGradient and checks the pixels it leaves. Regions L, R, T
 * and B meet at the given point, and their ramp runs from the start colour at the outer edges
 * towards that point. A test sizes a bitmap with Make, draws, then reads it back with At. Painted
 * pixels are mostly compared with RampColour, and untouched ones must still hold kSentinel.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "raster/Urgbhsx.h"
#include "support/BitmapTools.h"

using namespace testutil;

namespace {

// A table of cells "R 3/5": the region that paints last, then line i of
// depth n.  Only i/n decides the colour.
void ExpectTable(const TBitmap& b, const std::vector<std::string>& rows, TColor from, TColor to) {
  for (size_t y = 0; y < rows.size(); ++y) {
    std::istringstream in(rows[y]);
    std::string region, frac;
    int x = 0;
    // The region letter goes only into the failure message. A row may list fewer cells than the
    // bitmap has columns; the rest are not compared.
    while (in >> region >> frac) {
      const int i = std::stoi(frac.substr(0, frac.find('/')));
      const int n = std::stoi(frac.substr(frac.find('/') + 1));
      EXPECT_EQ(At(b, x, int(y)), RampColour(from, to, n, i)) << "cell " << x << "," << y << " " << region << " " << frac;
      ++x;
    }
  }
}

struct PyramidCase {
  int w, h;
  TPoint p;
  std::vector<std::string> rows;
};

TEST(DrawRectGradient, RegionTables) {
  // Depths follow from the point. In 9x7 at (4, 3), L has 4 + 1 = 5 lines, R 9 - 4 = 5, T 3 + 1 =
  // 4 and B 7 - 3 = 4. Lines count from the outer edge, so column 7 is R 1/5.
  const PyramidCase cases[] = {
      {1, 1, Point(0, 0), {"L 0/1"}},
      {3, 3, Point(1, 1), {"L 0/2 R 1/2 R 0/2", "L 0/2 R 1/2 R 0/2", "L 0/2 L 1/2 R 0/2"}},
      {5, 1, Point(2, 0), {"L 0/3 L 1/3 B 0/1 R 1/3 R 0/3"}},
      {9, 7, Point(4, 3),
       {
           "L 0/5 L 1/5 T 0/4 T 0/4 T 0/4 T 0/4 T 0/4 T 0/4 R 0/5",
           "L 0/5 L 1/5 L 2/5 T 1/4 T 1/4 T 1/4 T 1/4 R 1/5 R 0/5",
           "L 0/5 L 1/5 L 2/5 L 3/5 T 2/4 R 3/5 R 2/5 R 1/5 R 0/5",
           "L 0/5 L 1/5 L 2/5 L 3/5 R 4/5 R 3/5 R 2/5 R 1/5 R 0/5",
           "L 0/5 L 1/5 L 2/5 L 3/5 B 2/4 R 3/5 R 2/5 R 1/5 R 0/5",
           "L 0/5 L 1/5 B 1/4 B 1/4 B 1/4 B 1/4 R 2/5 R 1/5 R 0/5",
           "L 0/5 B 0/4 B 0/4 B 0/4 B 0/4 B 0/4 B 0/4 R 1/5 R 0/5",
       }},
      // Pointer in column 0: the right region reaches column 0 near the pointer.
      // (Only column 0 is listed.)
      {3, 7, Point(0, 3), {"L 0/1", "L 0/1", "L 0/1", "R 2/3", "R 2/3", "L 0/1", "L 0/1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    TBitmap b;
    Make(b, c.w, c.h);
    DrawRectGradient(c.p, &b, clBlack, clWhite, nullptr);
    ExpectTable(b, c.rows, clBlack, clWhite);
  }
}

TEST(DrawRectGradient, LastColumnIsTheStartColour) {
  TBitmap b;
  Make(b, 20, 11);
  DrawRectGradient(Point(19, 4), &b, clMaroon, clAqua, nullptr);
  for (int y = 0; y < 11; ++y) EXPECT_EQ(At(b, 19, y), RampColour(clMaroon, clAqua, 1, 0));
}

TEST(DrawRectGradient, HueRunsStraightNotAcrossZero) {
  // Hue 350 to hue 10 passes through 180: the middle line is cyan-ish.
  const TColor from = 0x2A00FF;  // (255, 0, 42): hue about 350
  const TColor to = 0x0030FF;    // (255, 48, 0): hue about 11
  TBitmap b;
  Make(b, 41, 1);
  DrawRectGradient(Point(20, 0), &b, from, to, nullptr);
  const Px mid = At(b, 10, 0);
  EXPECT_GT(mid.g, mid.r);
  EXPECT_GT(mid.b, mid.r);
}

TEST(DrawRectGradient, EqualColoursPaintOneColour) {
  TBitmap b;
  Make(b, 17, 9);
  DrawRectGradient(Point(5, 6), &b, clOlive, clOlive, nullptr);
  const Px olive = RampColour(clOlive, clOlive, 1, 0);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 17; ++x) {
      // An unpainted pixel passes too: this checks the colour, not the coverage.
      const Px p = At(b, x, y);
      EXPECT_TRUE(p == olive || p == kSentinel) << x << "," << y;
    }
}

TEST(DrawRectGradient, PointOutsideTheAreaChangesNothing) {
  const TPoint outside[] = {Point(17, 3), Point(3, 9), Point(-1, 0), Point(0, -1), Point(INT_MAX, INT_MIN)};
  for (TPoint p : outside) {
    TBitmap b;
    Make(b, 17, 9);
    DrawRectGradient(p, &b, clBlack, clWhite, nullptr);
    // A rejected point must leave even the pixel format as it was.
    EXPECT_EQ(b.PixelFormat(), pfDevice);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 17; ++x) ASSERT_EQ(At(b, x, y), kSentinel);
  }
}

TEST(DrawRectGradient, ClipWithOriginPutsThePeakUnderThePointer) {
  // The point is in bitmap coordinates; the picture is the unclipped one of
  // the area's size, shifted to the area's origin.
  TBitmap whole, clipped;
  Make(whole, 9, 7);
  Make(clipped, 15, 12);
  // The clip is 9 by 7, the size of whole, and (8, 6) less its origin (4, 3) is (4, 3), the point
  // used there.
  const TRect clip = Rect(4, 3, 13, 10);
  DrawRectGradient(Point(4, 3), &whole, clBlack, clWhite, nullptr);
  DrawRectGradient(Point(8, 6), &clipped, clBlack, clWhite, &clip);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 15; ++x) {
      const bool inside = x >= 4 && x < 13 && y >= 3 && y < 10;
      const Px expected = inside ? At(whole, x - 4, y - 3) : kSentinel;
      EXPECT_EQ(At(clipped, x, y), expected) << x << "," << y;
    }
}

TEST(DrawRectGradient, HugeAndOverhangingClipsWriteOnlyTheBitmap) {
  const TRect clips[] = {Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), Rect(-3, -3, 5, 4), Rect(2, 1, 100, 100)};
  for (const TRect& clip : clips) {
    TBitmap b;
    Make(b, 7, 5);
    DrawRectGradient(Point(3, 2), &b, clBlack, clWhite, &clip);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        // Right and Bottom are exclusive: Rect(-3, -3, 5, 4) leaves columns 5 and 6 and row 4
        // untouched.
        const bool inClip = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
        if (!inClip) {
          EXPECT_EQ(At(b, x, y), kSentinel);
        }
      }
  }
}

}  // namespace
