#include "UrgbhsxRaySteps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace urgbhsx {
namespace {

// acc beyond this is not decided from i * slope (the bound on its distance
// from i * slope would be meaningless); such rays are walked.
const double kReach = 549755813888.0;  // 2^39

// Doubles mapped to unsigned keys in the same order, so that a threshold
// can be found by bisecting keys.
uint64_t KeyOf(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return (b >> 63) ? ~b : b | (uint64_t(1) << 63);
}

double DoubleOf(uint64_t k) {
  const uint64_t b = (k >> 63) ? k & ~(uint64_t(1) << 63) : ~k;
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

// The smallest double v in [-2^40, 2^40] for which a monotone predicate
// holds; -inf when it holds everywhere there, +inf when nowhere.
template <class Pred>
double Threshold(Pred holds) {
  const double lo = -2.0 * kReach * 2.0, hi = 2.0 * kReach * 2.0;
  if (holds(lo)) return -HUGE_VAL;
  if (!holds(hi)) return HUGE_VAL;
  uint64_t a = KeyOf(lo), b = KeyOf(hi);  // holds(a) is false, holds(b) true
  while (b - a > 1) {
    const uint64_t mid = a + (b - a) / 2;
    if (holds(DoubleOf(mid)))
      b = mid;
    else
      a = mid;
  }
  return DoubleOf(b);
}

}  // namespace

MinorClamp MinorClampOf(int64_t start, int64_t lo, int64_t hiExclusive) {
  // The same single the step loop tests: float(long double(start) + acc).
  auto single = [start](double acc) { return Ext(StoreSingle(Ext(start) + acc)); };
  return {Threshold([&](double acc) { return single(acc) >= Ext(hiExclusive); }),
          Threshold([&](double acc) { return !(single(acc) < Ext(lo)); })};
}

int64_t ExactRaySteps(const RayPlan& p, const RayLimits& lim, int64_t maxSteps, RayStep* out) {
  const int64_t last = std::min(p.steps, maxSteps - 1);
  double acc = 0.0;
  for (int64_t i = 0; i <= last; ++i) {
    bool stop = false;
    int64_t row, col;
    if (p.branch != RayBranch::Shallow) {
      row = p.forward ? p.Y0 + i : p.Y0 - i;
      stop |= ClampMoving(row, p.forward, lim.Top, lim.RL);
      if (p.branch == RayBranch::Diagonal) {
        col = p.dx > 0 ? p.X0 + i : p.X0 - i;
        stop |= ClampMoving(col, p.dx > 0, lim.Left, lim.CL);
      } else {
        col = p.X0 + Trunc64(acc);
        stop |= ClampMinor(col, StoreSingle(Ext(p.X0) + acc), lim.Left, lim.CL);
      }
    } else {
      col = p.forward ? p.X0 + i : p.X0 - i;
      stop |= ClampMoving(col, p.forward, lim.Left, lim.CL);
      row = p.Y0 + Trunc64(acc);
      // The first pixel of the run (k = 0): its single is start + acc + 0.
      stop |= ClampMinor(row, StoreSingle(Ext(p.Y0) + acc + 0.0L), lim.Top, lim.RL);
    }
    out[i] = {int32_t(row), int32_t(col)};
    if (stop) return i + 1;
    if (p.branch != RayBranch::Diagonal) acc = StoreDouble(Ext(acc) + p.slope);
  }
  return last + 1;
}

int64_t RaySteps(const RayPlan& p, const RayLimits& lim, const RayClamps& clamps, int64_t maxSteps, RayStep* out) {
  const int64_t last = std::min(p.steps, maxSteps - 1);
  if (p.branch == RayBranch::Diagonal || last < 1 || p.steps > (int64_t(1) << 30))
    return ExactRaySteps(p, lim, maxSteps, out);

  // Rows (steep) or columns (shallow) are major.
  const bool steep = p.branch == RayBranch::Steep;
  const int64_t majorStart = steep ? p.Y0 : p.X0, minorStart = steep ? p.X0 : p.Y0;
  const int64_t majorLo = steep ? lim.Top : lim.Left, majorHi = steep ? lim.RL : lim.CL;
  const int64_t minorLo = steep ? lim.Left : lim.Top, minorHi = steep ? lim.CL : lim.RL;
  const MinorClamp& clamp = steep ? clamps.Cols : clamps.Rows;
  const int64_t dir = p.forward ? 1 : -1;
  // The step at which the major coordinate leaves the area and is clamped.
  const int64_t majorClampAt = p.forward ? majorHi - majorStart : majorStart - majorLo + 1;

  // Every rounding of the accumulator is off by at most 2^-52 of |acc|
  // (to 64 bits and then to 53), and |acc| <= A over the ray; i * slope
  // rounds once more, and so do i*slope -+ eps.  Doubling the sum of these
  // leaves room for the rounding of eps itself.
  const double N = double(p.steps);
  const double A = N * std::fabs(p.slope) + 1.0;
  const double eps = (N + 2.0) * A * 0x1p-51;

  // The interior: the steps before any clamp can happen, whose acc
  // intervals lie well inside the 32-bit range.  acc moves one way, and so do
  // i * slope and the interval around it, so checking the interior's last
  // step checks them all.  The steps are placed first and checked after:
  // one interval that does not truncate to one whole number sends the ray
  // to the exact walk.
  int64_t interior = std::min(last + 1, majorClampAt);
  {
    const double room = p.slope > 0 ? clamp.Hi : clamp.Lo;
    const double guess = std::fabs(room) < kReach ? std::floor(room / p.slope) - 2.0 : double(last + 1);
    if (guess < double(interior)) interior = guess < 0 ? 0 : int64_t(guess);
    auto inside = [&](int64_t i) {
      const double a = double(i) * p.slope;
      const double lo = a - eps, hi = a + eps;
      return lo > -2147483647.0 && hi < 2147483647.0 && hi < clamp.Hi && !(lo < clamp.Lo);
    };
    while (interior > 0 && !inside(interior - 1)) interior = interior > 16 ? interior - interior / 8 : interior - 1;
  }
  if (interior > 0) {
    int32_t bad = 0;
    const double slope = p.slope;
    const int32_t majorStart32 = int32_t(majorStart), minorStart32 = int32_t(minorStart), dir32 = int32_t(dir);
    if (steep) {
      for (int64_t i = 0; i < interior; ++i) {
        const double a = double(i) * slope;
        const int32_t t = int32_t(a - eps);
        bad |= t ^ int32_t(a + eps);
        out[i] = {majorStart32 + dir32 * int32_t(i), minorStart32 + t};
      }
    } else {
      for (int64_t i = 0; i < interior; ++i) {
        const double a = double(i) * slope;
        const int32_t t = int32_t(a - eps);
        bad |= t ^ int32_t(a + eps);
        out[i] = {minorStart32 + t, majorStart32 + dir32 * int32_t(i)};
      }
    }
    const RayStep& end = out[interior - 1];
    const int64_t minorEnd = steep ? end.Col : end.Row;
    if (bad != 0 || minorEnd < minorLo || minorEnd >= minorHi) return ExactRaySteps(p, lim, maxSteps, out);
  }

  for (int64_t i = interior; i <= last; ++i) {
    bool stop = false;
    int64_t major = majorStart + dir * i;
    if (i >= majorClampAt) {
      major = p.forward ? majorHi - 1 : majorLo;
      stop = true;
    }
    const double a = double(i) * p.slope;
    const double lo = a - eps, hi = a + eps;
    if (!(lo > -kReach && hi < kReach)) return ExactRaySteps(p, lim, maxSteps, out);
    const int64_t t = int64_t(lo);
    if (t != int64_t(hi)) return ExactRaySteps(p, lim, maxSteps, out);
    int64_t minor = minorStart + t;
    if (lo >= clamp.Hi) {
      minor = minorHi - 1;
      stop = true;
    } else if (hi >= clamp.Hi) {
      return ExactRaySteps(p, lim, maxSteps, out);
    } else if (hi < clamp.Lo) {
      minor = minorLo;
      stop = true;
    } else if (lo < clamp.Lo) {
      return ExactRaySteps(p, lim, maxSteps, out);
    } else if (minor >= minorHi) {
      minor = minorHi - 1;
      stop = true;
    } else if (minor < minorLo) {
      minor = minorLo;
      stop = true;
    }
    out[i] = steep ? RayStep{int32_t(major), int32_t(minor)} : RayStep{int32_t(minor), int32_t(major)};
    if (stop) return i + 1;
  }
  return last + 1;
}

}  // namespace urgbhsx
