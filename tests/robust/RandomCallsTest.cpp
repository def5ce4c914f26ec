// Random hostile calls of every rasteriser, of DrawGradientRay and of
// ClipRay, with the floating-point traps on.  Each call gets a fresh fenced
// bitmap of a random size with random pixels; afterwards no guard byte and
// no pixel outside clip ∩ bitmap may have changed, and the call must have
// ended (the watchdog aborts the run on a call that does not).
//
// SHADIX_ROBUST_CALLS sets the number of calls of the whole run (default a
// million, shared out by what a call costs), SHADIX_ROBUST_SEED the seed
// (default 1).  A failure names the call with its exact arguments.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <string>

#include "FencedBitmap.h"
#include "HostileInput.h"
#include "raster/Urgbhsx.h"
#include "Watchdog.h"

namespace robust {
namespace {

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return std::strtoull(text, nullptr, 10);
}

enum class Target { Hor, Ver, Rect, Radial, Conic, Ray, ClipRay };

struct Share {
  Target target;
  const char* name;
  // Thousandths of the run's calls.  A fan is 360 rays or more, so the fans
  // get fewer calls than the single rays.
  unsigned permille;
};

const Share kShares[] = {
    {Target::Hor, "DrawHorGradient", 120},    {Target::Ver, "DrawVerGradient", 120},
    {Target::Rect, "DrawRectGradient", 150},  {Target::Radial, "DrawRadialGradient", 15},
    {Target::Conic, "DrawConicGradient", 15}, {Target::Ray, "DrawGradientRay", 330},
    {Target::ClipRay, "ClipRay", 250},
};

Watchdog& TheWatchdog() {
  static Watchdog watchdog;
  return watchdog;
}

// How often a length or radius is huge, in percent.  A fan of a huge radius
// is up to 888,840 rays (none above the largest radius, 100000), so the
// fans meet one in a few dozen calls; a single ray, one in four.
constexpr unsigned kHugeLengths = 25;
constexpr unsigned kHugeFanRadii = 2;

std::string Hex(TColor c) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", unsigned(c));
  return text;
}

std::string ClipText(const TRect* clip) { return clip ? Text(*clip) : "null"; }

class RandomCalls : public ::testing::TestWithParam<Share> {
 protected:
  uint64_t Calls() const {
    const uint64_t total = EnvNumber("SHADIX_ROBUST_CALLS", 1000000);
    return std::max<uint64_t>(1, total * GetParam().permille / 1000);
  }
  uint64_t Seed() const {
    return EnvNumber("SHADIX_ROBUST_SEED", 1) * 0x9E3779B97F4A7C15ull + uint64_t(GetParam().target);
  }
};

// Whether p lies in the clip rectangle (or the bitmap), edges as the
// rectangle's: Left and Top inside, Right and Bottom outside.
bool InArea(TPoint p, const TRect* clip, int w, int h) {
  const TRect a = clip ? *clip : Rect(0, 0, w, h);
  return p.X >= a.Left && p.X < a.Right && p.Y >= a.Top && p.Y < a.Bottom;
}

void PrintTo(const Share& share, std::ostream* os) { *os << share.name; }

