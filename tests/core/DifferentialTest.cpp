// Every fast path against the straightforward exact path, over many random
// scenes: the bitmaps must match byte for byte, untouched pixels included.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "ReferenceRasterisers.h"
#include "raster/Urgbhsx.h"
#include "base/Workers.h"
#include "support/BitmapTools.h"

namespace {

using testutil::FillNoise;
using testutil::SamePixels;

struct Scene {
  int w, h;
  TPoint p;
  bool hasClip;
  TRect clip;
  TColor from, to;
  uint32_t noise;

  std::string Describe() const {
    std::string s = std::to_string(w) + "x" + std::to_string(h) + " at (" + std::to_string(p.X) + ", " +
                    std::to_string(p.Y) + ") colours " + std::to_string(from) + " -> " + std::to_string(to);
    if (hasClip)
      s += " clip " + std::to_string(clip.Left) + "," + std::to_string(clip.Top) + "," + std::to_string(clip.Right) +
           "," + std::to_string(clip.Bottom);
    return s;
  }
};

using Rasteriser = std::function<void(TPoint, TBitmap*, TColor, TColor, const TRect*)>;

// Random scenes within what the straightforward path accepts: the anchor
// in its range and the clip inside the bitmap.  anchorRange gives, for an
// area of w x h, the inclusive ranges of the anchor's X and Y.
void Compare(const Rasteriser& fast, const Rasteriser& slow, uint32_t seed, int count,
             std::function<void(std::mt19937&, int, int, int&, int&)> anchor) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return lo + int(rng() % uint32_t(hi - lo + 1)); };
  const TColor named[] = {clBlack, clWhite, clRed, clBlue, clNavy, clYellow, clFuchsia, clBtnFace, clMoneyGreen};
  for (int n = 0; n < count; ++n) {
    Scene s{};
    const int large = pick(0, 9) == 0;
    s.w = pick(1, large ? 420 : 48);
    s.h = pick(1, large ? 320 : 48);
    s.hasClip = pick(0, 3) == 0;
    int aw = s.w, ah = s.h, ox = 0, oy = 0;
    if (s.hasClip) {
      ox = pick(0, s.w - 1);
      oy = pick(0, s.h - 1);
      aw = pick(1, s.w - ox);
      ah = pick(1, s.h - oy);
      s.clip = Rect(ox, oy, ox + aw, oy + ah);
    }
    int ax, ay;
    anchor(rng, aw, ah, ax, ay);
    s.p = Point(ax, ay);
    s.from = pick(0, 2) ? TColor(rng() & 0xFFFFFF) : named[pick(0, 8)];
    s.to = pick(0, 2) ? TColor(rng() & 0xFFFFFF) : named[pick(0, 8)];
    s.noise = rng();

    TBitmap a, b;
    a.SetSize(s.w, s.h);
    b.SetSize(s.w, s.h);
    FillNoise(a, s.noise);
    FillNoise(b, s.noise);
    const TRect* clip = s.hasClip ? &s.clip : nullptr;
    fast(s.p, &a, s.from, s.to, clip);
    slow(s.p, &b, s.from, s.to, clip);
    ASSERT_TRUE(SamePixels(a, b)) << "scene " << n << ": " << s.Describe();
  }
}

std::function<void(std::mt19937&, int, int, int&, int&)> Within(int dx, int dy) {
  // X in [0, w - 1 + dx], Y in [0, h - 1 + dy]
  return [=](std::mt19937& rng, int w, int h, int& x, int& y) {
    x = int(rng() % uint32_t(w + dx));
    y = int(rng() % uint32_t(h + dy));
  };
}

TEST(FastPaths, HorMatchesTheStraightforwardPath) {
  Compare(DrawHorGradient, reference::DrawHorGradient, 11, 3000, Within(0, 1));
}

TEST(FastPaths, VerMatchesTheStraightforwardPath) {
  Compare(DrawVerGradient, reference::DrawVerGradient, 12, 3000, Within(0, 0));
}

