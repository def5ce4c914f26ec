// The two fans of rays around a centre: "Radiation" (every ray a ramp from
// the from colour toward the to colour) and "Radiation1" (single-colour rays
// whose colour steps once around the full turn from the start angle).
//
// There are 360 * c rays, c per degree, where c grows by one for every
// 40.51629119 pixels of radius (about 1 / (sqrt 2 * sin 1°): neighbouring
// rays stay within a pixel's diagonal of each other at the rim), up to 256.
// Rays are drawn clockwise and later rays overwrite earlier ones; every ray
// writes the centre pixel.  Nothing is drawn for a centre outside the
// bitmap.
//
// The bytes are those of drawing every ray with DrawGradientRay, in order.
// What makes it fast:
//   - each ray is set up once (PlanRay, and where it ends), the rays shared
//     out between the threads;
//   - the part of that set-up that depends on the angle alone (its sine,
//     cosine and tangents, its branch) is kept from call to call
//     (FanAngles), so a drag pays only for what the centre changes; so are
//     the radial fan's ramp steps and the conic fan's ray colours while
//     what they depend on repeats;
//   - the last writer of every pixel is worked out pixel by pixel
//     (FanOwners), so each pixel the fan covers is converted and written
//     once, however many rays cross it, and no mask of written pixels is
//     kept: past the set-up of the rays, the cost follows the pixels;
//   - over a small area, where hundreds of rays cross every pixel, only the
//     rays some pixel may still show are set up at all (KeptRays);
//   - the conic fan's rays are one colour each, converted once per ray (and
//     once per run of rays with the same colour);
//   - the covered rectangle is cut into tiles, taken in turn by whichever
//     thread is free (up to kMaxDrawThreads); a pixel's value depends on no
//     other pixel, so the bytes do not depend on the split.
// Areas wider or taller than FanOwners takes (millions of pixels on a side,
// a bitmap one pixel high, say) are drawn the older ways: rays replayed
// backward over a mask of written pixels, split at the centre's row between
// two threads, or ray by ray.
#include "raster/fan/Fans.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "colour/RampPixels.h"
#include "raster/fan/owners/FanOwners.h"
#include "raster/fan/KeptRays.h"
#include "raster/fan/owners/OwnerKernels.h"
#include "raster/fan/RayAngles.h"
#include "raster/ray/RayPlan.h"
#include "raster/ray/RaySteps.h"
#include "base/Workers.h"

using namespace shadix;

namespace {

const double kDensityThreshold = 40.51629119;
// The double's reciprocal, rounded once to a 64-bit significand.
const Ext kDensityScale = 1.0L / Ext(kDensityThreshold);

bool CentreInBitmap(TPoint centre, const TBitmap& bitmap) {
  return centre.X >= 0 && centre.X < bitmap.Width() && centre.Y >= 0 && centre.Y < bitmap.Height();
}

}  // namespace

namespace shadix {

int32_t RayDensity(float radius) {
  if (!std::isgreater(Ext(radius), Ext(kDensityThreshold))) return 1;
  // At most 256 rays per degree (a radius from about 10372 pixels up,
  // infinity included), so that no fan takes more than 92,160 rays.  The
  // rays of a denser fan would lie closer than 1/256 degree apart and only
  // repeat each other's pixels inside any bitmap that can be allocated.
  const Ext scaled = Ext(radius) * kDensityScale;
  if (!(scaled < Ext(kMaxRayDensity))) return kMaxRayDensity;
  return int32_t(Trunc64(scaled)) + 1;
}

float RadialRayAngle(int32_t c, int32_t i, int32_t j) { return StoreSingle(Ext(i) + Ext(j) * (1.0L / Ext(c))); }

ConicSchedule::ConicSchedule(float startDeg, int32_t c, TColor fromColor, TColor toColor)
    : t_(StoreSingle(1.0L / Ext(c))),
      o_(Trunc32(Ext(startDeg) / Ext(t_))),
      end_(ColorToHsl(toColor)),
      step_(RampStep(end_, ColorToHsl(fromColor), 360.0L * Ext(c))) {}

float ConicSchedule::Angle(int32_t i, int32_t j) const { return StoreSingle(Ext(i) + Ext(o_ + j) * Ext(t_)); }

TColor ConicSchedule::Colour(int64_t m) const {
  const Hsl hsl = RampAt(end_, step_, Ext(m));
  int32_t r, g, b;
  HSLToRGB(hsl.H, hsl.S, hsl.L, &r, &g, &b);
  // The low 8 bits of each part, and 0 above: a plain colour, never a
  // system-colour code.
  return TColor(uint32_t(r & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF) << 16);
}

void ConicSchedule::Colours(int64_t first, int64_t end, TPixel24* out) const {
  // Colour(m) keeps the low 8 bits of each part, as a pixel does.
  RampPixels(end_, step_, first, end, out);
}

}  // namespace shadix


