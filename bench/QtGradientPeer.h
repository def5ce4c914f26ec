// Registering a peer case: Qt's raster engine filling an image of the same
// size with a gradient, in its fastest 32-bit format, with the stops every
// peer uses.
#pragma once

#include <benchmark/benchmark.h>

#include <QGradient>
#include <QImage>
#include <QPainter>
#include <string>

#include "BenchSizes.h"
#include "RatioReporter.h"

inline void RegisterQtGradient(const std::string& name, BenchSize size, QGradient gradient) {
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
G WithPeerStops(G g) {
  g.setColorAt(0, QColor(255, 255, 0));
  g.setColorAt(1, QColor(0, 0, 128));
  return g;
}
