// Which fan kernels this processor runs: AVX-512 where it has the parts
// they use (F, VL, BW and DQ), else none.
#include "raster/fan/owners/OwnerKernels.h"

namespace shadix {
namespace {

OwnerKernels ProcessorKernels() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2");
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq"))
    return {RayEndsAvx512, RayStopsAvx512, RunEndsAvx512, CarriedRowAvx512, KeptRowAvx512, StretchRowAvx512, avx2};
  return {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, avx2};
#else
  return {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false};
#endif
}

OwnerKernels& Active() {
  static OwnerKernels kernels = ProcessorKernels();
  return kernels;
}

}  // namespace

const OwnerKernels& ActiveOwnerKernels() { return Active(); }

void UseOwnerKernels(bool on) { Active() = on ? ProcessorKernels() : OwnerKernels{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false}; }

}  // namespace shadix