namespace {

// Bitmaps taller than this are drawn by one thread: past 2^24 a single no
// longer holds every row, and a ray's rows need not stay on one side of the
// centre's.
const int64_t kMaxSplitHeight = int64_t(1) << 24;
// On the older path, the radial fan's written-pixel mask covers the rows the
// fan can reach, a byte for every byte of them; a larger mask is not made,
// and such a fan is drawn ray by ray, as DrawGradientRay draws it.
const int64_t kMaxMaskBytes = int64_t(1) << 27;
// A longer ray than this would need too large a step buffer: such a fan is
// drawn ray by ray, as DrawGradientRay draws it.
const int64_t kMaxBufferedSteps = int64_t(1) << 24;

// The rows one part of a call owns, as byte offsets of their pixels: with
// two parts, part 0 the rows up to and including the centre's and part 1
// the rows below; with one, all.
struct Band {
  int64_t First, Last;
  Band(int part, int parts, int64_t Y0, int64_t pitch)
      : First(parts == 1 || part == 0 ? std::numeric_limits<int64_t>::min() : (Y0 + 1) * pitch),
        Last(parts == 1 || part == 1 ? std::numeric_limits<int64_t>::max() : (Y0 + 1) * pitch - 1) {}
  bool Has(int64_t offset) const { return offset >= First && offset <= Last; }
};

// Whether a ray's rows run down from the centre's row (else they run up or
// stay on it).  For the shallow branch that is the sign of acc.
bool RowsGoDown(const RayPlan& p) { return p.branch == RayBranch::Shallow ? p.slope > 0 : p.forward; }

// How many of a ray's first steps a part needs: those that can land on its
// rows.  The part below the centre needs nothing of a ray going up; the
// part above needs only the steps of a ray going down that are still on the
// centre's row: the first one, and the second when the centre is on the
// area's last row (it is clamped back onto that row and ends the ray); for
// a shallow ray those while acc < 1, and the clamped one after them.
int64_t StepsFor(const RayPlan& p, int part, int parts, int64_t all) {
  if (parts == 1) return all;
  const bool down = RowsGoDown(p);
  if (part == 1) return down ? all : 0;
  if (!down) return all;
  if (p.branch != RayBranch::Shallow) return std::min<int64_t>(2, all);
  const double prefix = 1.0 / std::fabs(p.slope);
  return prefix < double(all) ? std::min(all, int64_t(prefix) + 3) : all;
}

// The shared state of one fan call.
struct FanCall {
  TBitmap* bitmap;
  int64_t rays;
  Area area;
  RayLimits lim;
  int64_t bufferSteps;  // the most steps a ray can take here, plus one
  int64_t pitch;        // bytes from one row to the next

  FanCall(TBitmap* b, float radius, const TRect* clip, int32_t c)
      : bitmap(b), rays(360 * int64_t(c)), area(*b, clip), lim(area), pitch(int64_t(b->BytesPerLine())) {
    // The major coordinate moves one pixel a step and is clamped inside the
    // area, and the steps are at most |E - S| <= |radius| + 1.
    const int64_t across = std::max(lim.CL - lim.Left, lim.RL - lim.Top) + 2;
    const Ext reach = std::fabs(Ext(radius)) + 3;
    bufferSteps = std::isless(reach, Ext(across)) ? Trunc64(reach) : across;
  }

