#include "raster/ray/RaySteps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/TargetCpu.h"

#if SHADIX_X86_64
#include <immintrin.h>
#endif

namespace shadix {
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
// The guess is usually the threshold or a double or two from it, so the
// doubles next to it are tried first.  Otherwise, where the guess with a
// spread around it brackets the threshold (it fails at the low end and
// holds at the high one), only the keys between are bisected: some twenty
// steps instead of sixty-odd.
template <class Pred>
double Threshold(Pred holds, double guess, double spread) {
  const double lo = -2.0 * kReach * 2.0, hi = 2.0 * kReach * 2.0;
  if (guess > lo && guess < hi) {
    const uint64_t g = KeyOf(guess);
    constexpr uint64_t kNext = 2;
    // The first key from g - kNext on that holds, if it lies above that
    // key and no further than g + kNext.
    if (!holds(DoubleOf(g - kNext)))
      for (uint64_t k = g - kNext + 1; k <= g + kNext; ++k)
        if (holds(DoubleOf(k))) return DoubleOf(k);
  }
  double from = guess - spread, to = guess + spread;
  if (!(from > lo && to < hi && !holds(from) && holds(to))) {
    if (holds(lo)) return -HUGE_VAL;
    if (!holds(hi)) return HUGE_VAL;
    from = lo;
    to = hi;
  }
  uint64_t a = KeyOf(from), b = KeyOf(to);  // holds(a) is false, holds(b) true
  while (b - a > 1) {
    const uint64_t mid = a + (b - a) / 2;
    if (holds(DoubleOf(mid)))
      b = mid;
    else
      a = mid;
  }
  return DoubleOf(b);
}

// The interior of a ray: steps 0 .. count - 1, none clamped, every acc
// interval inside the 32-bit range.  Step i has major coordinate
// majorStart + dir * i and minor coordinate minorStart + trunc(i * slope
// -+ eps); the result says whether any interval failed to truncate to one
// whole number.
struct InteriorRay {
  double slope, eps;
  int32_t majorStart, minorStart, dir;
  bool steep;
  int32_t pitch;
};

bool PlaceInteriorPlain(const InteriorRay& r, int64_t begin, int64_t count, int32_t* out) {
  int32_t bad = 0;
  for (int64_t i = begin; i < count; ++i) {
    const double a = double(i) * r.slope;
    const int32_t t = int32_t(a - r.eps);
    bad |= t ^ int32_t(a + r.eps);
    const int32_t major = r.majorStart + r.dir * int32_t(i), minor = r.minorStart + t;
    out[i] = r.steep ? major * r.pitch + minor * 3 : minor * r.pitch + major * 3;
  }
  return bad != 0;
}

#if SHADIX_X86_64
// Four steps at a time with the x86-64 baseline's vector instructions.  The
// same IEEE double operations in the same order (a product, then a sum or a
// difference, then truncation), so every lane gives exactly what the plain
// loop gives.  The offsets are whole numbers below 2^31 however they are
// formed.
bool PlaceInterior(const InteriorRay& r, int64_t count, int32_t* out) {
  const __m128d slope = _mm_set1_pd(r.slope), eps = _mm_set1_pd(r.eps), four = _mm_set1_pd(4);
  __m128d index01 = _mm_setr_pd(0, 1), index23 = _mm_setr_pd(2, 3);
  // The major coordinate's part of the offset, four steps at a time.
  const int32_t majorScale = r.steep ? r.pitch : 3, minorScale = r.steep ? 3 : r.pitch;
  const int32_t step = r.dir * majorScale;
  __m128i majorPart = _mm_add_epi32(_mm_set1_epi32(r.majorStart * majorScale), _mm_setr_epi32(0, step, 2 * step, 3 * step));
  const __m128i majorStep = _mm_set1_epi32(4 * step), minorBase = _mm_set1_epi32(r.minorStart * minorScale);
  const __m128d pitch = _mm_set1_pd(r.pitch);
  __m128i bad = _mm_setzero_si128();
  int64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128d a01 = _mm_mul_pd(index01, slope), a23 = _mm_mul_pd(index23, slope);
    const __m128i lo01 = _mm_cvttpd_epi32(_mm_sub_pd(a01, eps)), lo23 = _mm_cvttpd_epi32(_mm_sub_pd(a23, eps));
    const __m128i lo = _mm_unpacklo_epi64(lo01, lo23);
    const __m128i hi = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(a01, eps)), _mm_cvttpd_epi32(_mm_add_pd(a23, eps)));
    bad = _mm_or_si128(bad, _mm_xor_si128(lo, hi));
    __m128i minorPart;
    if (r.steep) {
      minorPart = _mm_add_epi32(lo, _mm_add_epi32(lo, lo));  // 3t
    } else {
      // t * pitch, exact in doubles
      minorPart = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(lo01), pitch)),
                                     _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(lo23), pitch)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi32(_mm_add_epi32(majorPart, minorBase), minorPart));
    index01 = _mm_add_pd(index01, four);
    index23 = _mm_add_pd(index23, four);
    majorPart = _mm_add_epi32(majorPart, majorStep);
  }
  const bool tailBad = PlaceInteriorPlain(r, i, count, out);
  return tailBad || _mm_movemask_epi8(_mm_cmpeq_epi32(bad, _mm_setzero_si128())) != 0xFFFF;
}
#else
bool PlaceInterior(const InteriorRay& r, int64_t count, int32_t* out) { return PlaceInteriorPlain(r, 0, count, out); }
#endif

