// The fans' older way, for areas wider or taller than the owners' search
// takes: every ray's steps replayed, split at the centre's row between two
// threads.  The radial fan goes backward over a mask of written pixels
// (the first write to reach a pixel is the last drawn there); the conic
// fan forward, every ray writing.  Not for use outside fan/.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/fan/FanCall.h"

namespace shadix {
namespace fan_draw {

// On this path, the radial fan's written-pixel mask covers the rows the fan
// can reach, a byte for every byte of them; a larger mask is not made, and
// such a fan is drawn ray by ray, as DrawGradientRay draws it.
constexpr int64_t kMaxMaskBytes = int64_t(1) << 27;

// The rows the radial fan can reach from centre with this radius: those of
// its mask, [top, bottom).
struct MaskRows {
  int64_t top = 0, bottom = 0;
  MaskRows() = default;
  MaskRows(const FanCall& f, TPoint centre, float radius);
  int64_t Bytes(const FanCall& f) const { return (bottom - top) * f.pitch; }
};

// The radial fan: rays plans[m] with ramp steps ramps[m] from the from
// colour, over the mask of rows.
void ReplayRadial(const FanCall& f, TPoint centre, const RayClamps& clamps, const std::vector<RayPlan>& plans,
                  const Hsl& from, const std::vector<Hsl>& ramps, const MaskRows& rows);

// The conic fan: rays plans[m], each one colour, pixels[m].
void ReplayConic(const FanCall& f, TPoint centre, const RayClamps& clamps, const std::vector<RayPlan>& plans,
                 const std::vector<TPixel24>& pixels);

}  // namespace fan_draw
}  // namespace shadix
