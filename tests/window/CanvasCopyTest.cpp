// The canvas, pixel by pixel.  The one-to-one copy: every bitmap pixel
// arrives as it is, pixels of exactly the key colour arrive in the brush
// colour, and parts of the source outside the bitmap show the brush; widths
// from 1 up cover the copy's groups of four and eight pixels and the pixels
// after them.  Copies and fills are kept as layers and converted when
// shown: a random run of them must read back, convert into a back buffer
// and flatten exactly as if each had been drawn at once.  And on the real
// form, the screen shows each frame right after ShowGradient and again
// after Refresh, double-buffered or not, painting only what changed.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QScreen>
#include <random>

#include "window/FormFixture.h"
#include "base/Workers.h"
#include "raster/Gradient.h"
#include "vcl/qt/Canvas.h"

using namespace windowtest;

namespace {

TColor Expected(const TBitmap& b, int sx, int sy, TColor key, TColor brush) {
  if (sx < 0 || sy < 0 || sx >= b.Width() || sy >= b.Height()) return brush;
  const uint8_t* p = b.Bits() + size_t(sy) * b.BytesPerLine() + size_t(sx) * 3;
  const TColor c = TColor(p[2] | p[1] << 8 | p[0] << 16);
  return c == key ? brush : c;
}

TColor ColourOf(QRgb c) { return TColor(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16); }
QRgb RgbOf(TColor color) {
  const uint32_t c = uint32_t(ColorToRGB(color));
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Random pixels, a third of them the key colour white and some a near miss.
void Scatter(TBitmap& b, std::mt19937& rng) {
  for (int y = 0; y < b.Height() && b.Width() > 0; ++y) {
    uint8_t* row = static_cast<uint8_t*>(b.ScanLine(y));
    for (int x = 0; x < b.Width(); ++x) {
      const bool white = rng() % 3 == 0, nearWhite = rng() % 5 == 0;
      for (int k = 0; k < 3; ++k) row[3 * x + k] = white ? 255 : uint8_t(rng());
      if (!white && nearWhite) row[3 * x] = row[3 * x + 1] = 255, row[3 * x + 2] = 254;
    }
  }
}

TEST(CanvasBrushCopy, OneToOneCopiesEveryPixelAndKeysWhite) {
  std::mt19937 rng(7);
  for (int w = 1; w <= 37; ++w)
    for (const int h : {1, 2, 5}) {
      TBitmap::SetGuardBytes(w % 2 ? 0 : 4);
      TBitmap b;
      b.SetSize(w, h);
      Scatter(b, rng);
      TCanvas canvas;
      canvas.Brush.Color = TColor(0x336699);
      canvas.SetSize(w + 6, h + 2);
      // Straight, and shifted so that the source runs past the bitmap on
      // every side.
      for (const int shift : {0, -2, 3}) {
        const TRect dest = Rect(1, 1, 1 + w + 4, 1 + h);
        const TRect source = Rect(shift, shift % 2, shift + w + 4, shift % 2 + h);
        canvas.BrushCopy(dest, &b, source, clWhite);
        auto expected = [&](int x, int y) {
          return Expected(b, source.Left + x - dest.Left, source.Top + y - dest.Top, clWhite, TColor(0x336699));
        };
        for (int y = dest.Top; y < dest.Bottom; ++y)
          for (int x = dest.Left; x < std::min<int>(dest.Right, w + 6); ++x)
            ASSERT_EQ(canvas.Pixels(x, y), expected(x, y)) << w << "x" << h << " shift " << shift << " at " << x << ","
                                                           << y;
        // Converted into a back buffer at an offset, and flattened into the
        // canvas's own image: the same pixels.
        QImage target(w + 9, h + 5, QImage::Format_RGB32);
        target.fill(Qt::red);
        const QPoint offset(2, 3);
        ASSERT_TRUE(canvas.PaintInto(target, offset, QRegion(0, 0, w + 6, h + 2)));
        for (int y = dest.Top; y < dest.Bottom; ++y)
          for (int x = dest.Left; x < std::min<int>(dest.Right, w + 6); ++x)
            ASSERT_EQ(ColourOf(target.pixel(x + offset.x(), y + offset.y())), expected(x, y))
                << w << "x" << h << " shift " << shift << " at " << x << "," << y;
      }
      const QImage flat = canvas.Surface();
      for (int y = 0; y < h + 2; ++y)
        for (int x = 0; x < w + 6; ++x) ASSERT_EQ(ColourOf(flat.pixel(x, y)), canvas.Pixels(x, y));
      TBitmap::SetGuardBytes(0);
    }
}

// Random fills, copies (one to one and scaled) and resizes: the canvas
// against an image that takes each of them at once.
TEST(CanvasLayers, ReadConvertAndFlattenAsIfDrawnAtOnce) {
  std::mt19937 rng(11);
  auto below = [&](int n) { return int(rng() % unsigned(n)); };
  for (int run = 0; run < 60; ++run) {
    TCanvas canvas;
    QImage model;
    int w = 1 + below(40), h = 1 + below(12);
    auto resize = [&](int nw, int nh) {
      canvas.SetSize(nw, nh);
      QImage next(nw, nh, QImage::Format_RGB32);
      next.fill(RgbOf(canvas.Brush.Color));
      for (int y = 0; y < std::min(nh, model.height()); ++y)
        for (int x = 0; x < std::min(nw, model.width()); ++x) next.setPixel(x, y, model.pixel(x, y));
      model = next;
      w = nw;
      h = nh;
    };
    resize(w, h);
    std::vector<std::unique_ptr<TBitmap>> bitmaps;
    for (int step = 0; step < 12; ++step) {
      canvas.Brush.Color = TColor(rng() & 0xFFFFFF);
      const QRgb brush = RgbOf(canvas.Brush.Color);
      const int l = below(w + 4) - 2, t = below(h + 4) - 2;
      const TRect r = Rect(l, t, l + below(w + 3), t + below(h + 3));
      switch (below(5)) {
        case 0:
          canvas.FillRect(r);
          for (int y = std::max(0, r.Top); y < std::min(h, r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(w, r.Right); ++x) model.setPixel(x, y, brush);
          break;
        case 1:
          resize(1 + below(40), 1 + below(12));
          break;
        default: {
          auto b = std::make_unique<TBitmap>();
          b->SetSize(below(w + 2), below(h + 2));
          Scatter(*b, rng);
          const int sx = below(7) - 3, sy = below(5) - 2;
          const bool scaled = below(4) == 0 && r.Width() > 1;
          const TRect source = scaled ? Rect(sx, sy, sx + r.Width() / 2, sy + r.Height())
                                      : Rect(sx, sy, sx + r.Width(), sy + r.Height());
          canvas.BrushCopy(r, b.get(), source, clWhite);
          if (scaled) {
            // Qt stretches the keyed source: take the canvas's word for the
            // pixels, and check the layers around them only.
            const QImage& flat = canvas.Surface();
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) model.setPixel(x, y, flat.pixel(x, y));
          } else if (r.Width() > 0 && r.Height() > 0) {
            for (int y = std::max(0, r.Top); y < std::min(h, r.Bottom); ++y)
              for (int x = std::max(0, r.Left); x < std::min(w, r.Right); ++x)
                model.setPixel(x, y, RgbOf(Expected(*b, source.Left + x - r.Left, source.Top + y - r.Top, clWhite,
                                                    canvas.Brush.Color)));
          }
          bitmaps.push_back(std::move(b));
          break;
        }
      }
      // Read back pixel by pixel, then converted into a back buffer over a
      // random part (pixels beyond the canvas in the brush).
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const QRgb m = model.pixel(x, y);
          ASSERT_EQ(canvas.Pixels(x, y), TColor(qRed(m) | qGreen(m) << 8 | qBlue(m) << 16))
              << "run " << run << " step " << step << " at " << x << "," << y;
        }
      QImage target(w + 4, h + 4, QImage::Format_ARGB32_Premultiplied);
      target.fill(Qt::red);
      const QRect part(below(w) - 1, below(h) - 1, 1 + below(w + 2), 1 + below(h + 2));
      ASSERT_TRUE(canvas.PaintInto(target, QPoint(1, 2), QRegion(part)));
      for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
          const QPoint at(x - 1, y - 2);
          QRgb want = 0xFFFF0000u;
          if (part.contains(at)) want = model.rect().contains(at) ? model.pixel(at) : RgbOf(canvas.Brush.Color);
          ASSERT_EQ(target.pixel(x, y), want) << "run " << run << " step " << step << " at " << x << "," << y;
        }
    }
    ASSERT_EQ(canvas.Surface(), model) << "run " << run;
  }
}

