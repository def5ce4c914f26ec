// Sizes and names shared by the benchmark files.
#pragma once

#include <string>

// Gives the cases their bitmap sizes and builds the row names from them, so 800 by 600 yields
// "Fill/800x600" wherever a case names its baseline.
struct BenchSize {
  int w, h;
  std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};

constexpr BenchSize kSizes[] = {{800, 600}, {1920, 1080}, {3840, 2160}};
constexpr BenchSize kWindow = {800, 600};

inline std::string FillName(const BenchSize& s) { return "Fill/" + s.Name(); }
inline std::string QtName(const std::string& gradient, const BenchSize& s) { return "Qt/" + gradient + "/" + s.Name(); }
