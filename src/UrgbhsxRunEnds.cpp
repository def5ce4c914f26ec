// Which kernel finds the ends of the runs: AVX-512 where the processor has
// the parts it uses, else none (the rows are then streamed ray by ray).
#include "UrgbhsxRunEnds.h"

namespace urgbhsx {

RunEndsKernel RunEndsForThisProcessor() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq"))
    return RunEndsAvx512;
#endif
  return nullptr;
}

}  // namespace urgbhsx