// A frame larger than the caches takes the streaming path, which aligns
// its stores itself, and a large frame's rows are shared among the drawing
// threads, counted through the parts of the region in turn: at any thread
// count and offset every pixel of the region arrives, and nothing outside
// it (the hole, the column left of the frame) is written.
TEST(CanvasLayers, ALargeFrameConvertsLikeASmallOne) {
  std::mt19937 rng(3);
  TBitmap b;
  b.SetSize(2301, 1900);
  Scatter(b, rng);
  TCanvas canvas;
  canvas.Brush.Color = TColor(0x123456);
  canvas.SetSize(2310, 1903);
  canvas.BrushCopy(Rect(0, 0, 2310, 1903), &b, Rect(0, 0, 2310, 1903), clWhite);
  const QRect hole(500, 700, 301, 203);
  const QRegion region = QRegion(0, 0, 2310, 1903) - QRegion(hole);
  const int threads = shadix::DrawThreads();
  for (const int count : {1, 2, 3})
    for (const int dx : {0, 1, 3}) {
      shadix::SetDrawThreads(count);
      QImage target(2320, 1905, QImage::Format_RGB32);
      target.fill(Qt::red);
      const bool painted = canvas.PaintInto(target, QPoint(dx, 1), region);
      shadix::SetDrawThreads(threads);
      ASSERT_TRUE(painted);
      for (int y = 0; y < 1903; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(target.constScanLine(y + 1));
        for (int x = 0; x < 2310; ++x) {
          if (hole.contains(x, y)) {
            if (row[x + dx] != 0xFFFF0000u) FAIL() << count << " threads, offset " << dx << ": hole at " << x << "," << y;
          } else if (ColourOf(row[x + dx]) != Expected(b, x, y, clWhite, TColor(0x123456))) {
            FAIL() << count << " threads, offset " << dx << ": pixel " << x << "," << y;
          }
        }
        if (dx > 0) {
          ASSERT_EQ(row[dx - 1], 0xFFFF0000u) << "left of the frame, row " << y;
        }
      }
    }
}

