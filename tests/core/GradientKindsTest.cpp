// The five kinds as one table: names, positions and the renderer's words.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "raster/Gradient.h"
#include "render/RenderScript.h"
#include "support/BitmapTools.h"
#include "vcl/FloatTraps.h"

using namespace shadix;

// The table is checked in both directions, kind to name and back, and kind to index and back, so a
// mismatch on either side fails. The same name is then parsed as a script step such as "Rect@3,4",
// which ties the renderer's spelling to KindName.
TEST(GradientKinds, EachKindIsItsNameItsPositionAndTheRenderersWord) {
  const struct {
    GradientKind kind;
    const char* name;
    int index;
    bool fan;
  } kinds[] = {
      {GradientKind::Rect, "Rect", 0, false},        {GradientKind::Radiation, "Radiation", 1, true},
      {GradientKind::Hor, "Hor", 2, false},          {GradientKind::Ver, "Ver", 3, false},
      {GradientKind::Radiation1, "Radiation1", 4, true},
  };
  // A count that differs from the table's five rows stops the test here, so a new kind needs a row
  // of its own.
  ASSERT_EQ(std::size(kinds), size_t(kGradientKindCount));
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    EXPECT_STREQ(KindName(k.kind), k.name);
    EXPECT_EQ(KindNamed(k.name), k.kind);
    EXPECT_EQ(KindIndex(k.kind), k.index);
    EXPECT_EQ(KindAt(k.index), k.kind);
    EXPECT_EQ(kGradientKinds[k.index], k.kind);
    EXPECT_EQ(IsFan(k.kind), k.fan);
    const RenderStep step = ParseStep(std::string(k.name) + "@3,4");
    EXPECT_EQ(step.op, RenderStep::Op::Draw);
    EXPECT_EQ(step.kind, k.kind);
  }
}

TEST(GradientKinds, OnlyExactNamesAndPositionsAreKinds) {
  for (const char* text : {"", "rect", "RECT", "Rect ", " Rect", "Radiation2", "Radiation1x", "Ho", "ray"})
    EXPECT_EQ(KindNamed(text), std::nullopt) << text;
  // The explicit length keeps the trailing NUL in the view. Built from a plain C string, the view
  // would end before it and equal "Rect", which is a kind.
  EXPECT_EQ(KindNamed(std::string_view("Rect\0", 5)), std::nullopt);
  // Positions run from 0 to 4, so -1 and 5 are the nearest misses on either side.
  for (int index : {-1, 5, INT_MIN, INT_MAX}) EXPECT_EQ(KindAt(index), std::nullopt) << index;
}

