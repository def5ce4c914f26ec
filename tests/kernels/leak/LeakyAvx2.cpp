// A kernel file that breaks the rule: it includes an ordinary header and
// calls its inline function, so this file, compiled with -mavx2, emits its
// own copy of Scale in AVX instructions.  Built without optimisation (as a
// Debug build is), and linked first, that copy is the one the program keeps.
#include "Scale.h"

namespace shadix::avx2 {
double ScaleAll(const double* x, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += Scale(x[i], 2.0);
  return sum;
}
}  // namespace shadix::avx2