TEST_P(RandomCalls, WriteOnlyInsideClipAndBitmapAndEnd) {
  const Share share = GetParam();
  Hostile rng(Seed());
  Watchdog& watchdog = TheWatchdog();
  const uint64_t calls = Calls();
  for (uint64_t n = 0; n < calls; ++n) {
    int w, h;
    rng.Size(&w, &h);
    // A fan draws up to 888,840 rays at a huge radius, each across the
    // bitmap: its bitmaps stay small enough for that to take a moment.
    const bool fan = share.target == Target::Radial || share.target == Target::Conic;
    const float radius = fan ? rng.Length(std::max(w, h), kHugeFanRadii) : 0.0f;
    if (fan) {
      const int most = std::isless(std::fabs(radius), 2000.0f) ? 160 : 48;
      w = std::min(w, most);
      h = std::min(h, most);
    }
    FencedBitmap bmp(w, h, rng);
    TRect clipRect = rng.Clip(w, h);
    const TRect* clip = rng.Chance(35) ? nullptr : &clipRect;
    const TColor from = rng.Colour(), to = rng.Colour();
    const TPoint at = share.target == Target::ClipRay ? TPoint(rng.Coord(w), rng.Coord(h)) : rng.Anchor(w, h);
    const int reach = std::max(w, h);
    std::string what = std::string(share.name) + " call " + std::to_string(n) + ": bitmap " + std::to_string(w) +
                       "x" + std::to_string(h) + ", at " + Text(at) + ", clip " + ClipText(clip) + ", colours " +
                       Hex(from) + " " + Hex(to);
    auto describe = [&what] { return what; };
    // The rasterisers report nothing: an exception is a failure too.
    auto run = [&](auto call) {
      try {
        watchdog.Run(call, describe);
      } catch (const std::exception& e) {
        FAIL() << what << ": threw " << e.what();
      }
    };
    bool mustBeUnchanged = false;

    switch (share.target) {
      case Target::Hor:
        run([&] { DrawHorGradient(at, bmp.get(), from, to, clip); });
        break;
      case Target::Ver:
        run([&] { DrawVerGradient(at, bmp.get(), from, to, clip); });
        break;
      case Target::Rect:
        run([&] { DrawRectGradient(at, bmp.get(), from, to, clip); });
        // A point outside the drawing area draws nothing.
        mustBeUnchanged = !InArea(at, clip, w, h);
        break;
      case Target::Radial: {
        what += ", radius " + Exact(radius);
        run([&] { DrawRadialGradient(at, bmp.get(), radius, from, to, clip); });
        // A centre outside the bitmap draws nothing, whatever the clip.
        mustBeUnchanged = !InArea(at, nullptr, w, h);
        break;
      }
      case Target::Conic: {
        const float start = rng.Angle();
        what += ", radius " + Exact(radius) + ", start " + Exact(start);
        run([&] { DrawConicGradient(start, at, bmp.get(), radius, from, to, clip); });
        mustBeUnchanged = !InArea(at, nullptr, w, h);
        break;
      }
      case Target::Ray: {
        const float length = rng.Length(reach, kHugeLengths), angle = rng.Angle();
        const int32_t thickness = rng.Thickness();
        what += ", length " + Exact(length) + ", angle " + Exact(angle) + ", thickness " + std::to_string(thickness);
        run([&] { DrawGradientRay(bmp.get(), at, length, thickness, angle, from, to, clip); });
        break;
      }
      case Target::ClipRay: {
        const float length = rng.Length(reach, kHugeLengths), angle = rng.Angle();
        const TRect bounds = rng.Clip(w, h);
        what = "ClipRay call " + std::to_string(n) + ": centre " + Text(at) + ", length " + Exact(length) +
               ", angle " + Exact(angle) + ", bounds " + Text(bounds);
        TPoint points[2] = {Point(7, 7), Point(7, 7)};
        run([&] { ClipRay(points, at, length, angle, bounds); });
        // A centre inside the bounds (all four edges inclusive) stays the
        // start; the horizontal edges are the last clip, so both rows end
        // between them.
        const bool inside = at.X >= bounds.Left && at.X <= bounds.Right && at.Y >= bounds.Top && at.Y <= bounds.Bottom;
        if (inside) {
          ASSERT_EQ(points[0], at) << what;
        }
        if (bounds.Top <= bounds.Bottom) {
          for (const TPoint& p : points) {
            ASSERT_TRUE(p.Y >= bounds.Top && p.Y <= bounds.Bottom) << what << " gives " << Text(p);
          }
        }
        continue;
      }
    }
    if (HasFatalFailure()) return;
    const std::string breach = bmp.Breach(bmp.AllowedBy(clip));
    ASSERT_EQ(breach, "") << what;
    if (mustBeUnchanged) {
      ASSERT_TRUE(bmp.Unchanged()) << what << ": drew although the anchor is outside";
    }
  }
  RecordProperty("calls", std::to_string(calls));
  std::printf("[ robust   ] %s: %" PRIu64 " calls\n", share.name, calls);
}

INSTANTIATE_TEST_SUITE_P(EveryRasteriser, RandomCalls, ::testing::ValuesIn(kShares),
                         [](const ::testing::TestParamInfo<Share>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace robust