TEST(FastPaths, RectMatchesTheStraightforwardPath) {
  // The point is in bitmap coordinates: shift it by the clip's origin.
  auto fast = [](TPoint p, TBitmap* b, TColor f, TColor t, const TRect* c) {
    if (c) p = Point(p.X + c->Left, p.Y + c->Top);
    DrawRectGradient(p, b, f, t, c);
  };
  auto slow = [](TPoint p, TBitmap* b, TColor f, TColor t, const TRect* c) {
    if (c) p = Point(p.X + c->Left, p.Y + c->Top);
    reference::DrawRectGradient(p, b, f, t, c);
  };
  Compare(fast, slow, 13, 4000, Within(0, 0));
}

// An area of a million pixels or more has its rows shared among the
// drawing threads: at any thread count each row still takes the four
// regions in order, and nothing outside the clip is written.
TEST(FastPaths, RectOverALargeAreaMatchesAtEveryThreadCount) {
  struct Case {
    int w, h;
    TPoint p;
    bool hasClip;
    TRect clip;
  };
  const Case cases[] = {
      {1100, 1000, Point(550, 500), false, {}},
      {1100, 1000, Point(0, 999), false, {}},
      {1301, 997, Point(1300, 3), false, {}},
      {1200, 1100, Point(700, 400), true, Rect(37, 20, 1190, 1090)},
  };
  const int threads = shadix::DrawThreads();
  for (const Case& c : cases) {
    TBitmap want;
    want.SetSize(c.w, c.h);
    FillNoise(want, 7);
    const TRect* clip = c.hasClip ? &c.clip : nullptr;
    reference::DrawRectGradient(c.p, &want, clNavy, clYellow, clip);
    for (const int count : {1, 2, 3}) {
      TBitmap got;
      got.SetSize(c.w, c.h);
      FillNoise(got, 7);
      shadix::SetDrawThreads(count);
      DrawRectGradient(c.p, &got, clNavy, clYellow, clip);
      shadix::SetDrawThreads(threads);
      EXPECT_TRUE(SamePixels(got, want)) << c.w << "x" << c.h << " at (" << c.p.X << ", " << c.p.Y << "), "
                                         << count << " threads";
    }
  }
}

// The split gradients share a large area's rows among the drawing threads
// too, the two bands of "Hor" counted as one run: at any thread count the
// bytes are the straightforward path's, untouched pixels included.
TEST(FastPaths, SplitGradientsOverALargeAreaMatchAtEveryThreadCount) {
  struct Case {
    bool hor;
    int w, h;
    TPoint p;
    bool hasClip;
    TRect clip;
  };
  const Case cases[] = {
      {true, 1100, 1000, Point(3, 500), false, {}},    {true, 1100, 1000, Point(3, 1), false, {}},
      {true, 1100, 1000, Point(3, 1000), false, {}},   {true, 1301, 997, Point(3, 997), false, {}},
      {true, 1200, 1100, Point(3, 400), true, Rect(37, 20, 1190, 1090)},
      {false, 1100, 1000, Point(550, 5), false, {}},   {false, 1301, 997, Point(1300, 5), false, {}},
      {false, 1200, 1100, Point(700, 5), true, Rect(37, 20, 1190, 1090)},
  };
  const int threads = shadix::DrawThreads();
  for (const Case& c : cases) {
    const Rasteriser fast = c.hor ? Rasteriser(DrawHorGradient) : Rasteriser(DrawVerGradient);
    const Rasteriser slow = c.hor ? Rasteriser(reference::DrawHorGradient) : Rasteriser(reference::DrawVerGradient);
    TBitmap want;
    want.SetSize(c.w, c.h);
    FillNoise(want, 9);
    const TRect* clip = c.hasClip ? &c.clip : nullptr;
    slow(c.p, &want, clNavy, clYellow, clip);
    for (const int count : {1, 2, 3}) {
      TBitmap got;
      got.SetSize(c.w, c.h);
      FillNoise(got, 9);
      shadix::SetDrawThreads(count);
      fast(c.p, &got, clNavy, clYellow, clip);
      shadix::SetDrawThreads(threads);
      EXPECT_TRUE(SamePixels(got, want)) << (c.hor ? "Hor " : "Ver ") << c.w << "x" << c.h << " at (" << c.p.X
                                         << ", " << c.p.Y << "), " << count << " threads";
    }
  }
}

}  // namespace
