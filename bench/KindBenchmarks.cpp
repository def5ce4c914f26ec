// The five kinds, drawn into a bitmap of the window's size, against the
// plain fill of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "BenchSizes.h"
#include "RatioReporter.h"
#include "Urgbhsx.h"

namespace {

// The physical limit: every byte of the bitmap written once with one
// colour (one row built, then copied).
void FillBitmap(TBitmap& b, TPixel24 p) {
  auto* first = static_cast<TPixel24*>(b.ScanLine(0));
  for (int x = 0; x < b.Width(); ++x) first[x] = p;
  for (int y = 1; y < b.Height(); ++y) std::memcpy(b.ScanLine(y), first, size_t(b.Width()) * 3);
}

template <class Draw>
void Register(const std::string& name, BenchSize size, const std::string& peer, Draw draw) {
  benchmark::RegisterBenchmark(name.c_str(), [size, draw](benchmark::State& state) {
    TBitmap b;
    b.SetSize(size.w, size.h);
    for (auto _ : state) {
      draw(b);
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);
  Relate(name, FillName(size), peer);
}

const bool registered = [] {
  for (const BenchSize s : kSizes) {
    const int cx = s.w / 2, cy = s.h / 2;
    Register(FillName(s), s, "", [](TBitmap& b) { FillBitmap(b, TPixel24{40, 80, 120}); });
    Register("Hor/centre/" + s.Name(), s, QtName("linear-reflect", s),
             [=](TBitmap& b) { DrawHorGradient(Point(cx, s.h - cy), &b, clNavy, clYellow, nullptr); });
    Register("Ver/centre/" + s.Name(), s, QtName("linear-reflect", s),
             [=](TBitmap& b) { DrawVerGradient(Point(cx, cy), &b, clNavy, clYellow, nullptr); });
    Register("Rect/centre/" + s.Name(), s, QtName("linear-diagonal", s),
             [=](TBitmap& b) { DrawRectGradient(Point(cx, cy), &b, clNavy, clYellow, nullptr); });
    Register("Rect/corner/" + s.Name(), s, QtName("linear-diagonal", s),
             [=](TBitmap& b) { DrawRectGradient(Point(s.w - 20, 15), &b, clNavy, clYellow, nullptr); });
  }
  const BenchSize s = kWindow;
  for (const float radius : {50.1f, 500.0f, 1024.0f}) {
    const std::string r = radius == 50.1f ? "50.1" : std::to_string(int(radius));
    Register("Radiation/r" + r + "/" + s.Name(), s, QtName("radial-r" + r, s), [=](TBitmap& b) {
      DrawRadialGradient(Point(s.w / 2, s.h / 2), &b, radius, clNavy, clYellow, nullptr);
    });
    Register("Radiation1/r" + r + "/" + s.Name(), s, QtName("conical", s), [=](TBitmap& b) {
      DrawConicGradient(0, Point(s.w / 2, s.h / 2), &b, radius, clNavy, clYellow, nullptr);
    });
  }
  return true;
}();

}  // namespace
