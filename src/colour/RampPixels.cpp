// RampPixels: the one point that picks how ramps are converted, the range
// check that lets a ramp into the double lanes, and the two paths that need
// no special instructions: the extended chain itself and the double chain
// one value at a time.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "base/CpuFeatures.h"
#include "colour/RampPixels.h"
#include "colour/ColourLanes.h"

namespace {

using namespace shadix;

// One double at a time: the lanes' chain on a processor without vector
// units we use.  Plain double arithmetic, so only where doubles are
// evaluated as doubles (not in x87 registers).
struct Scalar {
  using V = double;
  using M = bool;
  static constexpr int N = 1;

  SHADIX_LANE V Set(double x) { return x; }
  SHADIX_LANE V Load(const double* p) { return *p; }
  // Positions k, k + 1, ... (whole numbers, exact).
  SHADIX_LANE V Positions(double k) { return k; }
  SHADIX_LANE V Add(V a, V b) { return a + b; }
  SHADIX_LANE V Sub(V a, V b) { return a - b; }
  SHADIX_LANE V Mul(V a, V b) { return a * b; }
  // a * b - product exactly, without a fused multiply-add: Dekker's
  // product of halves split by Veltkamp (no value here is large enough to
  // overflow the split or small enough for the halves to underflow).
  SHADIX_LANE V ProductError(V a, V b, V product) {
    auto split = [](double x, double& hi, double& lo) {
      const double c = 134217729.0 * x;  // 2^27 + 1
      hi = c - (c - x);
      lo = x - hi;
    };
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    return ((ah * bh - product) + ah * bl + al * bh) + al * bl;
  }
  SHADIX_LANE V Abs(V a) { return std::fabs(a); }
  SHADIX_LANE V Single(V a) { return double(float(a)); }
  SHADIX_LANE V SingleOfBoth(V lo, V hi, M& same) {
    const float a = float(lo), b = float(hi);
    uint32_t abits, bbits;
    std::memcpy(&abits, &a, sizeof a);
    std::memcpy(&bbits, &b, sizeof b);
    same = abits == bbits;  // bit for bit: -0 and +0 differ
    return a;
  }
  SHADIX_LANE M Lt(V a, V b) { return std::isless(a, b); }
  SHADIX_LANE M Gt(V a, V b) { return std::isgreater(a, b); }
  SHADIX_LANE M Eq(V a, V b) { return !std::islessgreater(a, b) && !std::isunordered(a, b); }
  SHADIX_LANE M True() { return true; }
  SHADIX_LANE M And(M a, M b) { return a && b; }
  SHADIX_LANE M Or(M a, M b) { return a || b; }
  SHADIX_LANE M AndNot(M a, M b) { return a && !b; }
  SHADIX_LANE V Select(M m, V a, V b) { return m ? a : b; }
  SHADIX_LANE unsigned Bits(M m) { return m ? 1u : 0u; }
  SHADIX_LANE void Times255(V f, int32_t* out) { *out = int32_t(f * 255.0); }
  // The pixel as blue, green, red, where lanes holds the one lane.
  SHADIX_LANE void Pixels(V fr, V fg, V fb, unsigned lanes, uint8_t* out) {
    if (lanes == 0) return;
    out[0] = uint8_t(int32_t(fb * 255.0));
    out[1] = uint8_t(int32_t(fg * 255.0));
    out[2] = uint8_t(int32_t(fr * 255.0));
  }
  // Spot i's position and ramp step, or zeros for no spot (n = 0) or a
  // spot with no ramp; the lane is live where there is a ramp.
  SHADIX_LANE unsigned Gather(const ColourSpots& spots, int64_t i, int n, V& k, V (&step)[3]) {
    const int32_t* spot = spots.spots + 2 * i;
    if (n < 1 || spot[0] < 0) {
      k = step[0] = step[1] = step[2] = 0;
      return 0;
    }
    const float* s = spots.steps + 3 * int64_t(spot[0]);
    k = spot[1];
    for (int c = 0; c < 3; ++c) step[c] = s[c];
    return 1;
  }
};

// The whole ramp within the range the lanes are proven for (see
// colourlanes::kMaxComponent): the ramp is linear in k, so its two ends
// bound it.
bool ColourRampFits(const ColourRamp& r) {
  using colourlanes::kMaxComponent;
  using colourlanes::kMaxPosition;
  const double first = double(r.k0), last = double(r.k0 + r.count - 1);
  if (!(std::fabs(first) < kMaxPosition && std::fabs(last) < kMaxPosition)) return false;
  for (int c = 0; c < 3; ++c) {
    if (!(std::isless(std::fabs(r.start[c]), colourlanes::kMaxStep) &&
          std::isless(std::fabs(r.step[c]), colourlanes::kMaxStep)))
      return false;
    for (const double k : {first, last})
      if (!std::isless(std::fabs(k * r.step[c] + r.start[c]), kMaxComponent[c])) return false;
  }
  return true;
}

int64_t RampPixelsExtended(const ColourRamp& ramp) {
  for (int64_t i = 0; i < ramp.count; ++i) RampPixelExtended(ramp, ramp.k0 + i, ramp.out + i * ramp.strideBytes);
  return ramp.count;
}

// Spots share the start, which the lanes need in range; each lane checks
// its own step and position.
bool ColourSpotsFit(const ColourSpots& s) {
  for (int c = 0; c < 3; ++c)
    if (!std::isless(std::fabs(s.start[c]), colourlanes::kMaxComponent[c])) return false;
  return true;
}

int64_t SpotPixelsExtended(const ColourSpots& spots) {
  int64_t converted = 0;
  for (int64_t i = 0; i < spots.count; ++i)
    if (spots.spots[2 * i] >= 0) SpotPixelExtended(spots, i), ++converted;
  return converted;
}

using Kernel = int64_t (*)(const ColourRamp&);
using SpotKernel = int64_t (*)(const ColourSpots&);

SpotKernel SpotKernelOf(ColourPath path) {
  switch (path) {
    case ColourPath::ScalarDouble: return SpotPixelsScalarDouble;
#if SHADIX_X86_64
    case ColourPath::Sse2: return sse2::SpotPixels;
    case ColourPath::Avx2: return avx2::SpotPixels;
    case ColourPath::Avx512: return avx512::SpotPixels;
#endif
    default: break;
  }
  return SpotPixelsExtended;
}

int64_t ConvertSpots(SpotKernel kernel, const Hsl& start, const Hsl* steps, const int32_t* spots, int64_t count,
                     TPixel24* out) {
  static_assert(sizeof(Hsl) == 3 * sizeof(float) && sizeof(TPixel24) == 3, "plain triples");
  if (count <= 0) return 0;
  const ColourSpots s{{start.H, start.S, start.L}, reinterpret_cast<const float*>(steps), spots, count,
                      reinterpret_cast<uint8_t*>(out)};
  if (kernel != SpotPixelsExtended && !ColourSpotsFit(s)) return SpotPixelsExtended(s);
  return kernel(s);
}

Kernel KernelOf(ColourPath path) {
  switch (path) {
    case ColourPath::ScalarDouble: return RampPixelsScalarDouble;
#if SHADIX_X86_64
    case ColourPath::Sse2: return sse2::RampPixels;
    case ColourPath::Avx2: return avx2::RampPixels;
    case ColourPath::Avx512: return avx512::RampPixels;
#endif
    default: break;
  }
  return RampPixelsExtended;
}

int64_t Convert(Kernel kernel, const Hsl& start, const Hsl& step, int64_t k0, int64_t k1, TPixel24* out,
                ptrdiff_t stride) {
  if (k1 <= k0) return 0;
  const ColourRamp ramp{{start.H, start.S, start.L}, {step.H, step.S, step.L}, k0, k1 - k0,
                        reinterpret_cast<uint8_t*>(out), stride * ptrdiff_t(sizeof(TPixel24))};
  if (kernel != RampPixelsExtended && !ColourRampFits(ramp)) return RampPixelsExtended(ramp);
  return kernel(ramp);
}

// Whether a path runs at a level: the double lanes need doubles evaluated
// as doubles (not in x87 registers), the vector ones their instruction set.
bool PathAllowedAt(ColourPath path, CpuLevel level) {
  switch (path) {
    case ColourPath::Extended: return true;
    case ColourPath::ScalarDouble: return FLT_EVAL_METHOD == 0;
#if SHADIX_X86_64
    case ColourPath::Sse2: return FLT_EVAL_METHOD == 0;
    case ColourPath::Avx2: return FLT_EVAL_METHOD == 0 && level >= CpuLevel::Avx2;
    case ColourPath::Avx512: return FLT_EVAL_METHOD == 0 && level >= CpuLevel::Avx512;
#endif
    default: return false;
  }
}

ColourPath FastestPathAt(CpuLevel level) {
  for (const ColourPath p : {ColourPath::Avx512, ColourPath::Avx2, ColourPath::Sse2, ColourPath::ScalarDouble})
    if (PathAllowedAt(p, level)) return p;
  return ColourPath::Extended;
}

// The colour chain's dispatch table: the fastest path of each level.
struct ColourKernels {
  Kernel ramp;
  SpotKernel spots;
};
ColourKernels FillColourKernels(CpuLevel level) {
  const ColourPath path = FastestPathAt(level);
  return {KernelOf(path), SpotKernelOf(path)};
}

}  // namespace