  // Whether the fast paths apply: the steps of a ray fit a buffer, and
  // every pixel's byte offset fits 31 bits.
  bool Buffered() const { return bufferSteps <= kMaxBufferedSteps && lim.RL * pitch < (int64_t(1) << 31); }
  // The mask and ray-replay paths split rows at the centre's row: two parts at most.
  int Parts(int parts) const { return lim.RL - lim.Top > kMaxSplitHeight ? 1 : std::min(parts, 2); }
  int64_t Steps(const RayPlan& p, const RayClamps& clamps, int64_t want, int32_t* out) const {
    return RaySteps(p, lim, clamps, int32_t(pitch), want, out);
  }
  void Put(int64_t offset, TPixel24 colour) const {
    uint8_t* px = bitmap->Bits() + offset;
    px[0] = colour.Blue;
    px[1] = colour.Green;
    px[2] = colour.Red;
  }
};

// Each part plans its stretch of the rays, a batch at a time, and hands
// each batch to use(part, first ray, plans, count, stops, known).  The
// plans go into table, where the caller keeps them all; otherwise into a
// batch that stays in the cache, and each ray goes to the owners' set-up
// (Begin'd here) from there: a table of every ray's plan is megabytes
// long.  stops[k] is ray first + k's EndOf where bit k of known is set.
constexpr int64_t kPlanBatch = 64;

// Plans rays [first, end) a batch at a time and hands each batch to use,
// as PlanInParts says.
template <class Use>
void PlanBatches(const FanCall& f, TPoint centre, float radius, const FanAngleTable& angles, RayPlan* table,
                 FanOwners::Setup* setup, int part, int64_t first, int64_t end, Use& use) {
  RayPlan batch[kPlanBatch];
  TPoint ends[kPlanBatch];
  FanOwners::RayEnd stops[kPlanBatch];
  for (int64_t m = first; m < end; m += kPlanBatch) {
    const int64_t n = std::min(kPlanBatch, end - m);
    RayPlan* const out = table ? table + m : batch;
    const RayShapeSpan shapes(angles.shapes, m);
    PlanRays(f.area, centre, radius, shapes, RayTrigSpan(angles.trig, m), n, out, ends);
    const uint64_t known = setup ? setup->Stops(ends, shapes, n, stops) : 0;
    use(part, m, static_cast<const RayPlan*>(out), n, static_cast<const FanOwners::RayEnd*>(stops), known);
  }
}

template <class Use>
void PlanInParts(const FanCall& f, TPoint centre, float radius, const FanAngleTable& angles, RayPlan* table,
                 FanOwners::Setup* setup, Use use) {
  RunParts([&](int part, int parts) {
    if (setup) setup->Begin(part, parts);
    PlanBatches(f, centre, radius, angles, table, setup, part, f.rays * part / parts, f.rays * (part + 1) / parts,
                use);
  });
}

thread_local KeptPlan tKept;

// Over a small area, only the rays that some pixel may still show
// (KeptRays): each part finds those of its stretch of ray numbers and hands
// them to use one at a time, as PlanInParts hands its batches, and the runs
// of rays that must all be planned in batches.  False
// where every ray is needed: then use may have had some rays already, and
// the caller plans them all afresh.  The parts are cut where the work is
// shared evenly (KeptWorkCut), not the rays: the kept rays crowd into the
// directions in which the area lies far from the centre (a centre in a
// corner sees a quarter of the turn).
template <class Use>
bool PlanKept(const FanCall& f, TPoint centre, float radius, const FanAngleTable& angles, const RayClamps& clamps,
              FanOwners::Setup& setup, Use use) {
  const int eighths = KeptEighths(f.area, centre, radius, angles);
  if (eighths < kKeptEighths) return false;
  std::atomic<bool> fits{true};
  std::atomic<int64_t> keptRays{0};
  auto job = [&](int part, int parts) {
    KeptPlan& kept = tKept;
    const int64_t first = KeptWorkCut(f.area, centre, angles, part, parts),
                  end = KeptWorkCut(f.area, centre, angles, part + 1, parts);
    if (!KeptRays(f.area, centre, radius, angles, clamps, first, end, kept, &keptRays)) {
      fits = false;
      return;
    }
    setup.Begin(part, parts);
    // The kept rays and the runs, merged in ray order.
    auto run = kept.runs.begin();
    for (const KeptRay& k : kept.rays) {
      for (; run != kept.runs.end() && run->first < k.m; ++run)
        PlanBatches(f, centre, radius, angles, nullptr, &setup, part, run->first, run->end, use);
      use(part, k.m, &k.plan, 1, &k.end, k.known ? 1 : 0);
    }
    for (; run != kept.runs.end(); ++run)
      PlanBatches(f, centre, radius, angles, nullptr, &setup, part, run->first, run->end, use);
  };
  // Below some thousand pixels the kept rays are few: waking another thread
  // would cost more than it saves, unless some rays are planned in full.
  if ((f.lim.CL - f.lim.Left) * (f.lim.RL - f.lim.Top) < 1024 && eighths == 8)
    job(0, 1);
  else
    RunParts(job);
  return fits;
}

bool AnyDraws(const std::vector<RayPlan>& plans) {
  return std::any_of(plans.begin(), plans.end(), [](const RayPlan& p) { return p.draws; });
}

thread_local std::vector<int32_t> tSteps;
thread_local std::vector<RayPlan> tPlans;
thread_local std::vector<TPixel24> tPixels;
// What tPixels holds the conic fan's ray colours for: they depend on the
// rays per degree and the two colours alone (c = 0: nothing yet); and which
// rays' colours it holds, a flag a ray (a fan over a small area colours
// only the rays it keeps).
struct ConicColours {
  int32_t c;
  TColor from, to;
  bool operator==(const ConicColours& o) const { return c == o.c && from == o.from && to == o.to; }
};
thread_local ConicColours tPixelsFor{0, 0, 0};
thread_local std::vector<uint8_t> tColoured;
// The same pixels as numbers, the keys of the conic fan's owners.
thread_local std::vector<uint32_t> tKeys;
thread_local std::vector<Hsl> tRamps;
// The ramp length each of tRamps was worked out for (0: none; a length is
// at least 1), and the colours they ramp between.  A ramp step depends on
// these alone, so a drag that draws the same fan again finds most of its
// steps here.
thread_local std::vector<double> tRampLengths;
thread_local Hsl tRampFrom{}, tRampTo{};
// The radial fan's keys: a ray's colour where the ray keeps the from
// colour over every step it draws, else a number no colour has.
thread_local std::vector<uint32_t> tRadialKeys;
thread_local std::vector<uint8_t> tWritten;
thread_local std::vector<int64_t> tFresh;

int32_t* StepBuffer(const FanCall& f) {
  if (tSteps.size() < size_t(f.bufferSteps)) tSteps.resize(size_t(f.bufferSteps));
  return tSteps.data();
}

int64_t* FreshBuffer(const FanCall& f) {
  if (tFresh.size() < size_t(f.bufferSteps)) tFresh.resize(size_t(f.bufferSteps));
  return tFresh.data();
}

thread_local std::vector<PixelOwner> tOwners;

// Writes every pixel some ray reaches, once: writeRow(owners, w, pixels)
// writes a run of w pixels of one row from their owners, leaving those
// with no owner (ray -1) as they are.  The covered rectangle is cut into
// tiles, which go to whichever thread is free next.  A 64x64 tile's owners
// (32 KB) stay in the first-level cache while the shallow families fill
// them column by column; 128 measured 10-20 % slower, 32 slower again.
const int64_t kTileSide = 64;

template <class WriteRow>
void DrawOwned(const FanCall& f, const FanOwners& owners, WriteRow writeRow) {
  const int64_t rows = owners.RowEnd() - owners.RowFirst(), cols = owners.ColEnd() - owners.ColFirst();
  if (rows <= 0 || cols <= 0) return;
  const int64_t across = (cols + kTileSide - 1) / kTileSide, down = (rows + kTileSide - 1) / kTileSide;
  std::atomic<int64_t> nextTile{0};
  auto job = [&](int, int) {
    std::vector<PixelOwner>& out = tOwners;
    out.resize(size_t(kTileSide * kTileSide));
    FanOwners::Cursor cursor;
    uint8_t* const bits = f.bitmap->Bits();
    for (int64_t tile = nextTile++; tile < across * down; tile = nextTile++) {
      const int64_t top = owners.RowFirst() + tile / across * kTileSide, left = owners.ColFirst() + tile % across * kTileSide;
      const int64_t h = std::min(kTileSide, owners.RowEnd() - top), w = std::min(kTileSide, owners.ColEnd() - left);
      owners.Tile(top, left, h, w, cursor, out.data());
      for (int64_t y = 0; y < h; ++y) writeRow(out.data() + y * w, w, bits + (top + y) * f.pitch + left * 3);
    }
  };
  // One tile is this thread's: waking another would cost more than it takes.
  if (across * down == 1)
    job(0, 1);
  else
    RunParts(job);
}


// A pixel's three bytes as a number: blue, green, red from the low byte.
uint32_t PixelKey(TPixel24 p) { return uint32_t(p.Blue) | uint32_t(p.Green) << 8 | uint32_t(p.Red) << 16; }

// Whether every step 0 .. last of a ramp from start by step stores start
// itself, bit for bit (last: the most steps a ray takes, its diagonal
// ones included), judged without working the steps: a sufficient test.
// Per component, k * step (exact in extended precision) moves the sum by
// d = |k * step| <= |last * step|.  Where d is below an eighth of start's
// ulp, the extended sum lies within an eighth of an ulp of start (rounding
// is monotone and start is a single), nearer to start than to any other
// single, even the closer ones below a power of two: it stores start.  A
// zero start keeps only a zero step (+0 + +-0 is +0; -0 is never kept).
// The double product below is within a few units in 2^-53 of d, so asking
// for d < ulp / 16 leaves a wide margin.
// What depends on start alone (its ulps) is worked out once per fan.
class KeepsStart {
 public:
  explicit KeepsStart(const Hsl& start) {
    const float parts[] = {start.H, start.S, start.L};
    for (int c = 0; c < 3; ++c) {
      const float s = parts[c];
      zero_[c] = s != 0 ? 0 : std::signbit(s) ? -1 : 1;
      // The next single up from |s| (finite: a colour's component), by its bits.
      const float a = std::fabs(s);
      uint32_t bits;
      std::memcpy(&bits, &a, sizeof bits);
      ++bits;
      float next;
      std::memcpy(&next, &bits, sizeof next);
      bound_[c] = (double(next) - double(a)) * 0.0625;
    }
  }
  bool operator()(const Hsl& step, int64_t last) const {
    const double k = double(last);
    return Keeps(0, step.H, k) && Keeps(1, step.S, k) && Keeps(2, step.L, k);
  }

