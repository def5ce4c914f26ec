// The rasterisers that draw into a pixel view write exactly what their
// bitmap functions write, into a view whose rows lie anywhere in memory,
// and nothing outside it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "raster/BitmapView.h"
#include "raster/ViewRasterisers.h"
#include "support/BitmapTools.h"

using namespace testutil;

namespace {

// A row's pixels take 37 * 3 = 111 bytes and the pitch is 124, which leaves 13 bytes between rows
// to watch for stray writes.
constexpr int kW = 37, kH = 23;
// Rows further apart than their pixels, with bytes before the first.
constexpr ptrdiff_t kPitch = kW * 3 + 13;
// An odd lead, with a pitch that is a multiple of 4, starts every row off a four-byte boundary
// whenever the buffer itself begins on one.
constexpr size_t kLead = 29;
constexpr uint8_t kFence = 0x5C;

// Both functions of a case must be given the same points, colours and clip, since their results
// are compared byte for byte.
struct Case {
  const char* name;
  std::function<void(TBitmap*)> onBitmap;
  std::function<void(const shadix::PixelView&)> onView;
};

// Reaches past the left and bottom edges, so within the 37 by 23 bitmap it leaves columns 0 to 29
// and rows 3 to 22.
const TRect kClip = Rect(-4, 3, 30, 40);

// The lambdas copy the colours, which are locals here, and can point at kClip because it outlives
// them.
std::vector<Case> Cases() {
  const TColor from = clMaroon, to = clAqua;
  return {
      {"Hor", [=](TBitmap* b) { DrawHorGradient(Point(5, 9), b, from, to, nullptr); },
       [=](const shadix::PixelView& v) { shadix::DrawHorGradientInView(Point(5, 9), v, from, to, nullptr); }},
      {"Ver clipped", [=](TBitmap* b) { DrawVerGradient(Point(11, 2), b, from, to, &kClip); },
       [=](const shadix::PixelView& v) { shadix::DrawVerGradientInView(Point(11, 2), v, from, to, &kClip); }},
      {"Rect", [=](TBitmap* b) { DrawRectGradient(Point(30, 4), b, from, to, nullptr); },
       [=](const shadix::PixelView& v) { shadix::DrawRectGradientInView(Point(30, 4), v, from, to, nullptr); }},
      {"Rect clipped", [=](TBitmap* b) { DrawRectGradient(Point(2, 20), b, from, to, &kClip); },
       [=](const shadix::PixelView& v) { shadix::DrawRectGradientInView(Point(2, 20), v, from, to, &kClip); }},
      {"ray", [=](TBitmap* b) { DrawGradientRay(b, Point(18, 11), 60, 3, 200.5f, from, to, nullptr); },
       [=](const shadix::PixelView& v) {
         shadix::DrawGradientRayInView(v, Point(18, 11), 60, 3, 200.5f, from, to, nullptr);
       }},
  };
}

}  // namespace

TEST(PixelViewRasterisers, DrawTheBitmapsBytesAndStayInsideTheView) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    TBitmap noise, expected;
    Make(noise, kW, kH);
    // The same seed as for expected: pixels the rasteriser leaves alone must match too.
    FillNoise(noise, 7);
    Make(expected, kW, kH);
    FillNoise(expected, 7);
    c.onBitmap(&expected);

    std::vector<uint8_t> memory(kLead + size_t(kPitch) * kH + kLead, kFence);
    const shadix::PixelView view{memory.data() + kLead, kPitch, kW, kH};
    // Copies the pixels only, so the bytes between rows keep the fence value.
    for (int y = 0; y < kH; ++y) std::memcpy(view.Row(y), noise.ScanLine(y), kW * 3);
    c.onView(view);

    for (int y = 0; y < kH; ++y) {
      ASSERT_EQ(std::memcmp(view.Row(y), expected.ScanLine(y), kW * 3), 0) << "row " << y;
    }
    for (size_t i = 0; i < memory.size(); ++i) {
      const size_t at = i - kLead;
      // For i below kLead the subtraction wraps round, so that test comes first. Byte 29 is the
      // first pixel byte; byte 140 is 111 into its row and already fence.
      const bool pixel = i >= kLead && at / size_t(kPitch) < size_t(kH) && at % size_t(kPitch) < size_t(kW * 3);
      if (!pixel) {
        ASSERT_EQ(memory[i], kFence) << "byte " << i;
      }
    }
  }
}

// A call the rasteriser refuses as a whole leaves the bitmap's format; one
// it takes makes the bitmap 24-bit.
TEST(PixelViewRasterisers, TheBitmapIs24BitOnceACallIsTaken) {
  const struct {
    const char* name;
    std::function<void(TBitmap*)> draw;
    TPixelFormat after;
  } cases[] = {
      {"ray from outside", [](TBitmap* b) { DrawGradientRay(b, Point(-1, 4), 10, 1, 0, clRed, clBlue, nullptr); },
       pfDevice},
      {"ray", [](TBitmap* b) { DrawGradientRay(b, Point(1, 4), 10, 1, 0, clRed, clBlue, nullptr); }, pf24bit},
      {"Rect outside", [](TBitmap* b) { DrawRectGradient(Point(9, 40), b, clRed, clBlue, nullptr); }, pfDevice},
      {"Rect", [](TBitmap* b) { DrawRectGradient(Point(9, 4), b, clRed, clBlue, nullptr); }, pf24bit},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh bitmap, because a call that is taken changes the format for good.
    TBitmap b;
    Make(b, 12, 8);
    c.draw(&b);
    EXPECT_EQ(b.PixelFormat(), c.after) << c.name;
  }
}
