// Every vector kernel the processor can run is built in and reachable at
// the active level: a kernel left out of the build (a lost define, a file
// dropped from a list) would otherwise only make the path tests skip it.
#include <gtest/gtest.h>

#include "base/CpuFeatures.h"
#include "colour/RampPixels.h"
#include "raster/fan/owners/OwnerKernels.h"
#include "raster/ray/RayEndKernels.h"
#include "support/CpuLevels.h"

namespace shadix {
namespace {

TEST(CpuLevel, EveryKernelTheLevelAllowsIsBuiltIn) {
#if !SHADIX_X86_64
  GTEST_SKIP() << "the vector kernels are for x86-64";
#else
  for (const CpuLevel level : RunnableCpuLevels()) {
    const ScopedCpuLevel capped(level);
    const bool avx2 = level >= CpuLevel::Avx2, avx512 = level >= CpuLevel::Avx512;
    EXPECT_TRUE(ColourPathAvailable(ColourPath::ScalarDouble)) << CpuLevelName(level);
    EXPECT_TRUE(ColourPathAvailable(ColourPath::Sse2)) << CpuLevelName(level);
    EXPECT_EQ(ColourPathAvailable(ColourPath::Avx2), avx2) << CpuLevelName(level);
    EXPECT_EQ(ColourPathAvailable(ColourPath::Avx512), avx512) << CpuLevelName(level);
    EXPECT_EQ(ActiveRayEndsKernel() != nullptr, avx2) << CpuLevelName(level);
    const OwnerKernels& k = ActiveOwnerKernels();
    for (const bool present : {k.rayStops != nullptr, k.runEnds != nullptr, k.carriedRow != nullptr,
                               k.oneColourRow != nullptr, k.stretchRow != nullptr})
      EXPECT_EQ(present, avx2) << CpuLevelName(level);
  }
#endif
}

// A cap never raises the level above what the processor has, and names
// read back as the levels they name.
TEST(CpuLevel, CapsOnlyLower) {
  const CpuLevel top = ProcessorCpuLevel();
  for (const CpuLevel cap : {CpuLevel::Baseline, CpuLevel::Avx2, CpuLevel::Avx512}) {
    const ScopedCpuLevel capped(cap);
    EXPECT_LE(static_cast<int>(ActiveCpuLevel()), static_cast<int>(top));
    EXPECT_LE(static_cast<int>(ActiveCpuLevel()), static_cast<int>(cap));
    CpuLevel read = CpuLevel::Baseline;
    EXPECT_TRUE(CpuLevelFromName(CpuLevelName(cap), read));
    EXPECT_EQ(read, cap);
  }
  CpuLevel unchanged = CpuLevel::Avx2;
  for (const char* name : {"", "AVX2", "sse4", "avx512 "}) EXPECT_FALSE(CpuLevelFromName(name, unchanged)) << name;
  EXPECT_EQ(unchanged, CpuLevel::Avx2);
}

}  // namespace
}  // namespace shadix
