// Qt's nearest gradients to the fans at the sizes and centres of
// FanBenchmarks.cpp (the window-size centred ones are in
// QtPeerBenchmarks.cpp).
#include <benchmark/benchmark.h>

#include <QConicalGradient>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include "BenchSizes.h"
#include "RatioReporter.h"

namespace {

void Register(const std::string& name, BenchSize size, QGradient gradient) {
  benchmark::RegisterBenchmark(name.c_str(), [size, gradient](benchmark::State& state) {
    QImage image(size.w, size.h, QImage::Format_RGB32);
    for (auto _ : state) {
      QPainter p(&image);
      p.fillRect(image.rect(), gradient);
      p.end();
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);
  Relate(name, FillName(size), "");
}

template <class G>
G WithStops(G g) {
  g.setColorAt(0, QColor(255, 255, 0));
  g.setColorAt(1, QColor(0, 0, 128));
  return g;
}

const bool registered = [] {
  for (const BenchSize s : kSizes) {
    if (s.w != kWindow.w || s.h != kWindow.h) {
      Register(QtName("radial-r1024", s), s, WithStops(QRadialGradient(s.w / 2.0, s.h / 2.0, 1024)));
      Register(QtName("conical", s), s, WithStops(QConicalGradient(s.w / 2.0, s.h / 2.0, 0)));
    }
    Register(QtName("radial-r1024-at60,40", s), s, WithStops(QRadialGradient(60, 40, 1024)));
    Register(QtName("conical-at60,40", s), s, WithStops(QConicalGradient(60, 40, 0)));
  }
  return true;
}();

}  // namespace
