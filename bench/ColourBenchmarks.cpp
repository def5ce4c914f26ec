// Ramp conversions along each colour path against the extended chain, and
// how often the vector paths fall back on it.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "RatioReporter.h"
#include "UrgbhsxColour.h"

using namespace urgbhsx;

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

const char* kExtended = "Colour/extended/ramp-conversion";

const bool registered = [] {
  for (const ColourPath path : {ColourPath::Extended, ColourPath::ScalarDouble, ColourPath::Avx2, ColourPath::Avx512}) {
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
      // Per conversion, so the ratio to the extended chain reads directly.
      state.SetItemsProcessed(conversions);
      state.counters["fallbacks"] = double(fallbacks) / double(conversions > 0 ? conversions : 1);
    })->Unit(benchmark::kMicrosecond);
    Relate(name, "", path == ColourPath::Extended ? "" : kExtended);
  }
  return true;
}();

}  // namespace
