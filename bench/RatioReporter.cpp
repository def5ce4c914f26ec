/*
 * Keeps the fastest time per iteration of each benchmark while the usual console report runs, then
 * prints a table that divides those times by the times of related cases. Relate fills one
 * process-wide map while cases are registered, and ReportRuns fills the reporter's own maps as
 * results arrive. PrintRatios joins the two by name, so it has to come after the runs. A name
 * given to Relate must equal the name the library reports, or the ratio columns show a dash.
 */
#include "RatioReporter.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "base/CpuFeatures.h"

namespace {
// Numbers through std::to_chars: the drag cases start Qt, which sets the C
// library's locale from the desktop, and the report must read the same
// under a decimal comma.
std::string Number(double v, std::chars_format format, int precision) {
  char buf[64];
  const std::to_chars_result r = std::to_chars(std::begin(buf), std::end(buf), v, format, precision);
  // to_chars writes no terminating zero, so the end of the text comes from r.ptr.
  return std::string(buf, r.ptr);
}

std::string PadLeft(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The map is built on the first call. Cases register from static initialisers in other source
// files, which may run before a namespace-level map here would exist.
std::map<std::string, CaseRelations>& Relations() {
  static std::map<std::string, CaseRelations> relations;
  return relations;
}

// Gives a dash when no case is named, when either case has no time (a filter may have left it out)
// or when the divisor is not positive. Times of 0.003 and 0.002 seconds give "1.50x".
std::string Ratio(const std::map<std::string, double>& s, const std::string& a, const std::string& b) {
  auto ia = s.find(a), ib = s.find(b);
  if (b.empty() || ia == s.end() || ib == s.end() || ib->second <= 0) return "-";
  return Number(ia->second / ib->second, std::chars_format::fixed, 2) + "x";
}
}  // namespace

std::string BuildDescription() {
  std::string flags = SHADIX_BUILD_FLAGS;
  while (!flags.empty() && flags.front() == ' ') flags.erase(0, 1);
  while (!flags.empty() && flags.back() == ' ') flags.pop_back();
  return std::string(SHADIX_BUILD_TYPE) + " (" + (flags.empty() ? "no optimisation flags" : flags) +
         "), vector level " + shadix::CpuLevelName(shadix::ActiveCpuLevel()) +
         (std::getenv("SHADIX_CPU") ? " (SHADIX_CPU)" : "");
}

bool RatioReporter::ReportContext(const Context& context) {
  // Goes out before the base class prints its header. The base's result is passed on because false
  // would keep the benchmarks from running.
  GetOutputStream() << "Shadix build: " << BuildDescription() << "\n";
  return ConsoleReporter::ReportContext(context);
}

void Relate(const std::string& name, const std::string& limit, const std::string& peer) {
  Relations()[name] = {limit, peer};
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Aggregate rows such as mean and median are skipped, as they are not measurements of their
    // own; zero iterations would make the division below meaningless.
    if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
    const std::string name = run.benchmark_name();
    // With --benchmark_repetitions the fastest repetition counts: on a
    // shared machine the others measure the neighbours as well.
    const double seconds = run.real_accumulated_time / double(run.iterations);
    // A name enters order_ once, together with its time, so repetitions share one row and the at()
    // in PrintRatios finds an entry for each name. The vector keeps run order, which the sorted
    // map would lose.
    if (!seconds_.count(name)) {
      order_.push_back(name);
      seconds_[name] = seconds;
    }
    seconds_[name] = std::min(seconds_[name], seconds);
    auto f = run.counters.find("fallbacks");
    // Unlike the time, this keeps the value of the last repetition, not that of the fastest.
    if (f != run.counters.end()) fallbacks_[name] = f->second.value;
  }
}

void RatioReporter::PrintRatios(std::ostream& out, bool markdown) const {
  char line[256];
  out << "\nBuild: " << BuildDescription() << "\n";
  if (markdown) {
    out << "\n| case | time | vs. plain fill | vs. peer | peer |\n|---|---|---|---|---|\n";
  } else {
    std::snprintf(line, sizeof line, "\n%-44s %12s %10s %10s  %s\n", "case", "time", "vs fill", "vs peer", "peer");
    out << line;
  }
  for (const std::string& name : order_) {
    auto rel = Relations().find(name);
    // A case that was never related gets two empty names, which Ratio turns into dashes.
    const CaseRelations r = rel == Relations().end() ? CaseRelations{} : rel->second;
    const std::string ms = Number(seconds_.at(name) * 1e3, std::chars_format::fixed, 3);
    if (markdown) {
      std::snprintf(line, sizeof line, "| %s | %s ms | %s | %s | %s |\n", name.c_str(), ms.c_str(),
                    Ratio(seconds_, name, r.limit).c_str(), Ratio(seconds_, name, r.peer).c_str(), r.peer.c_str());
    } else {
      // Nine columns for the number plus " ms" make up the twelve of the "time" heading.
      std::snprintf(line, sizeof line, "%-44s %s ms %10s %10s  %s\n", name.c_str(), PadLeft(ms, 9).c_str(),
                    Ratio(seconds_, name, r.limit).c_str(), Ratio(seconds_, name, r.peer).c_str(), r.peer.c_str());
    }
    out << line;
  }
  for (const auto& [name, rate] : fallbacks_) {
    std::snprintf(line, sizeof line, "%s%s: %s of conversions fell back on the extended chain\n",
                  markdown ? "- " : "", name.c_str(), Number(rate, std::chars_format::scientific, 2).c_str());
    out << line;
  }
}
