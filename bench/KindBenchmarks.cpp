// The five kinds, drawn into a bitmap of the window's size, against the
// plain fill of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "BenchSizes.h"
#include "RatioReporter.h"
#include "ReferenceRasterisers.h"
#include "Urgbhsx.h"
#include "UrgbhsxWorkers.h"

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

// The straightforward exact path a fast path replaces: the same case
// under "Literal/", measured against the fast path as its peer.
std::string Literal(const std::string& name) { return "Literal/" + name; }

const bool registered = [] {
  for (const BenchSize s : kSizes) {
    const int cx = s.w / 2, cy = s.h / 2;
    Register(FillName(s), s, "", [](TBitmap& b) { FillBitmap(b, TPixel24{40, 80, 120}); });
    const std::string hor = "Hor/centre/" + s.Name(), ver = "Ver/centre/" + s.Name();
    const std::string rect = "Rect/centre/" + s.Name(), corner = "Rect/corner/" + s.Name();
    Register(hor, s, QtName("linear-reflect", s),
             [=](TBitmap& b) { DrawHorGradient(Point(cx, s.h - cy), &b, clNavy, clYellow, nullptr); });
    Register(ver, s, QtName("linear-reflect", s),
             [=](TBitmap& b) { DrawVerGradient(Point(cx, cy), &b, clNavy, clYellow, nullptr); });
    Register(rect, s, QtName("linear-diagonal", s),
             [=](TBitmap& b) { DrawRectGradient(Point(cx, cy), &b, clNavy, clYellow, nullptr); });
    Register(corner, s, QtName("linear-diagonal", s),
             [=](TBitmap& b) { DrawRectGradient(Point(s.w - 20, 15), &b, clNavy, clYellow, nullptr); });
    if (s.w != kWindow.w || s.h != kWindow.h) continue;
    Register(Literal(hor), s, hor,
             [=](TBitmap& b) { reference::DrawHorGradient(Point(cx, s.h - cy), &b, clNavy, clYellow, nullptr); });
    Register(Literal(ver), s, ver,
             [=](TBitmap& b) { reference::DrawVerGradient(Point(cx, cy), &b, clNavy, clYellow, nullptr); });
    Register(Literal(rect), s, rect,
             [=](TBitmap& b) { reference::DrawRectGradient(Point(cx, cy), &b, clNavy, clYellow, nullptr); });
  }
  const BenchSize s = kWindow;
  const TPoint centre = Point(s.w / 2, s.h / 2);
  for (const float radius : {50.1f, 500.0f, 1024.0f}) {
    const std::string r = radius == 50.1f ? "50.1" : std::to_string(int(radius));
    const std::string radial = "Radiation/r" + r + "/" + s.Name(), conic = "Radiation1/r" + r + "/" + s.Name();
    Register(radial, s, QtName("radial-r" + r, s),
             [=](TBitmap& b) { DrawRadialGradient(centre, &b, radius, clNavy, clYellow, nullptr); });
    Register(conic, s, QtName("conical", s),
             [=](TBitmap& b) { DrawConicGradient(0, centre, &b, radius, clNavy, clYellow, nullptr); });
    if (radius == 50.1f) continue;
    Register(Literal(radial), s, radial,
             [=](TBitmap& b) { reference::DrawRadialGradient(centre, &b, radius, clNavy, clYellow, nullptr); });
    Register(Literal(conic), s, conic,
             [=](TBitmap& b) { reference::DrawConicGradient(0, centre, &b, radius, clNavy, clYellow, nullptr); });
  }
  // The fans on one thread, against the same fans on two.
  for (const bool conic : {false, true}) {
    const std::string name = std::string(conic ? "Radiation1" : "Radiation") + "/r1024/" + s.Name();
    Register(name + "/1thread", s, name, [=](TBitmap& b) {
      const int threads = urgbhsx::DrawThreads();
      urgbhsx::SetDrawThreads(1);
      if (conic)
        DrawConicGradient(0, centre, &b, 1024, clNavy, clYellow, nullptr);
      else
        DrawRadialGradient(centre, &b, 1024, clNavy, clYellow, nullptr);
      urgbhsx::SetDrawThreads(threads);
    });
  }
  return true;
}();

}  // namespace
