// Running a test on every vector path the machine has: the levels up to
// the active one (what the processor has, capped by SHADIX_CPU), and a
// fixture that caps the level for one test and restores it after.
#pragma once

#include <string>
#include <vector>

#include "base/CpuFeatures.h"

namespace shadix {

// The levels this process may run, from the baseline up.
inline std::vector<CpuLevel> RunnableCpuLevels() {
  static const CpuLevel top = ActiveCpuLevel();
  std::vector<CpuLevel> levels;
  for (const CpuLevel l : {CpuLevel::Baseline, CpuLevel::Avx2, CpuLevel::Avx512})
    if (static_cast<int>(l) <= static_cast<int>(top)) levels.push_back(l);
  return levels;
}

// Caps the level while it lives.
class ScopedCpuLevel {
 public:
  explicit ScopedCpuLevel(CpuLevel level) : saved_(ActiveCpuLevel()) { CapCpuLevel(level); }
  ~ScopedCpuLevel() { CapCpuLevel(saved_); }
  ScopedCpuLevel(const ScopedCpuLevel&) = delete;
  ScopedCpuLevel& operator=(const ScopedCpuLevel&) = delete;

 private:
  CpuLevel saved_;
};

}  // namespace shadix
