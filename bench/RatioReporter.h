// A console reporter that also remembers every case's time, so that the
// run can end with a table of ratios: each case against the physical limit
// (filling the same bytes) and against its peer (Qt's nearest gradient).
// Ratios from one run hold on a noisy machine where absolute times do not.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

struct CaseRelations {
  std::string limit;  // name of the physical-limit case of the same size
  std::string peer;   // name of the peer case, or empty
};

// Declares what a case is measured against; called when registering.
void Relate(const std::string& name, const std::string& limit, const std::string& peer);

// The build these figures come from: its type and optimisation flags, for
// example "Release (-O3 -DNDEBUG)".
std::string BuildDescription();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // The console header, led by the build.
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  // Prints the ratio table (also as Markdown when asked).
  void PrintRatios(std::ostream& out, bool markdown) const;

 private:
  std::map<std::string, double> seconds_;  // per iteration
  std::map<std::string, double> fallbacks_;  // a case's "fallbacks" counter: a rate of conversions
  std::vector<std::string> order_;
};