// The singles next to a finite single, from its bits (as nextafter gives
// them, without the library call).
float FloatAbove(float f) {
  if (f == 0.0f) return std::numeric_limits<float>::denorm_min();
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  b = f > 0.0f ? b + 1 : b - 1;
  std::memcpy(&f, &b, sizeof b);
  return f;
}
float FloatBelow(float f) { return -FloatAbove(-f); }

}  // namespace

// The two thresholds of Lemma R2.
MinorClamp MinorClampOf(int64_t start, int64_t lo, int64_t hiExclusive) {
  // The same single the step loop tests: float(long double(start) + acc).
  auto single = [start](double acc) { return Ext(StoreSingle(Ext(start) + acc)); };
  // Each test asks whether that single reaches a whole number: it does
  // from the midpoint between the least single at or above the number and
  // the single below that, up to the rounding of start + acc to 64 bits
  // (2^-63 of the number) and of the midpoint less start (an ulp); the
  // spread is some eight times that.
  auto bracket = [&](int64_t limit, auto holds) {
    float least = StoreSingle(Ext(limit));
    if (Ext(least) < Ext(limit)) least = FloatAbove(least);
    const double guess = (double(least) + double(FloatBelow(least))) / 2 - double(start);
    const double spread =
        0x1p-60 * (std::fabs(double(limit)) + std::fabs(double(start))) + 0x1p-49 * std::fabs(guess) + 0x1p-1070;
    return Threshold(holds, guess, spread);
  };
  return {bracket(hiExclusive, [&](double acc) { return single(acc) >= Ext(hiExclusive); }),
          bracket(lo, [&](double acc) { return !(single(acc) < Ext(lo)); })};
}

int64_t ExactRaySteps(const RayPlan& p, const RayLimits& lim, int32_t pitch, int64_t maxSteps, int32_t* out) {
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
    out[i] = int32_t(row * pitch + col * 3);
    if (stop) return i + 1;
    if (p.branch != RayBranch::Diagonal) acc = NextAcc(acc, p.slope);
  }
  return last + 1;
}

int64_t RaySteps(const RayPlan& p, const RayLimits& lim, const RayClamps& clamps, int32_t pitch, int64_t maxSteps,
                 int32_t* out) {
  const int64_t last = std::min(p.steps, maxSteps - 1);
  if (p.branch == RayBranch::Diagonal || last < 1 || p.steps > (int64_t(1) << 30))
    return ExactRaySteps(p, lim, pitch, maxSteps, out);

  // Rows (steep) or columns (shallow) are major.
  const bool steep = p.branch == RayBranch::Steep;
  const int64_t majorStart = steep ? p.Y0 : p.X0, minorStart = steep ? p.X0 : p.Y0;
  const int64_t majorLo = steep ? lim.Top : lim.Left, majorHi = steep ? lim.RL : lim.CL;
  const int64_t minorLo = steep ? lim.Left : lim.Top, minorHi = steep ? lim.CL : lim.RL;
  const MinorClamp& clamp = steep ? clamps.Cols : clamps.Rows;
  const int64_t dir = p.forward ? 1 : -1;
  // The step at which the major coordinate leaves the area and is clamped.
  const int64_t majorClampAt = MajorClampStep(majorStart, majorLo, majorHi, p.forward);

  // Every rounding of the accumulator is off by at most 2^-52 of |acc|
  // (to 64 bits and then to 53), and |acc| <= A over the ray; i * slope
  // rounds once more, and so do i*slope -+ eps.  Doubling the sum of these
  // leaves room for the rounding of eps itself (Lemma R1).
  const double N = double(p.steps);
  const double A = N * std::fabs(p.slope) + 1.0;
  const double eps = (N + 2.0) * A * 0x1p-51;

  // The interior: the steps before any clamp can happen, whose acc
  // intervals lie well inside the 32-bit range.  acc moves one way, and so do
  // i * slope and the interval around it, so checking the interior's last
  // step checks them all (Lemma R3).  The steps are placed first and
  // checked after: one interval that does not truncate to one whole number
  // sends the ray to the exact walk.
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
    const InteriorRay ray{p.slope, eps, int32_t(majorStart), int32_t(minorStart), int32_t(dir), steep, pitch};
    const bool bad = PlaceInterior(ray, interior, out);
    // The interior's minor coordinates run from the start to its last one.
    const int64_t minorEnd = minorStart + int32_t(double(interior - 1) * p.slope - eps);
    if (bad || minorEnd < minorLo || minorEnd >= minorHi) return ExactRaySteps(p, lim, pitch, maxSteps, out);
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
    if (!(lo > -kReach && hi < kReach)) return ExactRaySteps(p, lim, pitch, maxSteps, out);
    // Each test below is decided where both ends agree (Lemmas A3, R2).
    const int64_t t = int64_t(lo);
    if (t != int64_t(hi)) return ExactRaySteps(p, lim, pitch, maxSteps, out);
    int64_t minor = minorStart + t;
    if (lo >= clamp.Hi) {
      minor = minorHi - 1;
      stop = true;
    } else if (hi >= clamp.Hi) {
      return ExactRaySteps(p, lim, pitch, maxSteps, out);
    } else if (hi < clamp.Lo) {
      minor = minorLo;
      stop = true;
    } else if (lo < clamp.Lo) {
      return ExactRaySteps(p, lim, pitch, maxSteps, out);
    } else if (minor >= minorHi) {
      minor = minorHi - 1;
      stop = true;
    } else if (minor < minorLo) {
      minor = minorLo;
      stop = true;
    }
    out[i] = int32_t(steep ? major * pitch + minor * 3 : minor * pitch + major * 3);
    if (stop) return i + 1;
  }
  return last + 1;
}

}  // namespace shadix