// The anchor is height minus y, held to the int32_t range: 600 - 599 gives 1 and 600 - (-5) gives
// 605. With height 1 and y INT32_MIN the difference is 2^31 + 1, which saturates to INT32_MAX,
// while 0 - INT32_MAX still fits and comes back exact.
TEST(GradientKinds, HorCountsItsRowUpFromTheBottomAndSaturates) {
  const struct {
    int64_t height;
    int32_t y, anchor;
  } cases[] = {
      {600, 0, 600},  {600, 599, 1}, {600, 600, 0}, {600, -5, 605},
      {1, INT32_MIN, INT32_MAX},     {16384, INT32_MIN + 1, INT32_MAX},
      {0, INT32_MAX, -INT32_MAX},    {0, INT32_MIN, INT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(HorAnchorY(c.height, c.y), c.anchor) << c.height << ", " << c.y;
}

// What a drawing reports it may have written holds every pixel it changed,
// for every kind, radius (none, tiny, large, negative, beyond the bitmap,
// not finite), centre (inside, on the edges and corners, outside) and clip;
// a fan well inside the bitmap reports its square alone.  The bitmap hears
// the same area, and a reader that saw the bitmap before the drawing is
// told exactly that.
TEST(GradientArea, HoldsEveryPixelTheDrawingChanged) {
  const float radii[] = {0, 1, 7.5f, 50.1f, 300, -20, 3000, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
  // In a 97 by 61 bitmap the last column is 96 and the last row 60, so X 97, X -1 and Y 61 each
  // lie one pixel outside.
  const TPoint centres[] = {Point(48, 30), Point(0, 0), Point(96, 60), Point(0, 60), Point(96, 17),
                            Point(3, 58),  Point(97, 30), Point(-1, 5), Point(20, 61)};
  const TRect clips[] = {Rect(0, 0, 97, 61), Rect(10, 5, 70, 50), Rect(-20, -9, 130, 70)};
  int tightFans = 0;
  for (const GradientKind kind : kGradientKinds)
    for (const float radius : radii) {
      // Only the fans go through all the radii; the other kinds run once, with radius 0.
      if (!IsFan(kind) && radius != 0) continue;
      for (const TPoint at : centres)
        for (int c = -1; c < int(std::size(clips)); ++c) {
          // Index -1 stands for drawing without a clip.
          const TRect* clip = c < 0 ? nullptr : &clips[c];
          TBitmap before, after;
          before.SetSize(97, 61);
          after.SetSize(97, 61);
          // One seed gives both bitmaps the same noise, so a pixel that differs later was changed
          // by the drawing.
          testutil::FillNoise(before, 5);
          testutil::FillNoise(after, 5);
          const GradientParams params{clNavy, clYellow, radius, 12.5f};
          // Taken after the noise is filled in, so that ChangedSince reports the drawing alone.
          const uint64_t version = after.Version();
          TRect area;
          {
            // The inner scope ends the traps before the checks run, which is why area is declared
            // outside it.
            TDrawingTraps traps;
            area = DrawGradient(kind, params, &after, at, clip);
          }
          SCOPED_TRACE(std::string(KindName(kind)) + " r " + std::to_string(radius) + " at " + std::to_string(at.X) +
                       "," + std::to_string(at.Y) + " clip " + std::to_string(c));
          EXPECT_EQ(area, GradientArea(kind, params, 97, 61, at, clip));
          EXPECT_EQ(after.ChangedSince(version), area);
          for (int y = 0; y < 61; ++y) {
            const auto* a = static_cast<const uint8_t*>(before.ScanLine(y));
            const auto* b = static_cast<const uint8_t*>(after.ScanLine(y));
            for (int x = 0; x < 97; ++x)
              if (std::memcmp(a + 3 * x, b + 3 * x, 3) != 0)
                ASSERT_TRUE(x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom)
                    << "changed (" << x << ", " << y << ") outside " << area.Left << "," << area.Top << ","
                    << area.Right << "," << area.Bottom;
          }
          // islessequal is false for NaN and raises no floating-point exception, so of the radii
          // only 0, 1 and 7.5 get here. For 7.5 the bound is 2 * (7 + 2) + 1 = 19 pixels a side.
          if (IsFan(kind) && std::islessequal(std::fabs(radius), 7.5f) && at.X == 48 && at.Y == 30) {
            EXPECT_LE(area.Width(), 2 * (int(std::fabs(radius)) + 2) + 1);
            EXPECT_LE(area.Height(), 2 * (int(std::fabs(radius)) + 2) + 1);
            ++tightFans;
          }
        }
    }
  // Fails if the condition above never held, when the size checks would have passed without
  // running.
  EXPECT_GT(tightFans, 0);
}

// The fans' square, over many radii and centres where the bitmap cuts the
// fan and where it does not: every changed pixel lies inside it.
TEST(GradientArea, EveryFanStaysInItsSquare) {
  std::mt19937 rng(21);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  for (int n = 0; n < 160; ++n) {
    const GradientKind kind = n % 2 ? GradientKind::Radiation : GradientKind::Radiation1;
    // Every seventh radius is a whole number. As 7 is odd, these fall on even and odd n alike and
    // so reach both kinds.
    const float radius = n % 7 == 0 ? float(int(uniform(0, 120))) : uniform(0, 120);
    // The centre is always inside the bitmap, but with radii up to 120 the edges cut many of the
    // fans.
    const TPoint at = Point(int(rng() % 260), int(rng() % 200));
    const GradientParams params{TColor(rng() & 0xFFFFFF), TColor(rng() & 0xFFFFFF), radius, uniform(-400, 400)};
    TBitmap before, after;
    before.SetSize(260, 200);
    after.SetSize(260, 200);
    testutil::FillNoise(before, n);
    testutil::FillNoise(after, n);
    TRect area;
    {
      TDrawingTraps traps;
      // With no clip, only the bitmap's own edges can cut the square.
      area = DrawGradient(kind, params, &after, at, nullptr);
    }
    for (int y = 0; y < 200; ++y) {
      const auto* a = static_cast<const uint8_t*>(before.ScanLine(y));
      const auto* b = static_cast<const uint8_t*>(after.ScanLine(y));
      for (int x = 0; x < 260; ++x)
        if (std::memcmp(a + 3 * x, b + 3 * x, 3) != 0)
          ASSERT_TRUE(x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom)
              << KindName(kind) << " r " << radius << " at " << at.X << "," << at.Y << ": (" << x << ", " << y
              << ") changed outside the square";
    }
  }
}
