// Which owner kernels this processor runs: AVX-512 where it has the parts
// they use (F, VL, BW and DQ), else none.
#include "UrgbhsxOwnerKernels.h"

namespace urgbhsx {
namespace {

bool HasAvx512() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
#else
  return false;
#endif
}

}  // namespace

RunEndsKernel RunEndsForThisProcessor() {
#if defined(__x86_64__)
  if (HasAvx512()) return RunEndsAvx512;
#endif
  return nullptr;
}

KeyRowKernel KeyRowForThisProcessor() {
#if defined(__x86_64__)
  if (HasAvx512()) return KeyRowAvx512;
#endif
  return nullptr;
}

KeptRowKernel KeptRowForThisProcessor() {
#if defined(__x86_64__)
  if (HasAvx512()) return KeptRowAvx512;
#endif
  return nullptr;
}

}  // namespace urgbhsx
