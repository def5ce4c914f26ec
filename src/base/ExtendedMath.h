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

#include "base/TargetCpu.h"

// The per-pixel helpers are inlined in every build: a build for size would
// otherwise call each of them, several times a pixel.
#define SHADIX_INLINE [[gnu::always_inline]] inline

namespace shadix {

using Ext = long double;

SHADIX_INLINE float StoreSingle(Ext v) { return static_cast<float>(v); }
SHADIX_INLINE double StoreDouble(Ext v) { return static_cast<double>(v); }

// Truncating a long double.  The plain conversion compiles to a switch of
// the x87 control word to truncation and back, whose cost swings from a few
// to over a hundred nanoseconds with where the code happens to land.  This
// leaves the control word alone and uses nothing above the SSE2 baseline
// (SSE3's fisttp would truncate in one instruction, but the drawing code
// outside the vector kernels runs on every x86-64 processor): fistp
// converts in the current rounding mode, which gives one of the two whole
// numbers next to v, and the one farther from zero than v is moved back by
// one.  The result is exact in every rounding mode.  v must not be NaN and
// must lie in (-2^63, 2^63 - 1] (2^63 - 0.5 would round to 2^63).

SHADIX_INLINE int64_t TruncInRange(Ext v) {
#if SHADIX_X86_64
  int64_t t;
  __asm__("fistpll %0" : "=m"(t) : "t"(v) : "st");
  const Ext whole = Ext(t);  // exact: t has at most 64 significant bits
  t -= int64_t(whole > v) & int64_t(v >= 0);
  t += int64_t(whole < v) & int64_t(v < 0);
  return t;
#else
  return static_cast<int64_t>(v);
#endif
}

// Truncation toward zero that never traps: NaN gives 0 and values beyond
// the 64-bit range saturate.  Inside the range it is the plain conversion.
SHADIX_INLINE int64_t Trunc64(Ext v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0L) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0L) return std::numeric_limits<int64_t>::min();
  return TruncInRange(v);
}

// The same into 32 bits, saturating at the 32-bit limits.
SHADIX_INLINE int32_t Trunc32(Ext v) {
  const int64_t t = Trunc64(v);
  if (t > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (t < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

// std::trunc of a long double, the whole number toward zero, without the
// control-word switch.  NaN and the infinities come back as they are; the
// sign of a zero result follows v, as std::trunc's does.  From 2^62 up a
// long double's fraction is 0 or a half, and one of them (2^63 - 0.5)
// lies beyond TruncInRange: those rare values go the long way (from 2^63
// up every long double is whole already).
[[gnu::noinline, gnu::cold]] inline Ext TruncWholeLarge(Ext v) {
  return std::isless(std::fabs(v), 9223372036854775808.0L) ? std::trunc(v) : v;
}

SHADIX_INLINE Ext TruncWhole(Ext v) {
  if (!std::isless(std::fabs(v), 4611686018427387904.0L)) return TruncWholeLarge(v);
  return std::copysign(Ext(TruncInRange(v)), v);
}

// Trunc32(long double(f) * 255) with no long double at all.  f has a 24-bit
// significand and 255 an 8-bit one, so the product has at most 32
// significant bits: it is exact in a double (53 bits) just as in a long
// double (64), both hold the same number, and truncating the double gives
// the same integer.  The double conversion (cvttsd2si) never touches the
// control word.  NaN gives 0 and the range saturates, as in Trunc32.
SHADIX_INLINE int32_t TruncTimes255(float f) {
  const double d = double(f) * 255.0;
  if (std::isless(std::fabs(d), 2147483648.0)) return static_cast<int32_t>(d);
  if (std::isnan(d)) return 0;
  return d > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

}  // namespace shadix