TEST(CanvasLayers, OnlyOpaque32BitTargetsAreWritten) {
  TCanvas canvas;
  canvas.SetSize(4, 4);
  QImage target(4, 4, QImage::Format_RGB16);
  EXPECT_FALSE(canvas.PaintInto(target, QPoint(), QRegion(0, 0, 4, 4)));
}

// The real form on screen: after each drag step's ShowGradient (seen from
// the canvas's report of the drawing, before Refresh runs) and after the
// step, when Refresh has repainted.  The step paints the window once, and
// only over the part of the bitmap the kind wrote (the whole area for
// "Rect" and "Ver", a fan's square for "Radiation"): Refresh sends nothing
// again that the window already shows.  A repaint the window system asks
// for (after the back buffer was scribbled over) paints the whole frame.
class ScreenAfterEachCopyTest : public FormTest, public ::testing::WithParamInterface<bool> {
 protected:
  QImage Screen() const { return form->Handle()->screen()->grabWindow(form->Handle()->winId()).toImage(); }

  // The drawing area of the screen against the bitmap as it is shown.
  ::testing::AssertionResult ScreenShows(const QImage& shot, const TBitmap& bmp) const {
    const TColor window = ColorToRGB(clWindow);
    const int left = form->Splitter1->BoundsRect().Right, bottom = form->StatusBar1->Top();
    if (shot.width() < form->ClientWidth() || shot.height() < bottom)
      return ::testing::AssertionFailure() << "the screen shows " << shot.width() << " x " << shot.height();
    for (int y = 0; y < bottom; ++y)
      for (int x = left; x < form->ClientWidth(); ++x) {
        const TColor c = Expected(bmp, x, y, 0xFFFFFF, window);
        if (ColourOf(shot.pixel(x, y)) != c)
          return ::testing::AssertionFailure()
                 << "(" << x << ", " << y << ") shows " << ColourOf(shot.pixel(x, y)) << ", expected " << c;
      }
    return ::testing::AssertionSuccess();
  }