 private:
  bool Keeps(int c, float t, double k) const {
    if (zero_[c] != 0) return zero_[c] > 0 && t == 0;
    return k * std::fabs(double(t)) < bound_[c];
  }
  double bound_[3];  // a sixteenth of the ulp of each part
  int zero_[3];      // +1 for a part +0, -1 for -0, else 0
};

// A row of owners that carry their rays' keys (blue, green, red and a
// zero, in memory order) in place of their steps.  A run of owned pixels is
// written four bytes a pixel, each store's fourth byte overwritten by the
// next pixel's, and its last pixel three bytes.  A function of its own, so
// that its few values stay in registers: inlined into the tile loop, the
// output pointer was kept in memory, and each store waited on the one
// before.  Where the processor has a vector kernel for it, that writes the
// row.
[[gnu::noinline]] void WriteCarried(const PixelOwner* o, int64_t w, uint8_t* px) {
  if (const CarriedRowKernel kernel = ActiveOwnerKernels().carriedRow) return kernel(o, w, px);
  for (int64_t x = 0; x < w;) {
    if (o[x].ray < 0) {
      ++x;
      continue;
    }
    int64_t end = x + 1;
    while (end < w && o[end].ray >= 0) ++end;
    uint8_t* out = px + 3 * x;
    for (; x + 1 < end; ++x, out += 3) {
      const uint32_t bytes = uint32_t(o[x].step);
      std::memcpy(out, &bytes, 4);
    }
    const uint32_t bytes = uint32_t(o[x].step);
    std::memcpy(out, &bytes, 3);
    ++x;
  }
}

// A row of owners that all keep one colour, kept (its key), written as
// that colour's pixels, in one pass with the test of their keys: false at the
// first owner with another key, the row then part-written.  A null key:
// every ray keeps it, and the row is written without a look.
[[gnu::noinline]] bool WriteKept(const PixelOwner* o, int64_t w, uint8_t* px, const uint32_t* key, uint32_t kept) {
  if (const KeptRowKernel kernel = ActiveOwnerKernels().keptRow) return kernel(o, w, px, key, kept);
  for (int64_t x = 0; x < w; ++x) {
    if (o[x].ray < 0) continue;
    if (key && key[o[x].ray] != kept) return false;
    std::memcpy(px + 3 * x, &kept, 3);
  }
  return true;
}

}  // namespace

