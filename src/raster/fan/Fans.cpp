// The two fans of rays around a centre: "Radiation" (every ray a ramp from
// the from colour toward the to colour) and "Radiation1" (single-colour rays
// whose colour steps once around the full turn from the start angle).
//
// There are 360 * c rays, c per degree, where c grows by one for every
// 40.51629119 pixels of radius (about 1 / (sqrt 2 * sin 1°): neighbouring
// rays stay within a pixel's diagonal of each other at the rim), up to
// 2,469 at kMaxFanRadius; above that radius nothing is drawn.
// Rays are drawn clockwise and later rays overwrite earlier ones; every ray
// writes the centre pixel.  Nothing is drawn for a centre outside the
// bitmap.
//
// The bytes are those of drawing every ray with DrawGradientRay, in order.
// What makes it fast:
//   - each ray is set up once (PlanRay, and where it ends), the rays shared
//     out between the threads;
//   - the part of that set-up that depends on the angle alone (its sine,
//     cosine and tangents, its branch) is cached from call to call
//     (FanAngles), so a drag pays only for what the centre changes; so are
//     the radial fan's ramp steps and the conic fan's ray colours while
//     what they depend on repeats (FanScratch);
//   - the last writer of every pixel is worked out pixel by pixel
//     (FanOwners), so each pixel the fan covers is converted and written
//     once, however many rays cross it, and no mask of written pixels is
//     made: past the set-up of the rays, the cost follows the pixels;
//   - over a small area, where hundreds of rays cross every pixel, only the
//     rays some pixel may still show are set up at all (KeptRays);
//   - the conic fan's rays are one colour each, converted once per ray (and
//     once per run of rays with the same colour);
//   - the covered rectangle is cut into tiles, taken in turn by whichever
//     thread is free (up to kMaxDrawThreads); a pixel's value depends on no
//     other pixel, so the bytes do not depend on the split.
// Areas wider or taller than FanOwners takes (millions of pixels on a side,
// a bitmap one pixel high, say) are drawn the older ways: rays replayed
// over a mask of written pixels, split at the centre's row between two
// threads (FanReplay.cpp), or ray by ray.
//
// Both fans share one skeleton (DrawFan), and differ in their colouring
// (RadialColouring, ConicColouring).
#include "raster/fan/Fans.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "colour/RampPixels.h"
#include "raster/fan/FanCall.h"
#include "raster/fan/FanReplay.h"
#include "raster/fan/KeptRays.h"
#include "raster/fan/owners/FanOwners.h"
#include "raster/fan/owners/OwnerKernels.h"
#include "raster/ViewRasterisers.h"
#include "raster/fan/RayAngles.h"
#include "raster/ray/RayPlan.h"
#include "raster/Urgbhsx.h"
#include "raster/ray/RaySteps.h"
#include "base/Workers.h"

using namespace shadix;
using namespace shadix::fan_draw;

namespace {

const double kDensityThreshold = 40.51629119;
// The double's reciprocal, rounded once to a 64-bit significand.
const Ext kDensityScale = 1.0L / Ext(kDensityThreshold);

bool CentreInBitmap(TPoint centre, const PixelView& view) {
  return centre.X >= 0 && centre.X < view.width && centre.Y >= 0 && centre.Y < view.height;
}

}  // namespace

namespace shadix {

int32_t RayDensity(float radius) {
  if (!std::isgreater(Ext(radius), Ext(kDensityThreshold))) return 1;
  // Above the limit, no fan: 0 rays.
  if (std::isgreater(radius, kMaxFanRadius)) return 0;
  return int32_t(Trunc64(Ext(radius) * kDensityScale)) + 1;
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
  // Colour(m) takes the low 8 bits of each part, as a pixel does.
  RampPixels(end_, step_, first, end, out);
}

}  // namespace shadix

namespace shadix {
namespace fan_draw {

static_assert(sizeof(Hsl) == 3 * sizeof(uint32_t), "a colour is three singles");

FanScratch::RampColours::RampColours(const Hsl& from, const Hsl& to) {
  std::memcpy(bits, &from, sizeof from);
  std::memcpy(bits + 3, &to, sizeof to);
}

FanScratch& Scratch() {
  static thread_local FanScratch scratch;
  return scratch;
}

}  // namespace fan_draw
}  // namespace shadix

