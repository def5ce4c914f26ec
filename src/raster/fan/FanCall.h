// What the fans' drawing shares between Fans.cpp (the skeleton and its
// two colourings) and FanReplay.cpp (the older ways, over a mask): one
// call's state, and each thread's scratch.  Not for use outside fan/.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "colour/Ramp.h"
#include "raster/DrawingArea.h"
#include "raster/fan/FanRegion.h"
#include "raster/fan/KeptRays.h"
#include "raster/fan/owners/FanOwners.h"
#include "raster/ray/RayPlan.h"
#include "raster/ray/RaySteps.h"

namespace shadix {
namespace fan_draw {

// A longer ray than this would need too large a step buffer: such a fan is
// drawn ray by ray, as DrawGradientRay draws it.
constexpr int64_t kMaxBufferedSteps = int64_t(1) << 24;

// The shared state of one fan call.
struct FanCall {
  PixelView view;
  int64_t rays;
  Area area;
  RayLimits lim;
  int64_t bufferSteps;  // the most steps a ray can take here, plus one
  int64_t pitch;        // bytes from one row to the next
  const FanRegion* only = nullptr;  // the pixels to write, where not all

  FanCall(const PixelView& v, float radius, const TRect* clip, int32_t c)
      : view(v), rays(360 * int64_t(c)), area(v, clip), lim(area), pitch(int64_t(v.pitch)) {
    // The major coordinate moves one pixel a step and is clamped inside the
    // area, and the steps are at most |E - S| <= |radius| + 1.
    const int64_t across = std::max(lim.CL - lim.Left, lim.RL - lim.Top) + 2;
    const Ext reach = std::fabs(Ext(radius)) + 3;
    bufferSteps = std::isless(reach, Ext(across)) ? Trunc64(reach) : across;
  }

  // Whether the fast paths apply: the steps of a ray fit a buffer, and
  // every pixel's byte offset fits 31 bits.
  bool Buffered() const { return bufferSteps <= kMaxBufferedSteps && lim.RL * pitch < (int64_t(1) << 31); }
};

// Each thread's scratch from one fan call to the next.  The calling
// thread's holds the tables of the whole call (and, between calls, what a
// drag finds again: the conic fan's ray colours, the radial fan's ramp
// steps); every drawing thread's holds its own buffers.
struct FanScratch {
  // Every ray's plan, on the paths that keep the table (the replays).
  std::vector<RayPlan> plans;
  // The kept rays of this thread's part of the fan (KeptRays).
  KeptPlan keptRays;
  // A tile's owners.
  std::vector<PixelOwner> owners;
  // The replays: one ray's steps; which of them reach a pixel not yet
  // written; and the radial fan's mask of written pixels.
  std::vector<int32_t> steps;
  std::vector<int64_t> fresh;
  std::vector<uint8_t> written;

  // The conic fan's ray pixels and the same as numbers (the owners' keys),
  // for the colours in conicFor; coloured flags the rays they hold (a fan
  // over a small area colours only the rays it keeps).
  struct ConicColours {
    int32_t c;
    TColor from, to;
    bool operator==(const ConicColours& o) const { return c == o.c && from == o.from && to == o.to; }
  };
  std::vector<TPixel24> conicPixels;
  std::vector<uint32_t> conicKeys;
  std::vector<uint8_t> coloured;
  ConicColours conicFor{0, 0, 0};  // c = 0: nothing yet

  // The radial fan's ramp steps, each with the ramp length it was worked
  // out for (0: none; a length is at least 1), between the colours of
  // rampsFor.  A ramp step depends on these alone, so a drag that draws
  // the same fan again finds most of its steps here.
  struct RampColours {
    // The two colours' components, bit for bit: a -0 gives other steps
    // than a +0.
    uint32_t bits[6];
    RampColours(const Hsl& from, const Hsl& to);
    bool operator==(const RampColours& o) const { return std::equal(bits, bits + 6, o.bits); }
  };
  std::vector<Hsl> ramps;
  std::vector<double> rampLengths;
  RampColours rampsFor{Hsl{}, Hsl{}};
  // The radial fan's keys: a ray's colour where the ray holds the from
  // colour over every step it draws, else a number no colour has.
  std::vector<uint32_t> radialKeys;
};

// This thread's scratch.
FanScratch& Scratch();

}  // namespace fan_draw
}  // namespace shadix