void DrawRadialGradient(TPoint centre, TBitmap* bitmap, float radius, TColor fromColor, TColor toColor,
                        const TRect* clip) {
  const int32_t c = RayDensity(radius);
  if (!CentreInBitmap(centre, *bitmap)) return;
  const FanCall f(bitmap, radius, clip, c);
  // A centre outside the clip's area draws no ray.
  if (!f.lim.Contains(centre)) return;
  // The rows the fan can reach, for the mask of written pixels: a byte for
  // every byte of those rows, indexed by byte offset.
  const Ext reach = std::fabs(Ext(radius)) + 2;
  const int64_t R = std::isless(reach, 4294967296.0L) ? Trunc64(reach) : int64_t(1) << 32;
  const int64_t top = std::max(f.lim.Top, centre.Y - R), bottom = std::min(f.lim.RL, centre.Y + R + 1);
  const int64_t maskBytes = (bottom - top) * f.pitch;
  const bool owned = f.Buffered() && FanOwners::Fits(f.lim);
  if (!owned && (!f.Buffered() || maskBytes > kMaxMaskBytes)) {
    for (int32_t i = 0; i < 360; ++i)
      for (int32_t j = 0; j < c; ++j)
        DrawGradientRay(bitmap, centre, radius, 0, RadialRayAngle(c, i, j), fromColor, toColor, clip);
    return;
  }
  // A radius that is not a number gives no ray an extent.
  if (std::isnan(radius)) return;
  const Hsl from = ColorToHsl(fromColor), to = ColorToHsl(toColor);
  const auto angles = FanAngles({kRadialFan, c, 0}, f.rays, [c](int64_t m) {
    return RadialRayAngle(c, int32_t(m / c), int32_t(m % c));
  });
  std::vector<RayPlan>& plans = tPlans;
  std::vector<Hsl>& ramps = tRamps;
  std::vector<double>& rampLengths = tRampLengths;
  ramps.resize(size_t(f.rays));
  rampLengths.resize(size_t(f.rays), 0.0);
  if (std::memcmp(&from, &tRampFrom, sizeof from) != 0 || std::memcmp(&to, &tRampTo, sizeof to) != 0) {
    std::fill(rampLengths.begin(), rampLengths.end(), 0.0);
    tRampFrom = from;
    tRampTo = to;
  }
  const RayClamps clamps(f.lim, centre.X, centre.Y);
  std::vector<uint32_t>& keys = tRadialKeys;
  keys.resize(owned ? size_t(f.rays) : 0);
  const uint32_t fromKey = PixelKey(ToPixel(from));
  const KeepsStart keepsFrom(from);
  // Each part's count of the rays it planned, and of those that keep the
  // from colour.
  struct alignas(64) Counts {
    int64_t planned, steady;
  };
  Counts counts[kMaxDrawThreads] = {};
  FanOwners::Setup setup(f.lim, clamps, f.pitch, centre);
  if (!owned) plans.resize(size_t(f.rays));
  auto use = [&](int part, int64_t first, const RayPlan* batch, int64_t n, const FanOwners::RayEnd* stops,
                 uint64_t known) {
    for (int64_t m = first; m < first + n; ++m) {
      const RayPlan& p = batch[m - first];
      if (p.draws && rampLengths[m] != p.n) {
        ramps[m] = RampStep(from, to, Ext(p.n));
        rampLengths[m] = p.n;
      }
    }
    if (!owned) return;
    setup.AddBatch(part, int32_t(first), batch, n, stops, known);
    int64_t kept = 0;
    for (int64_t m = first; m < first + n; ++m) {
      const RayPlan& p = batch[m - first];
      // Colours take 24 bits: from 2^24 up, a key is a ray's own.
      const bool keeps = p.draws && keepsFrom(ramps[m], p.steps);
      keys[m] = keeps ? fromKey : (uint32_t(1) << 24) + uint32_t(m);
      kept += keeps;
    }
    counts[part].steady += kept;
    counts[part].planned += n;
  };
  if (!owned || !PlanKept(f, centre, radius, *angles, clamps, setup, use)) {
    std::fill(std::begin(counts), std::end(counts), Counts{});
    PlanInParts(f, centre, radius, *angles, owned ? nullptr : plans.data(), owned ? &setup : nullptr, use);
  }
  if (owned ? !setup.AnyDraws() : !AnyDraws(plans)) return;
  bitmap->SetPixelFormat(pf24bit);
  if (owned) {
    // Where most rays keep the from colour (a radius so large that no ray
    // leaves it inside the bitmap), the owners are found by key: such a
    // ray's pixels are the from colour's, whichever of them stands for the
    // owner.
    int64_t planned = 0, steady = 0;
    for (const Counts& k : counts) planned += k.planned, steady += k.steady;
    const bool byKey = 2 * steady >= planned;
    // Where every ray keeps it, no key need be looked at.
    const uint32_t* const keptKeys = steady == planned ? nullptr : keys.data();
    const FanOwners owners(setup, byKey ? keys.data() : nullptr);
    // A pixel shows its ray's ramp at the step that wrote it: the rays
    // share the from colour and each has its own step, so a row of owners
    // is a row of spots on those ramps.  A row of rays that keep the from
    // colour is that colour, where owned: their key is its pixel.
    static_assert(sizeof(PixelOwner) == 2 * sizeof(int32_t) && offsetof(PixelOwner, step) == sizeof(int32_t),
                  "an owner is a spot: ramp, then position");
    DrawOwned(f, owners, [&](const PixelOwner* o, int64_t w, uint8_t* px) {
      if (byKey && WriteKept(o, w, px, keptKeys, fromKey)) return;
      SpotPixels(from, ramps.data(), &o->ray, w, reinterpret_cast<TPixel24*>(px));
    });
    return;
  }

  std::vector<uint8_t>& written = tWritten;
  if (written.size() < size_t(maskBytes)) written.resize(size_t(maskBytes));

  RunParts([&](int part, int parts) {
    parts = f.Parts(parts);
    if (part >= parts) return;
    const Band band(part, parts, centre.Y, f.pitch);
    int32_t* steps = StepBuffer(f);
    // This part's rows of the mask start clear.
    const int64_t maskFirst = std::max(top * f.pitch, band.First), maskEnd = std::min(bottom * f.pitch - 1, band.Last) + 1;
    if (maskFirst < maskEnd) std::memset(written.data() + (maskFirst - top * f.pitch), 0, size_t(maskEnd - maskFirst));
    // Backward: the first step to reach a pixel is the last one drawn there.
    // A ray's steps are marked first, noting (without branching on the
    // mask) those that reach an unwritten pixel; only those are converted.
    int64_t* fresh = FreshBuffer(f);
    uint8_t* const mask = written.data();
    const int64_t origin = top * f.pitch;  // the mask index of a pixel is its offset - origin
    for (int64_t m = f.rays - 1; m >= 0; --m) {
      const RayPlan& p = plans[m];
      const int64_t want = p.draws ? StepsFor(p, part, parts, f.bufferSteps) : 0;
      if (want == 0) continue;
      const int64_t n = f.Steps(p, clamps, want, steps);
      int64_t count = 0;
      for (int64_t k = n - 1; k >= 0; --k) {
        if (!band.Has(steps[k])) continue;
        uint8_t& seen = mask[steps[k] - origin];
        fresh[count] = k;
        count += 1 - seen;
        seen = 1;
      }
      for (int64_t q = 0; q < count; ++q) {
        const int64_t k = fresh[q];
        f.Put(steps[k], ToPixel(RampAt(from, ramps[m], Ext(k))));
      }
    }
  });
}

