// Registering a drawing case: the same bitmap drawn over and over, related
// to the plain fill of its size and, where it has one, to a peer case.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "BenchLevels.h"
#include "BenchSizes.h"
#include "RatioReporter.h"
#include "raster/Urgbhsx.h"

// The physical limit: every byte of the bitmap written once with one
// colour (one row built, then copied).
inline void FillBitmap(TBitmap& b, TPixel24 p = TPixel24{40, 80, 120}) {
  auto* first = static_cast<TPixel24*>(b.ScanLine(0));
  for (int x = 0; x < b.Width(); ++x) first[x] = p;
  for (int y = 1; y < b.Height(); ++y) std::memcpy(b.ScanLine(y), first, size_t(b.Width()) * 3);
}

template <class Draw>
void RegisterDrawing(const std::string& name, BenchSize size, const std::string& peer, Draw draw) {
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

// The case at the run's level, and at each lower level the machine has
// (BenchLevels.h).
template <class Draw>
void RegisterDrawingOnEveryLevel(const std::string& name, BenchSize size, const std::string& peer, Draw draw) {
  RegisterDrawing(name, size, peer, draw);
  for (const shadix::CpuLevel level : LowerCpuLevels())
    RegisterDrawing(AtLevel(name, level), size, peer, [level, draw](TBitmap& b) {
      const CappedLevel capped(level);
      draw(b);
    });
}
