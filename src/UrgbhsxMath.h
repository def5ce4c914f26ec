// Arithmetic helpers shared by the colour model and the rasterisers.
//
// Every intermediate is an x87 extended value (long double on x86-64 Linux,
// 64-bit significand, round to nearest).  A value the drawing code "stores"
// is rounded to single (or double) exactly there, and later steps use the
// rounded value.
#pragma once

// Only the drawing core includes this header, and the core never sees Qt.
#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The drawing core must not depend on Qt"
#endif

#include <cmath>
#include <cstdint>
#include <limits>

namespace urgbhsx {

using Ext = long double;

inline float StoreSingle(Ext v) { return static_cast<float>(v); }
inline double StoreDouble(Ext v) { return static_cast<double>(v); }

// Truncation toward zero that never traps: NaN gives 0 and values beyond
// the 64-bit range saturate.  Inside the range it is the plain conversion.
inline int64_t Trunc64(Ext v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0L) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0L) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

// The same into 32 bits, saturating at the 32-bit limits.
inline int32_t Trunc32(Ext v) {
  const int64_t t = Trunc64(v);
  if (t > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (t < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

}  // namespace urgbhsx
