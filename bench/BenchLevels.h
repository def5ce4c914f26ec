// Every vector path the machine has, measured in one run: a case
// registered on every level gets, besides its row at the run's own level
// (what the processor has, capped by SHADIX_CPU), one row per lower level,
// named with the level ("Radiation/r1024/800x600/avx2"), during which the
// level is capped as SHADIX_CPU would cap it.  Each row keeps the case's
// peer, so the ratios of the levels read side by side.
#pragma once

#include <string>
#include <vector>

#include "base/CpuFeatures.h"

// The levels below the run's own that this machine runs, highest first.
inline std::vector<shadix::CpuLevel> LowerCpuLevels() {
  static const shadix::CpuLevel top = shadix::ActiveCpuLevel();
  std::vector<shadix::CpuLevel> levels;
  for (const shadix::CpuLevel l : {shadix::CpuLevel::Avx2, shadix::CpuLevel::Baseline})
    if (static_cast<int>(l) < static_cast<int>(top)) levels.push_back(l);
  return levels;
}

inline std::string AtLevel(const std::string& name, shadix::CpuLevel level) {
  return name + "/" + shadix::CpuLevelName(level);
}

// Caps the level while it lives (one benchmark's loop; nothing draws
// meanwhile), and gives the run's level back after.
class CappedLevel {
 public:
  explicit CappedLevel(shadix::CpuLevel level) : saved_(shadix::ActiveCpuLevel()) { shadix::CapCpuLevel(level); }
  ~CappedLevel() { shadix::CapCpuLevel(saved_); }
  CappedLevel(const CappedLevel&) = delete;
  CappedLevel& operator=(const CappedLevel&) = delete;

 private:
  shadix::CpuLevel saved_;
};
