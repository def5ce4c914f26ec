/*
 * Asks the processor once which vector sets it runs and holds the level in force in one atomic.
 * That atomic starts as the lower of the processor's level and the environment's cap, and readers
 * take it with a relaxed load. A later cap overwrites it, held to the processor's level again but
 * no longer to the environment's.
 */
#include "base/CpuFeatures.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace shadix {
namespace {

CpuLevel Detect() {
#if SHADIX_X86_64
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  // AVX-512 counts only on top of AVX2 and FMA; with one of its four parts absent the level falls
  // to Avx2.
  if (avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq"))
    return CpuLevel::Avx512;
  return avx2 ? CpuLevel::Avx2 : CpuLevel::Baseline;
#else
  return CpuLevel::Baseline;
#endif
}

CpuLevel Lower(CpuLevel a, CpuLevel b) { return static_cast<int>(a) < static_cast<int>(b) ? a : b; }

// The cap from the environment: an unknown name is reported once and
// ignored, so a typo never stops the program.
CpuLevel EnvironmentCap() {
  const char* name = std::getenv("SHADIX_CPU");
  CpuLevel cap = CpuLevel::Avx512;
  // The name is written to cap only on a match, so unset, empty, "native" and unknown values all
  // leave Avx512, which Lower turns into the processor's own level.
  if (name && *name && std::strcmp(name, "native") != 0 && !CpuLevelFromName(name, cap))
    std::fprintf(stderr, "shadix: SHADIX_CPU=%s is not one of avx512, avx2, baseline; using what the processor has\n",
                 name);
  return cap;
}

std::atomic<int>& Active() {
  static std::atomic<int> level{static_cast<int>(Lower(ProcessorCpuLevel(), EnvironmentCap()))};
  return level;
}

}  // namespace

CpuLevel ProcessorCpuLevel() {
  static const CpuLevel level = Detect();
  return level;
}

CpuLevel ActiveCpuLevel() { return static_cast<CpuLevel>(Active().load(std::memory_order_relaxed)); }

void CapCpuLevel(CpuLevel cap) {
  // Measured from the processor's level, not the active one, so a later cap can raise the level
  // again.
  Active().store(static_cast<int>(Lower(ProcessorCpuLevel(), cap)), std::memory_order_relaxed);
}

const char* CpuLevelName(CpuLevel level) {
  switch (level) {
    case CpuLevel::Avx512: return "avx512";
    case CpuLevel::Avx2: return "avx2";
    case CpuLevel::Baseline: return "baseline";
  }
  return "baseline";
}

bool CpuLevelFromName(const char* name, CpuLevel& level) {
  for (const CpuLevel l : {CpuLevel::Avx512, CpuLevel::Avx2, CpuLevel::Baseline})
    if (std::strcmp(name, CpuLevelName(l)) == 0) {
      level = l;
      return true;
    }
  return false;
}

}  // namespace shadix
