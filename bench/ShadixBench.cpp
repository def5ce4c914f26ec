// Runs every registered benchmark, then prints the table of ratios.
// Pass --markdown for the table as docs/performance.md shows it (scripts/perf-report writes that page).
#include <cstring>
#include <iostream>

#include "RatioReporter.h"

int main(int argc, char** argv) {
  bool markdown = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--markdown") == 0) {
      markdown = true;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(std::cout, markdown);
  benchmark::Shutdown();
  return 0;
}
