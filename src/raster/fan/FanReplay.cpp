#include "raster/fan/FanReplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/Workers.h"
#include "colour/RampPixels.h"

namespace shadix {
namespace fan_draw {
namespace {

// Bitmaps taller than this are drawn by one thread: past 2^24 a single no
// longer holds every row, and a ray's rows need not stay on one side of the
// centre's.
const int64_t kMaxSplitHeight = int64_t(1) << 24;

// The rows are split at the centre's row: two parts at most.
int Parts(const FanCall& f, int parts) { return f.lim.RL - f.lim.Top > kMaxSplitHeight ? 1 : std::min(parts, 2); }

void StorePixel(const FanCall& f, int64_t offset, TPixel24 colour) {
  uint8_t* px = f.view.bits + offset;
  px[0] = colour.Blue;
  px[1] = colour.Green;
  px[2] = colour.Red;
}

int32_t* StepBuffer(const FanCall& f) {
  std::vector<int32_t>& steps = Scratch().steps;
  if (steps.size() < size_t(f.bufferSteps)) steps.resize(size_t(f.bufferSteps));
  return steps.data();
}

int64_t* FreshBuffer(const FanCall& f) {
  std::vector<int64_t>& fresh = Scratch().fresh;
  if (fresh.size() < size_t(f.bufferSteps)) fresh.resize(size_t(f.bufferSteps));
  return fresh.data();
}

// The rows one part of a call owns, as byte offsets of their pixels: with
// two parts, part 0 the rows up to and including the centre's and part 1
// the rows below; with one, all.
struct Band {
  int64_t First, Last;
  Band(int part, int parts, int64_t Y0, int64_t pitch)
      : First(parts == 1 || part == 0 ? std::numeric_limits<int64_t>::min() : (Y0 + 1) * pitch),
        Last(parts == 1 || part == 1 ? std::numeric_limits<int64_t>::max() : (Y0 + 1) * pitch - 1) {}
  bool Holds(int64_t offset) const { return offset >= First && offset <= Last; }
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

}  // namespace

MaskRows::MaskRows(const FanCall& f, TPoint centre, float radius) {
  const Ext reach = std::fabs(Ext(radius)) + 2;
  const int64_t R = std::isless(reach, 4294967296.0L) ? Trunc64(reach) : int64_t(1) << 32;
  top = std::max(f.lim.Top, centre.Y - R);
  bottom = std::min(f.lim.RL, centre.Y + R + 1);
}

void ReplayRadial(const FanCall& f, TPoint centre, const RayClamps& clamps, const std::vector<RayPlan>& plans,
                  const Hsl& from, const std::vector<Hsl>& ramps, const MaskRows& rows) {
  const int64_t top = rows.top, bottom = rows.bottom;
  std::vector<uint8_t>& written = Scratch().written;
  if (written.size() < size_t(rows.Bytes(f))) written.resize(size_t(rows.Bytes(f)));

  RunParts([&](int part, int parts) {
    parts = Parts(f, parts);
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
      const int64_t n = RaySteps(p, f.lim, clamps, int32_t(f.pitch), want, steps);
      int64_t count = 0;
      for (int64_t k = n - 1; k >= 0; --k) {
        if (!band.Holds(steps[k])) continue;
        uint8_t& seen = mask[steps[k] - origin];
        fresh[count] = k;
        count += 1 - seen;
        seen = 1;
      }
      for (int64_t q = 0; q < count; ++q) {
        const int64_t k = fresh[q];
        StorePixel(f, steps[k], ToPixel(RampAt(from, ramps[m], Ext(k))));
      }
    }
  });
}

void ReplayConic(const FanCall& f, TPoint centre, const RayClamps& clamps, const std::vector<RayPlan>& plans,
                 const std::vector<TPixel24>& pixels) {
  RunParts([&](int part, int parts) {
    parts = Parts(f, parts);
    if (part >= parts) return;
    const Band band(part, parts, centre.Y, f.pitch);
    int32_t* steps = StepBuffer(f);
    uint8_t* const bits = f.view.bits;
    for (int64_t m = 0; m < f.rays; ++m) {
      const RayPlan& p = plans[m];
      const int64_t want = p.draws ? StepsFor(p, part, parts, f.bufferSteps) : 0;
      if (want == 0) continue;
      const int64_t n = RaySteps(p, f.lim, clamps, int32_t(f.pitch), want, steps);
      const TPixel24 colour = pixels[m];
      for (int64_t k = 0; k < n; ++k) {
        const int64_t offset = steps[k];
        if (!band.Holds(offset)) continue;
        bits[offset] = colour.Blue;
        bits[offset + 1] = colour.Green;
        bits[offset + 2] = colour.Red;
      }
    }
  });
}

}  // namespace fan_draw
}  // namespace shadix