  void ScribbleOverTheBackBuffer() const {
    if (auto* image = dynamic_cast<QImage*>(form->Handle()->backingStore()->paintDevice())) image->fill(Qt::red);
  }
};

// The form's paint events and the area each one paints.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* w) : FWidget(w) { w->installEventFilter(this); }
  ~PaintLog() override { FWidget->removeEventFilter(this); }
  std::vector<QRegion> regions;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == FWidget && e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
    return false;
  }

 private:
  QWidget* FWidget;
};

TEST_P(ScreenAfterEachCopyTest, ShowsEachFrameOnceAndOnlyWhatTheKindWrote) {
  ShowForm();
  form->CheckBox1->SetChecked(GetParam());
  ASSERT_EQ(form->DoubleBuffered(), GetParam());
  // The third step's fan lies wholly under the panel: nothing is painted,
  // and the step after it asks for its own square alone.
  const std::pair<int, int> steps[] = {{300, 200}, {620, 410}, {60, 300}, {450, 90}, {790, 590}};
  TBitmap expected;
  Blank(expected);
  bool first = true;
  for (const int kind : {kRect, kRadiation, kVer}) {
    ChooseKind(kind);
    std::vector<::testing::AssertionResult> afterShow;
    std::vector<QRect> shown;
    const auto present = form->Canvas()->OnChanged;
    form->Canvas()->OnChanged = [&](const QRect& area) {
      present(area);
      shown.push_back(area);
      afterShow.push_back(ScreenShows(Screen(), expected));
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
      const auto [x, y] = steps[i];
      SCOPED_TRACE("kind " + std::to_string(kind) + ", step " + std::to_string(i));
      DrawKind(expected, kind, x, y, Params());
      const TRect wrote =
          shadix::GradientArea(shadix::GradientKind(kind), {}, expected.Width(), expected.Height(), Point(x, y), nullptr);
      PaintLog paints(form->Handle());
      if (i == 0)
        Press(x, y);
      else
        Move(x, y);
      ASSERT_EQ(afterShow.size(), i + 1) << "one ShowGradient a step";
      EXPECT_TRUE(afterShow[i]) << "after ShowGradient";
      EXPECT_TRUE(ScreenShows(Screen(), expected)) << "after Refresh";
      // The first drawing shows the whole client area; later ones what the
      // kind wrote.
      const QRect want = first ? QRect(0, 0, form->ClientWidth(), form->ClientHeight())
                               : QRect(wrote.Left, wrote.Top, int(wrote.Width()), int(wrote.Height()));
      first = false;
      EXPECT_EQ(shown[i], want);
      const bool hidden = QRect(form->Panel1->Handle()->geometry()).contains(want);
      ASSERT_EQ(paints.regions.size(), hidden ? 0u : 1u) << "one paint a step, none under the panel";
      for (const QRegion& painted : paints.regions)
        EXPECT_TRUE((painted - want).isEmpty()) << "painted beyond what changed";
    }
    Release(790, 590);
    form->Canvas()->OnChanged = present;
    // The window system asks for the window again: all of it is painted.
    ScribbleOverTheBackBuffer();
    form->Handle()->repaint();
    EXPECT_TRUE(ScreenShows(Screen(), expected)) << "kind " << kind << " after a repaint of a lost back buffer";
  }
}

INSTANTIATE_TEST_SUITE_P(Buffering, ScreenAfterEachCopyTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DoubleBuffered" : "NotDoubleBuffered"; });

}  // namespace
