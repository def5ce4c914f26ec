// Runs every registered benchmark, then prints the table of ratios.
// Pass --markdown for the table as docs/performance.md shows it (scripts/perf-report writes that page).
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "RatioReporter.h"
#include "base/Workers.h"

int main(int argc, char** argv) {
  bool markdown = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--markdown") == 0) {
      markdown = true;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  // --draw-threads=N: the drawing threads every case uses (the machine's
  // cores unless given).
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--draw-threads=", 15) == 0) {
      shadix::SetDrawThreads(std::atoi(argv[i] + 15));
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
