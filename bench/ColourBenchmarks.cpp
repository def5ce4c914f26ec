// Ramp and spot conversions along each colour path against the extended
// chain, and how often the vector paths fall back on it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "RatioReporter.h"
#include "colour/RampPixels.h"

using namespace shadix;

namespace {

struct Ramp {
  Hsl start, step;
  int64_t count;
};

// Ramps between random colour pairs and the program's defaults, at the
// lengths of window-sized lines and fan rays.
const std::vector<Ramp>& Ramps() {
  static const std::vector<Ramp> ramps = [] {
    std::vector<Ramp> r;
    std::mt19937_64 rng(5);
    for (int i = 0; i < 256; ++i) {
      const Hsl a = ColorToHsl(i ? TColor(rng() & 0xFFFFFF) : clNavy), b = ColorToHsl(i ? TColor(rng() & 0xFFFFFF) : clYellow);
      const int64_t n = 1 + int64_t(rng() % 1024);
      r.push_back({a, RampStep(a, b, Ext(n)), n});
    }
    return r;
  }();
  return ramps;
}

// Per conversion, so the ratio to the extended chain reads directly; and
// the share of conversions that fell back on it.
void Report(benchmark::State& state, int64_t conversions, int64_t fallbacks) {
  state.SetItemsProcessed(conversions);
  state.counters["fallbacks"] = double(fallbacks) / double(conversions > 0 ? conversions : 1);
}

const char* kExtended = "Colour/extended/ramp-conversion";
const char* kExtendedSpots = "Colour/extended/spot-conversion";

// Rows of a radial fan's pixels: 9,360 rays (r = 1024) from navy toward
// yellow, each pixel on a ray near its neighbour's, at the row's step or
// (on a ray too short for that) within the ray.
struct Spots {
  Hsl start;
  std::vector<Hsl> steps;
  std::vector<int32_t> spots;
};

const Spots& FanSpots() {
  static const Spots fan = [] {
    Spots f;
    f.start = ColorToHsl(clNavy);
    const Hsl to = ColorToHsl(clYellow);
    const int rays = 9360;
    std::vector<int32_t> length;
    for (int m = 0; m < rays; ++m) {
      const double across = std::fabs(std::sin(double(m) * 6.283185307179586 / rays));
      const double n = StoreDouble(1024.0L * Ext(across) + 1.0L);
      f.steps.push_back(RampStep(f.start, to, Ext(n)));
      length.push_back(int32_t(n));
    }
    std::mt19937_64 rng(9);
    for (int row = 0; row < 1024; ++row) {
      const int32_t step = int32_t(rng() % 1000);
      int32_t ray = int32_t(rng() % rays);
      for (int x = 0; x < 128; ++x) {
        ray = (ray + int32_t(rng() % 4)) % rays;
        f.spots.push_back(ray);
        f.spots.push_back(step % length[size_t(ray)]);
      }
    }
    return f;
  }();
  return fan;
}

const bool registered = [] {
  for (const ColourPath path : {ColourPath::Extended, ColourPath::ScalarDouble, ColourPath::Sse2, ColourPath::Avx2,
                                ColourPath::Avx512}) {
    if (!ColourPathAvailable(path)) continue;
    const std::string name = std::string("Colour/") + ColourPathName(path) + "/ramp-conversion";
    benchmark::RegisterBenchmark(name.c_str(), [path](benchmark::State& state) {
      std::vector<TPixel24> out(1024);
      int64_t conversions = 0, fallbacks = 0;
      for (auto _ : state) {
        for (const Ramp& r : Ramps()) {
          const int64_t f = RampPixelsOn(path, r.start, r.step, 0, r.count, out.data());
          conversions += r.count;
          if (path != ColourPath::Extended) fallbacks += f;
        }
        benchmark::DoNotOptimize(out.data());
      }
      Report(state, conversions, fallbacks);
    })->Unit(benchmark::kMicrosecond);
    Relate(name, "", path == ColourPath::Extended ? "" : kExtended);

    const std::string spotName = std::string("Colour/") + ColourPathName(path) + "/spot-conversion";
    benchmark::RegisterBenchmark(spotName.c_str(), [path](benchmark::State& state) {
      const Spots& f = FanSpots();
      const int64_t count = int64_t(f.spots.size() / 2);
      std::vector<TPixel24> out(static_cast<size_t>(count));
      int64_t conversions = 0, fallbacks = 0;
      for (auto _ : state) {
        const int64_t fell = SpotPixelsOn(path, f.start, f.steps.data(), f.spots.data(), count, out.data());
        conversions += count;
        if (path != ColourPath::Extended) fallbacks += fell;
        benchmark::DoNotOptimize(out.data());
      }
      Report(state, conversions, fallbacks);
    })->Unit(benchmark::kMicrosecond);
    Relate(spotName, "", path == ColourPath::Extended ? "" : kExtendedSpots);
  }
  return true;
}();

}  // namespace
