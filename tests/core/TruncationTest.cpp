// The truncations that avoid the x87 control-word switch give exactly what
// the plain conversions give.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fenv.h>
#include <limits>
#include <random>
#include <vector>

#include "base/ExtendedMath.h"

using namespace shadix;

namespace {

// The plain conversion behind the same guards as Trunc32: what HSLToRGB
// did with the extended product.
int32_t PlainTimes255(float f) {
  const Ext v = Ext(f) * 255.0L;
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0L) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0L) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

float FloatOfBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Whether the product is exact depends only on the significand, so one
// binade holds every case: all floats in [0.5, 1].  Then a stride through
// all bit patterns: quiet NaNs, infinities, subnormals, the saturating range.
TEST(TruncTimes255, MatchesTheExtendedProduct) {
  for (uint32_t bits = 0x3F000000u; bits <= 0x3F800000u; ++bits) {
    const float f = FloatOfBits(bits);
    if (TruncTimes255(f) != PlainTimes255(f)) FAIL() << "f = " << f;
  }
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 251) {
    // A signalling NaN traps in any arithmetic, the extended product's too.
    const bool signalling = (bits & 0x7FC00000u) == 0x7F800000u && (bits & 0x3FFFFFu) != 0;
    const float f = FloatOfBits(uint32_t(bits));
    if (!signalling && TruncTimes255(f) != PlainTimes255(f)) FAIL() << "bits = " << std::hex << bits;
  }
  for (const float f : {-0.0f, -1.0f, FLT_MAX, -FLT_MAX, HUGE_VALF, -HUGE_VALF, 8421504.0f, -8421505.0f})
    EXPECT_EQ(TruncTimes255(f), PlainTimes255(f)) << f;
}

// Long doubles around whole numbers, halves and the ends of the range.
TEST(Trunc64, MatchesThePlainConversion) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int i = 0; i < 200000; ++i) {
    const int e = int(rng() % 64);
    const Ext v = std::ldexp(Ext(unit(rng)), e);
    for (const Ext w : {v, std::trunc(v), std::trunc(v) + 0.5L, std::nextafter(std::trunc(v), Ext(0))}) {
      if (!(std::fabs(w) < 9223372036854775808.0L)) continue;
      ASSERT_EQ(Trunc64(w), static_cast<int64_t>(w)) << double(w);
    }
  }
  EXPECT_EQ(Trunc64(-0.999L), 0);
  EXPECT_EQ(Trunc64(9223372036854775807.0L), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Trunc64(-9223372036854775808.0L), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Trunc64(std::nanl("")), 0);
  EXPECT_EQ(Trunc64(-HUGE_VALL), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Trunc32(3e9L), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Trunc32(-2147483648.5L), std::numeric_limits<int32_t>::min());
}

TEST(TruncWhole, MatchesStdTrunc) {
  std::mt19937_64 rng(12);
  std::uniform_real_distribution<double> unit(-1, 1);
  auto same = [](Ext a, Ext b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
  };
  for (int i = 0; i < 200000; ++i) {
    const Ext v = std::ldexp(Ext(unit(rng)), int(rng() % 80) - 8);
    ASSERT_TRUE(same(TruncWhole(v), std::trunc(v))) << double(v);
  }
  for (const Ext v : {0.0L, -0.0L, -0.5L, 0.5L, 9223372036854775807.0L, -9223372036854775808.0L, 1e30L, -1e30L,
                      HUGE_VALL, -HUGE_VALL, std::nanl("")})
    EXPECT_TRUE(same(TruncWhole(v), std::trunc(v))) << double(v);
}

// The fast truncations move the rounded value back toward zero where the
// rounding went past v, so they must hold in every rounding mode (a drawing
// call runs in its caller's), and at the ends of their fast range with the
// traps on (2^63 - 0.5 would round out of the 64-bit range).
TEST(Truncation, IsExactInEveryRoundingMode) {
  const int saved = fegetround();
  const Ext two62 = std::ldexp(1.0L, 62), two63 = std::ldexp(1.0L, 63);
  std::vector<Ext> values = {0.0L, -0.0L, 0.5L, -0.5L, 1.5L, -1.5L, 2.5L, -2.5L, 0.999L, -0.999L, 1e-4000L,
                             -1e-4000L, 3.0L, -3.0L, two62 - 0.25L, -(two62 - 0.25L), two62 + 0.5L, -(two62 + 0.5L),
                             two63 - 1.5L, -(two63 - 1.5L), two63 - 1.0L, -(two63 - 0.5L), -two63};
  std::mt19937_64 rng(13);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int i = 0; i < 20000; ++i) values.push_back(std::ldexp(Ext(unit(rng)), int(rng() % 64)));
  for (const int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(fesetround(mode), 0);
    for (const Ext v : values) {
      if (v < two63 - 1.0L) {
        ASSERT_EQ(Trunc64(v), static_cast<int64_t>(v)) << mode << " " << double(v);
      }
      const Ext whole = TruncWhole(v), expected = std::trunc(v);
      ASSERT_TRUE(whole == expected && std::signbit(whole) == std::signbit(expected)) << mode << " " << double(v);
    }
    // 2^63 - 0.5: the one value below 2^63 that rounds out of the range.
    const Ext top = two63 - 0.5L;
    EXPECT_EQ(TruncWhole(top), two63 - 1.0L) << mode;
    EXPECT_EQ(Trunc64(top), std::numeric_limits<int64_t>::max()) << mode;
  }
  fesetround(saved);
}

}  // namespace