void DrawConicGradient(float startDeg, TPoint centre, TBitmap* bitmap, float radius, TColor fromColor,
                       TColor toColor, const TRect* clip) {
  const int32_t c = RayDensity(radius);
  // A start angle that is not a number, or infinite, gives no ray a
  // direction.
  if (!std::isfinite(startDeg) || !CentreInBitmap(centre, *bitmap)) return;
  const ConicSchedule fan(startDeg, c, fromColor, toColor);
  const FanCall f(bitmap, radius, clip, c);
  if (!f.lim.Contains(centre)) return;
  if (!f.Buffered()) {
    for (int32_t i = 0; i < 360; ++i)
      for (int32_t j = 0; j < c; ++j) {
        const TColor colour = fan.Colour(int64_t(i) * c + j);
        DrawGradientRay(bitmap, centre, radius, 0, fan.Angle(i, j), colour, colour, clip);
      }
    return;
  }
  if (std::isnan(radius)) return;
  const auto angles = FanAngles({kConicFan, c, fan.StartOffset()}, f.rays, [&](int64_t m) {
    return fan.Angle(int32_t(m / c), int32_t(m % c));
  });
  std::vector<RayPlan>& plans = tPlans;
  std::vector<TPixel24>& pixels = tPixels;
  std::vector<uint32_t>& keys = tKeys;
  std::vector<uint8_t>& coloured = tColoured;
  const ConicColours colours{c, fromColor, toColor};
  if (!(tPixelsFor == colours) || coloured.size() != size_t(f.rays)) {
    coloured.assign(size_t(f.rays), 0);
    tPixelsFor = colours;
  }
  pixels.resize(size_t(f.rays));
  keys.resize(size_t(f.rays));
  const RayClamps clamps(f.lim, centre.X, centre.Y);
  const bool owned = FanOwners::Fits(f.lim);
  FanOwners::Setup setup(f.lim, clamps, f.pitch, centre);
  if (!owned) plans.resize(size_t(f.rays));
  auto use = [&](int part, int64_t first, const RayPlan* batch, int64_t n, const FanOwners::RayEnd* stops,
                 uint64_t known) {
    const int64_t end = first + n;
    // Each ray is one colour: its from and to colours are the same, so its
    // ramp step is 0 and every step has the from colour as the ray
    // rasteriser converts it.  Neighbouring rays often share a colour.  The
    // ray colours, converted as one ramp, are then replaced in place by the
    // pixels the rays draw.
    if (std::find(coloured.begin() + first, coloured.begin() + end, 0) != coloured.begin() + end) {
      fan.Colours(first, end, pixels.data() + first);
      TColor last = TColor(0xFFFFFFFFu);  // never a ray colour: those have 0 above bit 23
      TPixel24 lastPixel{};
      for (int64_t m = first; m < end; ++m) {
        const TPixel24 parts = pixels[m];
        const TColor colour = TColor(uint32_t(parts.Red) | uint32_t(parts.Green) << 8 | uint32_t(parts.Blue) << 16);
        if (colour != last) {
          last = colour;
          lastPixel = ToPixel(ColorToHsl(colour));
        }
        pixels[m] = lastPixel;
        keys[m] = PixelKey(lastPixel);
      }
      std::fill(coloured.begin() + first, coloured.begin() + end, 1);
    }
    if (owned) setup.AddBatch(part, int32_t(first), batch, n, stops, known);
  };
  if (!owned || !PlanKept(f, centre, radius, *angles, clamps, setup, use))
    PlanInParts(f, centre, radius, *angles, owned ? nullptr : plans.data(), owned ? &setup : nullptr, use);
  if (owned ? !setup.AnyDraws() : !AnyDraws(plans)) return;
  bitmap->SetPixelFormat(pf24bit);
  if (owned) {
    // A pixel shows its owner's colour alone, so any ray of that colour
    // may stand for the owner, and the owners hand out the colour itself.
    const FanOwners owners(setup, keys.data(), true);
    DrawOwned(f, owners, [](const PixelOwner* o, int64_t w, uint8_t* px) { WriteCarried(o, w, px); });
    return;
  }

  RunParts([&](int part, int parts) {
    parts = f.Parts(parts);
    if (part >= parts) return;
    const Band band(part, parts, centre.Y, f.pitch);
    int32_t* steps = StepBuffer(f);
    uint8_t* const bits = bitmap->Bits();
    for (int64_t m = 0; m < f.rays; ++m) {
      const RayPlan& p = plans[m];
      const int64_t want = p.draws ? StepsFor(p, part, parts, f.bufferSteps) : 0;
      if (want == 0) continue;
      const int64_t n = f.Steps(p, clamps, want, steps);
      const TPixel24 colour = pixels[m];
      for (int64_t k = 0; k < n; ++k) {
        const int64_t offset = steps[k];
        if (!band.Has(offset)) continue;
        bits[offset] = colour.Blue;
        bits[offset + 1] = colour.Green;
        bits[offset + 2] = colour.Red;
      }
    }
  });
}