namespace shadix {

void RampPixelExtended(const ColourRamp& ramp, int64_t k, uint8_t* out) {
  const Hsl start{ramp.start[0], ramp.start[1], ramp.start[2]}, step{ramp.step[0], ramp.step[1], ramp.step[2]};
  const TPixel24 p = ToPixel(RampAt(start, step, Ext(k)));
  out[0] = p.Blue;
  out[1] = p.Green;
  out[2] = p.Red;
}

void SpotPixelExtended(const ColourSpots& spots, int64_t i) {
  const int32_t* spot = spots.spots + 2 * i;
  const float* step = spots.steps + 3 * int64_t(spot[0]);
  const Hsl start{spots.start[0], spots.start[1], spots.start[2]};
  const TPixel24 p = ToPixel(RampAt(start, Hsl{step[0], step[1], step[2]}, Ext(spot[1])));
  uint8_t* out = spots.out + 3 * i;
  out[0] = p.Blue;
  out[1] = p.Green;
  out[2] = p.Red;
}

int64_t RampPixelsScalarDouble(const ColourRamp& ramp) { return colourlanes::Run<Scalar>(ramp); }
int64_t SpotPixelsScalarDouble(const ColourSpots& spots) { return colourlanes::RunSpots<Scalar>(spots); }

bool ColourPathAvailable(ColourPath path) { return PathAllowedAt(path, ActiveCpuLevel()); }

const char* ColourPathName(ColourPath path) {
  switch (path) {
    case ColourPath::Extended: return "extended";
    case ColourPath::ScalarDouble: return "double";
    case ColourPath::Sse2: return "sse2";
    case ColourPath::Avx2: return "avx2";
    case ColourPath::Avx512: return "avx512";
  }
  return "?";
}


void RampPixels(const Hsl& start, const Hsl& step, int64_t k0, int64_t k1, TPixel24* out, ptrdiff_t stride) {
  Convert(DispatchTable<ColourKernels, FillColourKernels>().ramp, start, step, k0, k1, out, stride);
}

int64_t RampPixelsOn(ColourPath path, const Hsl& start, const Hsl& step, int64_t k0, int64_t k1, TPixel24* out,
                     ptrdiff_t stride) {
  return Convert(KernelOf(path), start, step, k0, k1, out, stride);
}

void SpotPixels(const Hsl& start, const Hsl* steps, const int32_t* spots, int64_t count, TPixel24* out) {
  ConvertSpots(DispatchTable<ColourKernels, FillColourKernels>().spots, start, steps, spots, count, out);
}

int64_t SpotPixelsOn(ColourPath path, const Hsl& start, const Hsl* steps, const int32_t* spots, int64_t count,
                     TPixel24* out) {
  return ConvertSpots(SpotKernelOf(path), start, steps, spots, count, out);
}

}  // namespace shadix