namespace {

// Each part plans its stretch of the rays, a batch at a time, and hands
// each batch to use(part, first ray, plans, count, stops, known).  The
// plans go into table, where the caller holds them all; otherwise into a
// batch that stays in the cache, and each ray goes to the owners' set-up
// (Begin'd here) from there: a table of every ray's plan is megabytes
// long.  stops[k] is ray first + k's EndOf where bit k of known is set.
constexpr int64_t kPlanBatch = 64;

// What one fan's rays are planned from, and where their plans go: into
// table where the caller holds them all, else (table null) to setup.
struct RayBatches {
  const FanCall& f;
  TPoint centre;
  float radius;
  const FanAngleTable& angles;
  RayPlan* table;
  FanOwners::Setup* setup;
};

// Plans rays [first, end) a batch at a time and hands each batch to use,
// as PlanInParts says.
template <class Use>
void PlanBatches(const RayBatches& b, int part, int64_t first, int64_t end, Use& use) {
  const FanCall& f = b.f;
  RayPlan* const table = b.table;
  FanOwners::Setup* const setup = b.setup;
  RayPlan batch[kPlanBatch];
  TPoint ends[kPlanBatch];
  FanOwners::RayEnd stops[kPlanBatch];
  for (int64_t m = first; m < end; m += kPlanBatch) {
    const int64_t n = std::min(kPlanBatch, end - m);
    RayPlan* const out = table ? table + m : batch;
    const RayShapeSpan shapes(b.angles.shapes, m);
    PlanRays(f.area, b.centre, b.radius, shapes, RayTrigSpan(b.angles.trig, m), n, out, ends);
    const uint64_t known = setup ? setup->Stops(ends, shapes, n, stops) : 0;
    use(part, m, static_cast<const RayPlan*>(out), n, static_cast<const FanOwners::RayEnd*>(stops), known);
  }
}

template <class Use>
void PlanInParts(const RayBatches& b, Use use) {
  RunParts([&](int part, int parts) {
    if (b.setup) b.setup->Begin(part, parts);
    PlanBatches(b, part, b.f.rays * part / parts, b.f.rays * (part + 1) / parts, use);
  });
}

// Over a small area, only the rays that some pixel may still show
// (KeptRays): each part finds those of its stretch of ray numbers and hands
// them to use one at a time, as PlanInParts hands its batches, and the runs
// of rays that must all be planned in batches (b has a setup, no table).
// False where every ray is needed: then use may have had some rays already,
// and the caller plans them all afresh.  The parts are cut where the work is
// shared evenly (KeptWorkCut), not the rays: the kept rays crowd into the
// directions in which the area lies far from the centre (a centre in a
// corner sees a quarter of the turn).
template <class Use>
bool PlanKept(const RayBatches& b, const RayClamps& clamps, Use use) {
  const FanCall& f = b.f;
  const TPoint centre = b.centre;
  const FanAngleTable& angles = b.angles;
  const int eighths = KeptEighths(f.area, centre, b.radius, angles);
  if (eighths < kKeptEighths) return false;
  std::atomic<bool> fits{true};
  std::atomic<int64_t> keptRays{0};
  auto job = [&](int part, int parts) {
    KeptPlan& kept = Scratch().keptRays;
    const int64_t first = KeptWorkCut(f.area, centre, angles, part, parts),
                  end = KeptWorkCut(f.area, centre, angles, part + 1, parts);
    if (!KeptRays(f.area, centre, b.radius, angles, clamps, first, end, kept, &keptRays)) {
      fits = false;
      return;
    }
    b.setup->Begin(part, parts);
    // The kept rays and the runs, merged in ray order.
    auto run = kept.runs.begin();
    for (const KeptRay& k : kept.rays) {
      for (; run != kept.runs.end() && run->first < k.m; ++run)
        PlanBatches(b, part, run->first, run->end, use);
      use(part, k.m, &k.plan, 1, &k.end, k.known ? 1 : 0);
    }
    for (; run != kept.runs.end(); ++run)
      PlanBatches(b, part, run->first, run->end, use);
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

// Writes every pixel some ray reaches, once: writeRow(owners, w, pixels)
// writes a run of w pixels of one row from their owners, leaving those
// with no owner (ray -1) as they are.  The covered rectangle is cut into
// tiles, which go to whichever thread is free next.  A 64x64 tile's owners
// (32 KB) stay in the first-level cache while the shallow families fill
// them column by column; 128 measured 10-20 % slower, 32 slower again.
const int64_t kTileSide = 64;

// The tiles of the rectangles [top, top + h) x [left, left + w) that the
// owners cover (the covered rectangle itself, or each rectangle of a region
// cut to it).
std::vector<FanRegion::Rect> OwnedTiles(const FanCall& f, const FanOwners& owners) {
  std::vector<FanRegion::Rect> boxes, tiles;
  const FanRegion::Rect covered{owners.RowFirst(), owners.ColFirst(), owners.RowEnd() - owners.RowFirst(),
                                owners.ColEnd() - owners.ColFirst()};
  if (!f.only) boxes.push_back(covered);
  for (int k = 0; f.only && k < f.only->count; ++k) {
    const FanRegion::Rect& r = f.only->rects[k];
    const int64_t top = std::max(r.top, covered.top), left = std::max(r.left, covered.left);
    const int64_t bottom = std::min(r.top + r.h, covered.top + covered.h),
                  right = std::min(r.left + r.w, covered.left + covered.w);
    if (top < bottom && left < right) boxes.push_back({top, left, bottom - top, right - left});
  }
  for (const FanRegion::Rect& b : boxes)
    for (int64_t top = b.top; top < b.top + b.h; top += kTileSide)
      for (int64_t left = b.left; left < b.left + b.w; left += kTileSide)
        tiles.push_back({top, left, std::min(kTileSide, b.top + b.h - top), std::min(kTileSide, b.left + b.w - left)});
  return tiles;
}

template <class WriteRow>
void DrawOwned(const FanCall& f, const FanOwners& owners, WriteRow writeRow) {
  const std::vector<FanRegion::Rect> tiles = OwnedTiles(f, owners);
  const int64_t count = int64_t(tiles.size());
  if (count == 0) return;
  std::atomic<int64_t> nextTile{0};
  auto job = [&](int, int) {
    std::vector<PixelOwner>& out = Scratch().owners;
    out.resize(size_t(kTileSide * kTileSide));
    FanOwners::Cursor cursor;
    uint8_t* const bits = f.view.bits;
    for (int64_t tile = nextTile++; tile < count; tile = nextTile++) {
      const FanRegion::Rect& t = tiles[size_t(tile)];
      owners.Tile(t.top, t.left, t.h, t.w, cursor, out.data());
      for (int64_t y = 0; y < t.h; ++y) writeRow(out.data() + y * t.w, t.w, bits + (t.top + y) * f.pitch + t.left * 3);
    }
  };
  // One tile is this thread's: waking another would cost more than it takes.
  if (count == 1)
    job(0, 1);
  else
    RunParts(job);
}


// A pixel's three bytes as a number: blue, green, red from the low byte.
uint32_t PixelKey(TPixel24 p) { return uint32_t(p.Blue) | uint32_t(p.Green) << 8 | uint32_t(p.Red) << 16; }

// Whether every step 0 .. last of a ramp from start by step stores start
// itself, bit for bit (the ramp holds its start) (last: the most steps a ray takes, its diagonal
// ones included), judged without working the steps: a sufficient test.
// Per component, k * step (exact in extended precision) moves the sum by
// d = |k * step| <= |last * step|.  Where d is below an eighth of start's
// ulp, the extended sum lies within an eighth of an ulp of start (rounding
// is monotone and start is a single), nearer to start than to any other
// single, even the closer ones below a power of two: it stores start.  A
// zero start is held only by a zero step (+0 + +-0 is +0; -0 never is).
// The double product below is within a few units in 2^-53 of d, so asking
// for d < ulp / 16 leaves a wide margin.
// What depends on start alone (its ulps) is worked out once per fan.
class RampHoldsStart {
 public:
  explicit RampHoldsStart(const Hsl& start) {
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
    return Holds(0, step.H, k) && Holds(1, step.S, k) && Holds(2, step.L, k);
  }

 private:
  bool Holds(int c, float t, double k) const {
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
// output pointer was held in memory, and each store waited on the one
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

// A row of owners that should all hold one colour, whose key is colour,
// written as that colour's pixels, in one pass with the test of their keys:
// false at the first owner with another key, the row then part-written.  A
// null key: every ray holds it, and the row is written without a look.
// (The vector kernel for it is OwnerKernels' oneColourRow.)
[[gnu::noinline]] bool WriteOneColour(const PixelOwner* o, int64_t w, uint8_t* px, const uint32_t* key,
                                      uint32_t colour) {
  if (const OneColourRowKernel kernel = ActiveOwnerKernels().oneColourRow) return kernel(o, w, px, key, colour);
  for (int64_t x = 0; x < w; ++x) {
    if (o[x].ray < 0) continue;
    if (key && key[o[x].ray] != colour) return false;
    std::memcpy(px + 3 * x, &colour, 3);
  }
  return true;
}


// Which way a fan is drawn.
enum class FanPath {
  RayByRay,  // every ray with DrawGradientRay
  Owners,    // each pixel from its owner (FanOwners)
  Replay,    // every ray's steps replayed (FanReplay.h)
};

// What a fan call is given, besides its colours.
struct FanArgs {
  PixelView view;
  TPoint centre;
  float radius;
  const TRect* clip;
  int32_t c;  // rays per degree
  // Over a region only (FanRegion.h): set refused where the fan is not
  // drawn from its owners, and then write nothing.
  const FanRegion* only = nullptr;
  bool* refused = nullptr;
};

// One fan, whichever its colouring.  The colouring says
//   Path(f)                  which way the fan is drawn;
//   DrawRay(i, j)            ray j of degree i with DrawGradientRay,
//                            true where it drew;
//   AngleKey(), Angle(m)     the key of the fan's angles, and ray m's angle;
//   Prepare(f, owned)        sizes its tables for the call (on this thread);
//   Colour(part, first, batch, n, owned)
//                            colours rays first .. first + n - 1, just
//                            planned (on any thread);
//   Restart()                forgets what Colour saw: every ray is planned
//                            afresh after it;
//   DrawOwned(f, setup)      writes every owned pixel;
//   Replay(f, clamps, plans) writes the fan the older way.
// Returns whether any ray drew.
template <class Colouring>
bool DrawFan(const FanArgs& a, Colouring& colouring) {
  FanCall call(a.view, a.radius, a.clip, a.c);
  call.only = a.only;
  const FanCall& f = call;
  // A centre outside the clip's area draws no ray.
  if (!f.lim.Contains(a.centre)) return false;
  const FanPath path = colouring.Path(f);
  if (a.only && path != FanPath::Owners) {
    *a.refused = true;
    return false;
  }
  if (path == FanPath::RayByRay) {
    bool drew = false;
    for (int32_t i = 0; i < 360; ++i)
      for (int32_t j = 0; j < a.c; ++j) drew |= colouring.DrawRay(i, j);
    return drew;
  }
  // A radius that is not a number gives no ray an extent.
  if (std::isnan(a.radius)) return false;
  const bool owned = path == FanPath::Owners;
  const auto angles = FanAngles(colouring.AngleKey(), f.rays, [&](int64_t m) { return colouring.Angle(m); });
  colouring.Prepare(f, owned);
  const RayClamps clamps(f.lim, a.centre.X, a.centre.Y);
  std::vector<RayPlan>& plans = Scratch().plans;
  FanOwners::Setup setup(f.lim, clamps, f.pitch, a.centre);
  if (!owned) plans.resize(size_t(f.rays));
  auto use = [&](int part, int64_t first, const RayPlan* batch, int64_t n, const FanOwners::RayEnd* stops,
                 uint64_t known) {
    colouring.Colour(part, first, batch, n, owned);
    if (owned) setup.AddBatch(part, int32_t(first), batch, n, stops, known);
  };
  // The kept rays are those of the whole area: a region plans every ray.
  const RayBatches batches{f, a.centre, a.radius, *angles, owned ? nullptr : plans.data(), owned ? &setup : nullptr};
  if (!owned || a.only || !PlanKept(batches, clamps, use)) {
    colouring.Restart();
    PlanInParts(batches, use);
  }
  if (owned ? !setup.AnyDraws() : !AnyDraws(plans)) return false;
  if (owned)
    colouring.DrawOwned(f, setup);
  else
    colouring.Replay(f, clamps, plans);
  return true;
}

// The radial fan: every ray a ramp from the from colour toward the to
// colour, over its own length.
class RadialColouring {
 public:
  RadialColouring(const FanArgs& a, TColor fromColor, TColor toColor)
      : a_(a),
        fromColor_(fromColor),
        toColor_(toColor),
        from_(ColorToHsl(fromColor)),
        to_(ColorToHsl(toColor)),
        fromKey_(PixelKey(ToPixel(from_))),
        holdsFrom_(from_) {}

  FanPath Path(const FanCall& f) {
    const bool owned = f.Buffered() && FanOwners::Fits(f.lim);
    mask_ = MaskRows(f, a_.centre, a_.radius);
    if (!owned && (!f.Buffered() || mask_.Bytes(f) > kMaxMaskBytes)) return FanPath::RayByRay;
    return owned ? FanPath::Owners : FanPath::Replay;
  }
  bool DrawRay(int32_t i, int32_t j) const {
    bool drawn = false;
    DrawGradientRayInView(a_.view, a_.centre, a_.radius, 0, RadialRayAngle(a_.c, i, j), fromColor_, toColor_,
                          a_.clip, &drawn);
    return drawn;
  }
  FanAngleKey AngleKey() const { return {kRadialFan, a_.c, 0}; }
  float Angle(int64_t m) const { return RadialRayAngle(a_.c, int32_t(m / a_.c), int32_t(m % a_.c)); }

  void Prepare(const FanCall& f, bool owned) {
    FanScratch& s = Scratch();
    s.ramps.resize(size_t(f.rays));
    s.rampLengths.resize(size_t(f.rays), 0.0);
    const FanScratch::RampColours colours(from_, to_);
    if (!(s.rampsFor == colours)) {
      std::fill(s.rampLengths.begin(), s.rampLengths.end(), 0.0);
      s.rampsFor = colours;
    }
    s.radialKeys.resize(owned ? size_t(f.rays) : 0);
    ramps_ = &s.ramps;
    rampLengths_ = s.rampLengths.data();
    keys_ = s.radialKeys.data();
  }

  void Colour(int part, int64_t first, const RayPlan* batch, int64_t n, bool owned) {
    Hsl* const ramps = ramps_->data();
    for (int64_t m = first; m < first + n; ++m) {
      const RayPlan& p = batch[m - first];
      if (p.draws && rampLengths_[m] != p.n) {
        ramps[m] = RampStep(from_, to_, Ext(p.n));
        rampLengths_[m] = p.n;
      }
    }
    if (!owned) return;
    int64_t holding = 0;
    for (int64_t m = first; m < first + n; ++m) {
      const RayPlan& p = batch[m - first];
      // Colours take 24 bits: from 2^24 up, a key is a ray's own.
      const bool holds = p.draws && holdsFrom_(ramps[m], p.steps);
      keys_[m] = holds ? fromKey_ : (uint32_t(1) << 24) + uint32_t(m);
      holding += holds;
    }
    counts_[part].steady += holding;
    counts_[part].planned += n;
  }
  void Restart() { std::fill(std::begin(counts_), std::end(counts_), Counts{}); }

  void DrawOwned(const FanCall& f, const FanOwners::Setup& setup) const {
    // Where most rays hold the from colour (a radius so large that no ray
    // leaves it inside the bitmap), the owners are found by key: such a
    // ray's pixels are the from colour's, whichever of them stands for the
    // owner.
    int64_t planned = 0, steady = 0;
    for (const Counts& k : counts_) planned += k.planned, steady += k.steady;
    const bool byKey = 2 * steady >= planned;
    // Where every ray holds it, no key need be looked at.
    const uint32_t* const mixedKeys = steady == planned ? nullptr : keys_;
    const FanOwners owners(setup, byKey ? keys_ : nullptr);
    // A pixel shows its ray's ramp at the step that wrote it: the rays
    // share the from colour and each has its own step, so a row of owners
    // is a row of spots on those ramps.  A row of rays that hold the from
    // colour is that colour, where owned: their key is its pixel.
    static_assert(sizeof(PixelOwner) == 2 * sizeof(int32_t) && offsetof(PixelOwner, step) == sizeof(int32_t),
                  "an owner is a spot: ramp, then position");
    const Hsl* const ramps = ramps_->data();
    const Hsl from = from_;
    const uint32_t fromKey = fromKey_;
    ::DrawOwned(f, owners, [&](const PixelOwner* o, int64_t w, uint8_t* px) {
      if (byKey && WriteOneColour(o, w, px, mixedKeys, fromKey)) return;
      SpotPixels(from, ramps, &o->ray, w, reinterpret_cast<TPixel24*>(px));
    });
  }
  void Replay(const FanCall& f, const RayClamps& clamps, const std::vector<RayPlan>& plans) const {
    ReplayRadial(f, a_.centre, clamps, plans, from_, *ramps_, mask_);
  }

 private:
  const FanArgs a_;
  const TColor fromColor_, toColor_;
  const Hsl from_, to_;
  const uint32_t fromKey_;
  const RampHoldsStart holdsFrom_;
  MaskRows mask_;
  // The calling thread's tables (Colour runs on any thread).
  std::vector<Hsl>* ramps_ = nullptr;
  double* rampLengths_ = nullptr;
  uint32_t* keys_ = nullptr;
  // Each part's count of the rays it planned, and of those that hold the
  // from colour.
  struct alignas(64) Counts {
    int64_t planned, steady;
  };
  Counts counts_[kMaxParts] = {};
};

// The conic fan: single-colour rays whose colour steps once around the
// full turn from the start angle.
class ConicColouring {
 public:
  ConicColouring(const FanArgs& a, float startDeg, TColor fromColor, TColor toColor)
      : a_(a), fan_(startDeg, a.c, fromColor, toColor), colours_{a.c, fromColor, toColor} {}

  FanPath Path(const FanCall& f) const {
    if (!f.Buffered()) return FanPath::RayByRay;
    return FanOwners::Fits(f.lim) ? FanPath::Owners : FanPath::Replay;
  }
  bool DrawRay(int32_t i, int32_t j) const {
    const TColor colour = fan_.Colour(int64_t(i) * a_.c + j);
    bool drawn = false;
    DrawGradientRayInView(a_.view, a_.centre, a_.radius, 0, fan_.Angle(i, j), colour, colour, a_.clip, &drawn);
    return drawn;
  }
  FanAngleKey AngleKey() const { return {kConicFan, a_.c, fan_.StartOffset()}; }
  float Angle(int64_t m) const { return fan_.Angle(int32_t(m / a_.c), int32_t(m % a_.c)); }

  void Prepare(const FanCall& f, bool) {
    FanScratch& s = Scratch();
    if (!(s.conicFor == colours_) || s.coloured.size() != size_t(f.rays)) {
      s.coloured.assign(size_t(f.rays), 0);
      s.conicFor = colours_;
    }
    s.conicPixels.resize(size_t(f.rays));
    s.conicKeys.resize(size_t(f.rays));
    pixels_ = &s.conicPixels;
    keys_ = s.conicKeys.data();
    coloured_ = s.coloured.data();
  }

  void Colour(int, int64_t first, const RayPlan*, int64_t n, bool) {
    const int64_t end = first + n;
    TPixel24* const pixels = pixels_->data();
    // Each ray is one colour: its from and to colours are the same, so its
    // ramp step is 0 and every step has the from colour as the ray
    // rasteriser converts it.  Neighbouring rays often share a colour.  The
    // ray colours, converted as one ramp, are then replaced in place by the
    // pixels the rays draw.
    if (std::find(coloured_ + first, coloured_ + end, 0) == coloured_ + end) return;
    fan_.Colours(first, end, pixels + first);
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
      keys_[m] = PixelKey(lastPixel);
    }
    std::fill(coloured_ + first, coloured_ + end, 1);
  }
  void Restart() {}

  void DrawOwned(const FanCall& f, const FanOwners::Setup& setup) const {
    // A pixel shows its owner's colour alone, so any ray of that colour
    // may stand for the owner, and the owners hand out the colour itself.
    const FanOwners owners(setup, keys_, true);
    ::DrawOwned(f, owners, [](const PixelOwner* o, int64_t w, uint8_t* px) { WriteCarried(o, w, px); });
  }
  void Replay(const FanCall& f, const RayClamps& clamps, const std::vector<RayPlan>& plans) const {
    ReplayConic(f, a_.centre, clamps, plans, *pixels_);
  }

 private:
  const FanArgs a_;
  const ConicSchedule fan_;
  const FanScratch::ConicColours colours_;
  // The calling thread's tables (Colour runs on any thread).
  std::vector<TPixel24>* pixels_ = nullptr;
  uint32_t* keys_ = nullptr;
  uint8_t* coloured_ = nullptr;
};

}  // namespace

namespace shadix {

bool DrawRadialGradientInView(TPoint centre, const PixelView& view, float radius, TColor fromColor,
                              TColor toColor, const TRect* clip) {
  const int32_t c = RayDensity(radius);
  // No fan above the largest radius (c = 0).
  if (c == 0 || !CentreInBitmap(centre, view)) return false;
  const FanArgs args{view, centre, radius, clip, c};
  RadialColouring colouring(args, fromColor, toColor);
  return DrawFan(args, colouring);
}

bool DrawConicGradientInView(float startDeg, TPoint centre, const PixelView& view, float radius,
                             TColor fromColor, TColor toColor, const TRect* clip) {
  const int32_t c = RayDensity(radius);
  // No fan above the largest radius (c = 0); a start angle that is not a
  // number, or infinite, gives no ray a direction.
  if (c == 0 || !std::isfinite(startDeg) || !CentreInBitmap(centre, view)) return false;
  const FanArgs args{view, centre, radius, clip, c};
  ConicColouring colouring(args, startDeg, fromColor, toColor);
  return DrawFan(args, colouring);
}

void FanRegion::Add(int64_t top, int64_t left, int64_t bottom, int64_t right, int64_t width, int64_t height) {
  top = std::max<int64_t>(top, 0);
  left = std::max<int64_t>(left, 0);
  bottom = std::min(bottom, height);
  right = std::min(right, width);
  if (top < bottom && left < right && count < kMaxRects) rects[count++] = {top, left, bottom - top, right - left};
}

bool DrawRadialGradientOver(TPoint centre, const PixelView& view, float radius, TColor fromColor, TColor toColor,
                            const FanRegion& region) {
  const int32_t c = RayDensity(radius);
  if (!CentreInBitmap(centre, view) || region.count == 0) return true;
  bool refused = false;
  const FanArgs args{view, centre, radius, nullptr, c, &region, &refused};
  RadialColouring colouring(args, fromColor, toColor);
  DrawFan(args, colouring);
  return !refused;
}

bool DrawConicGradientOver(float startDeg, TPoint centre, const PixelView& view, float radius, TColor fromColor,
                           TColor toColor, const FanRegion& region) {
  const int32_t c = RayDensity(radius);
  if (!std::isfinite(startDeg) || !CentreInBitmap(centre, view) || region.count == 0) return true;
  bool refused = false;
  const FanArgs args{view, centre, radius, nullptr, c, &region, &refused};
  ConicColouring colouring(args, startDeg, fromColor, toColor);
  DrawFan(args, colouring);
  return !refused;
}

}  // namespace shadix
