// The canvas's row copy on every vector level the machine has (the
// baseline's SSE2 path, AVX2), each forced in turn as SHADIX_CPU would:
// every width, alignment and stream setting gives the plain path's pixels,
// writes nothing past the row and reads nothing past the bitmap; and the
// canvas copies and converts a frame the same way on each level.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QImage>
#include <random>
#include <vector>

#include "support/CpuLevels.h"
#include "vcl/qt/Canvas.h"
#include "vcl/qt/KeyedRows.h"

using namespace shadix;

namespace {

constexpr uint32_t kKey = 0xFFFFFF, kBrush = 0x80336699;

// Random pixels, a third of them the key and some a byte off it.
void Scatter(uint8_t* px, int64_t count, std::mt19937& rng) {
  for (int64_t x = 0; x < count; ++x) {
    const bool key = rng() % 3 == 0, near = rng() % 5 == 0;
    for (int k = 0; k < 3; ++k) px[3 * x + k] = key ? 255 : uint8_t(rng());
    if (!key && near) px[3 * x] = px[3 * x + 1] = 255, px[3 * x + 2] = 254;
  }
}

// A source row that ends where a page no one may read begins.
class FencedRow {
 public:
  FencedRow() : page_(size_t(sysconf(_SC_PAGESIZE))) {
    void* p = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(p, MAP_FAILED);
    base_ = static_cast<uint8_t*>(p);
    mprotect(base_ + page_, page_, PROT_NONE);
  }
  ~FencedRow() { munmap(base_, 2 * page_); }
  // count pixels, the last byte the last one before the fence.
  uint8_t* Row(int64_t count) { return base_ + page_ - 3 * count; }

 private:
  size_t page_;
  uint8_t* base_;
};

TEST(KeyedRowLevels, EveryLevelCopiesAsThePlainPath) {
  std::mt19937 rng(5);
  FencedRow fenced;
  for (const CpuLevel level : RunnableCpuLevels()) {
    const ScopedCpuLevel capped(level);
    for (int64_t count = 1; count <= 75; ++count) {
      uint8_t* src = fenced.Row(count);
      Scatter(src, count, rng);
      std::vector<uint32_t> expected(static_cast<size_t>(count));
      CopyKeyedRowPlain(expected.data(), src, count, kKey, kBrush);
      for (const bool stream : {false, true})
        for (int shift = 0; shift < 8; ++shift) {
          // Eight words past the row's end stay as they were.
          std::vector<uint32_t> out(size_t(count + 16), 0xDEADBEEFu);
          alignas(32) static uint32_t aligned[128 + 16];
          uint32_t* dst = stream ? aligned + shift : out.data() + shift;
          std::fill(dst, dst + count + 8, 0xDEADBEEFu);
          CopyKeyedRow(dst, src, count, kKey, kBrush, stream);
          if (stream) StreamingDone();
          for (int64_t x = 0; x < count; ++x)
            ASSERT_EQ(dst[x], expected[size_t(x)])
                << CpuLevelName(level) << ": " << count << " pixels, shift " << shift << ", stream " << stream << ", x " << x;
          for (int64_t x = count; x < count + 8; ++x)
            ASSERT_EQ(dst[x], 0xDEADBEEFu) << CpuLevelName(level) << ": written past " << count << " pixels";
        }
    }
  }
}

TColor ColourOf(QRgb c) { return TColor(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16); }

// The canvas's own copy and conversion of a frame, level by level: each
// gives the pixels of the baseline.
TEST(KeyedRowLevels, TheCanvasConvertsAFrameAlikeOnEveryLevel) {
  std::mt19937 rng(9);
  for (const int w : {1, 5, 37, 301}) {
    TBitmap b;
    b.SetSize(w, 7);
    for (int y = 0; y < 7; ++y) Scatter(static_cast<uint8_t*>(b.ScanLine(y)), w, rng);
    std::vector<QImage> frames;
    for (const CpuLevel level : RunnableCpuLevels()) {
      const ScopedCpuLevel capped(level);
      TCanvas canvas;
      canvas.Brush.Color = TColor(0x336699);
      canvas.SetSize(w + 6, 9);
      canvas.BrushCopy(Rect(1, 1, w + 5, 8), &b, Rect(-2, 0, w + 2, 7), clWhite);
      QImage target(w + 9, 12, QImage::Format_RGB32);
      target.fill(Qt::red);
      ASSERT_TRUE(canvas.PaintInto(target, QPoint(2, 3), QRegion(0, 0, w + 6, 9)));
      for (int y = 1; y < 8; ++y)
        for (int x = 1; x < w + 5; ++x) {
          const int sx = x - 1 - 2, sy = y - 1;
          TColor want = TColor(0x336699);
          if (sx >= 0 && sx < w) {
            const uint8_t* p = b.Bits() + size_t(sy) * b.BytesPerLine() + size_t(sx) * 3;
            const TColor c = TColor(p[2] | p[1] << 8 | p[0] << 16);
            if (c != clWhite) want = c;
          }
          ASSERT_EQ(ColourOf(target.pixel(x + 2, y + 3)), want) << CpuLevelName(level) << ": " << w << " wide, " << x
                                                                << "," << y;
        }
      frames.push_back(target);
    }
    for (const QImage& f : frames) EXPECT_TRUE(f == frames.front()) << w << " wide";
  }
}

}  // namespace
