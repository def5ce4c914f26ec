/*
 * Checks two gradients that start at an anchor line and run outward to both sides of it, one
 * varying by row and one by column. The tests draw on small bitmaps and read the pixels back,
 * first against exact colour tables, then for uniform lines, clipping, and extreme or empty input.
 * The tables fix the truncation of each channel as well as the direction of the ramp.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "raster/Urgbhsx.h"
#include "support/BitmapTools.h"

using namespace testutil;

namespace {

std::vector<Px> Column0(const TBitmap& b) {
  std::vector<Px> out;
  for (int y = 0; y < b.Height(); ++y) out.push_back(At(b, 0, y));
  return out;
}
std::vector<Px> Row0(const TBitmap& b) {
  std::vector<Px> out;
  for (int x = 0; x < b.Width(); ++x) out.push_back(At(b, x, 0));
  return out;
}
std::vector<Px> Greys(std::initializer_list<int> v) {
  std::vector<Px> out;
  for (int g : v) out.push_back(Grey(g));
  return out;
}

struct HorCase {
  int y;
  std::vector<Px> rows;
};

TEST(DrawHorGradient, BandsOfOneByFour) {
  // Y counts from the far end: the bands meet at row 4 - Y, and colours run outward from there in
  // steps of 1/length, starting at step 1. With Y = 0 all four rows form one band, so row 3 gets
  // 255/4 = 63 and row 0 the full 255; the start colour itself does not appear.
  const HorCase cases[] = {
      {2, Greys({255, 127, 127, 255})},
      {0, Greys({255, 191, 127, 63})},
      {4, Greys({63, 127, 191, 255})},
  };
  for (const auto& c : cases) {
    TBitmap b;
    Make(b, 1, 4);
    DrawHorGradient(Point(0, c.y), &b, clBlack, clWhite, nullptr);
    EXPECT_EQ(Column0(b), c.rows) << "Y = " << c.y;
    EXPECT_EQ(b.PixelFormat(), pf24bit);
  }
}

struct VerCase {
  int w, x;
  TColor from, to;
  std::vector<Px> cols;
};

TEST(DrawVerGradient, RunsFromTheAnchorColumn) {
  // Here the anchor column holds the start colour and the end colour is not reached. The left side
  // divides by X + 1, the right by W - X: for W = 4, X = 1 that is 255/2 = 127 on the left, then
  // 85 and 170. Hue, saturation and lightness are blended, so a fifth of the way from black to
  // blue is hue 48, saturation 0.2, lightness 0.1, or (30, 28, 20).
  const VerCase cases[] = {
      {4, 1, clBlack, clWhite, Greys({127, 0, 85, 170})},
      {4, 0, clBlack, clWhite, Greys({0, 63, 127, 191})},
      {4, 3, clBlack, clWhite, Greys({191, 127, 63, 0})},
      // The hue climbs from 0 toward 240 through yellow, green and cyan.
      {5, 0, clRed, clBlue, {{255, 0, 0}, {255, 204, 0}, {101, 255, 0}, {0, 255, 102}, {0, 203, 255}}},
      {5, 0, clBlack, clBlue, {{0, 0, 0}, {30, 28, 20}, {46, 71, 30}, {30, 122, 67}, {20, 150, 183}}},
  };
  for (const auto& c : cases) {
    TBitmap b;
    Make(b, c.w, 1);
    DrawVerGradient(Point(c.x, 0), &b, c.from, c.to, nullptr);
    EXPECT_EQ(Row0(b), c.cols) << "W = " << c.w << ", X = " << c.x;
  }
}

TEST(SplitGradients, OtherCoordinateIsIgnoredAndLinesAreUniform) {
  TBitmap a, b;
  Make(a, 13, 9);
  Make(b, 13, 9);
  DrawHorGradient(Point(0, 3), &a, clNavy, clYellow, nullptr);
  DrawHorGradient(Point(12, 3), &b, clNavy, clYellow, nullptr);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x) {
      ASSERT_EQ(At(a, x, y), At(b, x, y));
      ASSERT_EQ(At(a, x, y), At(a, 0, y));
    }
  DrawVerGradient(Point(5, 0), &a, clNavy, clYellow, nullptr);
  DrawVerGradient(Point(5, 8), &b, clNavy, clYellow, nullptr);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x) {
      ASSERT_EQ(At(a, x, y), At(b, x, y));
      ASSERT_EQ(At(a, x, y), At(a, x, 0));
    }
}

TEST(SplitGradients, ClipRectangleIsAnAreaWithItsOwnOrigin) {
  // A clip inside the bitmap draws the same picture, shifted, and nothing else.
  TBitmap whole, clipped;
  Make(whole, 6, 5);
  Make(clipped, 10, 9);
  const TRect clip = Rect(3, 2, 9, 7);
  DrawVerGradient(Point(2, 0), &whole, clRed, clTeal, nullptr);
  // The anchor is relative to the clip's corner, so X = 2 here means bitmap column 5.
  DrawVerGradient(Point(2, 0), &clipped, clRed, clTeal, &clip);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 3 && x < 9 && y >= 2 && y < 7;
      EXPECT_EQ(At(clipped, x, y), inside ? At(whole, x - 3, y - 2) : kSentinel) << x << "," << y;
    }
}

struct OddInput {
  TPoint anchor;
  bool useClip;
  TRect clip;
};

TEST(SplitGradients, OddAnchorsAndRectanglesStayInsideBitmapAndClip) {
  const OddInput inputs[] = {
      {Point(INT_MAX, INT_MAX), false, {}},
      {Point(INT_MIN, INT_MIN), false, {}},
      {Point(-5, 20), false, {}},
      {Point(3, 3), true, Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX)},
      {Point(INT_MAX, INT_MIN), true, Rect(-100, -100, 4, 3)},
      {Point(1, 1), true, Rect(5, 5, 2, 2)},            // inverted
      {Point(1, 1), true, Rect(3, 3, 3, 9)},            // empty
      {Point(1, 1), true, Rect(1000, 1000, 2000, 2000)},  // outside
  };
  for (const auto& in : inputs) {
    for (int kind = 0; kind < 2; ++kind) {
      TBitmap b;
      Make(b, 7, 5);
      const TRect* clip = in.useClip ? &in.clip : nullptr;
      if (kind == 0)
        DrawHorGradient(in.anchor, &b, clBlack, clWhite, clip);
      else
        DrawVerGradient(in.anchor, &b, clBlack, clWhite, clip);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
          // An inverted or empty rectangle contains no pixel by this test, so the whole bitmap
          // must stay kSentinel for it.
          const bool inClip = !clip || (x >= clip->Left && x < clip->Right && y >= clip->Top && y < clip->Bottom);
          if (!inClip) {
            EXPECT_EQ(At(b, x, y), kSentinel) << "kind " << kind << " at " << x << "," << y;
          }
        }
    }
  }
}

TEST(SplitGradients, EmptyAreaStillSetsThePixelFormat) {
  TBitmap b;
  // A new bitmap starts as pfDevice, so an early return for a zero width must come after the
  // format is set.
  b.SetSize(0, 3);
  DrawHorGradient(Point(0, 0), &b, clBlack, clWhite, nullptr);
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  TBitmap c;
  c.SetSize(3, 0);
  DrawVerGradient(Point(0, 0), &c, clBlack, clWhite, nullptr);
  EXPECT_EQ(c.PixelFormat(), pf24bit);
}

}  // namespace
