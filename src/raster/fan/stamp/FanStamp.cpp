#include "raster/fan/stamp/FanStamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/ExtendedMath.h"
#include "base/Workers.h"
#include "raster/ViewRasterisers.h"
#include "raster/fan/FanRegion.h"
#include "raster/fan/Fans.h"
#include "raster/ray/RayGeometry.h"
#include "raster/ray/RayPlan.h"

namespace shadix {

namespace {

// How close below a whole number an end's sum must lie for its whole part
// to be checked at every centre (Lemma S1 (c)): far above the rounding of a sum
// of at most 2^25 (2^-40).
constexpr long double kCloseEnd = 0x1p-30L;

// The most steps whose positions the proof of Lemma S3 bounds: past it the
// accumulator's drift (Lemma A2) is no longer far below the margins there.
constexpr int64_t kMaxExaminedSteps = int64_t(1) << 15;

// The steps of any ray that Lemma S3 looks at, in the bitmap or in the
// stamp (at most twice its side, plus 3): a ray's end lies within its
// length (plus the end's rounding) of the centre, and once clipped, within
// the bitmap.
int64_t ExaminedSteps(const FanStampKey& key, int64_t reach) {
  return std::min<int64_t>(reach, 2 * int64_t(std::max(key.width, key.height)) + 3) + 3;
}

// Lemma S5: the ray's drawn slope s follows the line ClipRay slides its
// end along closely enough for the margins of Lemma S3 over its examined
// steps.  A shallow ray's margin is (1 - |s|) / 2; a steep ray's is h + g,
// from the fractional parts of its end's sums (Lemma S3, the steep rays).
// Only folding an angle in (225, 256) or (-64, -45), steep rays both, turns
// the slope by more than a rounding (up to some 5e-7); where that outweighs
// the margin the stamp is not built.
bool SlopeFollowsLine(const RayAngle& a, float radius, int64_t steps) {
  if (a.shape.level || a.shape.branch == RayBranch::Diagonal) return true;
  const bool steep = a.shape.branch == RayBranch::Steep;
  const Ext along = Ext(steep ? a.trig.sin : a.trig.cos), across = Ext(steep ? a.trig.cos : a.trig.sin);
  if (along == 0) return false;
  const Ext line = across / std::fabs(along), slope = Ext(a.shape.slope), s = std::fabs(slope);
  Ext margin = (1.0L - s) / 2;
  if (steep) {
    const Ext qx = Ext(a.trig.cos) * Ext(radius) + 0.5L, qy = Ext(a.trig.sin) * Ext(radius) + 0.5L;
    const Ext fx = qx - std::floor(qx), fy = qy - std::floor(qy);
    const Ext h = a.trig.cos > 0 ? 0.5L + fx : std::ceil(qx) - qx + 0.5L;
    const Ext g = a.trig.sin > 0 ? (0.5L - fy) * s : (fy - 0.5L) * s;
    margin = h + g;
  }
  return Ext(steps) * std::fabs(slope - line) + 0x1p-20L < margin;
}

// A stamp is drawn in this many bands of rows.
constexpr int64_t kBands = 8;

// The farthest, on either axis, that a pixel of the fan's rays lies from
// the centre: a ray takes at most |D| steps, |D| <= ceil(|radius|) + 2
// (Lemma S1), and moves at most one pixel a step on each axis.  A little
// more is harmless.
int64_t ReachOf(float radius) { return int64_t(std::ceil(double(radius))) + 4; }

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void DrawWhole(const FanStampKey& key, TPoint centre, const PixelView& view) {
  if (key.conic)
    DrawConicGradientInView(key.startDeg, centre, view, key.radius, key.from, key.to, nullptr);
  else
    DrawRadialGradientInView(centre, view, key.radius, key.from, key.to, nullptr);
}

bool DrawOver(const FanStampKey& key, TPoint centre, const PixelView& view, const FanRegion& region) {
  return key.conic ? DrawConicGradientOver(key.startDeg, centre, view, key.radius, key.from, key.to, region)
                   : DrawRadialGradientOver(centre, view, key.radius, key.from, key.to, region);
}

// Every ray's angle, in drawing order.
std::vector<float> RayAnglesOf(const FanStampKey& key) {
  const int32_t c = RayDensity(key.radius);
  std::vector<float> angles;
  angles.reserve(size_t(360) * size_t(c));
  const ConicSchedule conic(key.startDeg, c, key.from, key.to);
  for (int32_t i = 0; i < 360; ++i)
    for (int32_t j = 0; j < c; ++j) angles.push_back(key.conic ? conic.Angle(i, j) : RadialRayAngle(c, i, j));
  return angles;
}

}  // namespace

bool FanStampKey::operator==(const FanStampKey& o) const {
  return conic == o.conic && SameBits(radius, o.radius) && (!conic || SameBits(startDeg, o.startDeg)) &&
         from == o.from && to == o.to && width == o.width && height == o.height;
}

bool FanStamp::Possible(const FanStampKey& key) {
  if (!std::isfinite(key.radius) || !(key.radius >= 0)) return false;
  if (key.conic && !std::isfinite(key.startDeg)) return false;
  const int64_t limit = int64_t(1) << 24;
  if (key.width < 8 || key.height < 8 || key.width > limit || key.height > limit) return false;
  if (!(key.radius < float(limit))) return false;
  const int64_t reach = ReachOf(key.radius);
  if (ExaminedSteps(key, reach) > kMaxExaminedSteps) return false;
  const int64_t w = 2 * std::min<int64_t>(reach, key.width - 2) + 3,
                h = 2 * std::min<int64_t>(reach, key.height - 2) + 3;
  return w * h <= kMaxStampPixels;
}

std::unique_ptr<FanStamp> FanStamp::Build(const FanStampKey& key, const std::atomic<bool>* cancel) {
  if (!Possible(key)) return nullptr;
  auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
  std::unique_ptr<FanStamp> s(new FanStamp);
  s->key_ = key;
  s->reach_ = ReachOf(key.radius);
  s->mx_ = std::min<int64_t>(s->reach_, key.width - 2);
  s->my_ = std::min<int64_t>(s->reach_, key.height - 2);
  s->width_ = 2 * s->mx_ + 3;
  s->height_ = 2 * s->my_ + 3;
  const TPoint c0(int32_t(s->mx_ + 1), int32_t(s->my_ + 1));

  // The ends whose whole part the centre's value may change (Lemma S1 (c)),
  // and the stamp's own centre must give them their floors.
  const long double len = Ext(key.radius);
  const int64_t examined = ExaminedSteps(key, s->reach_);
  for (const float angle : RayAnglesOf(key)) {
    const RayAngle a = PlanRayAngle(angle);
    if (!SlopeFollowsLine(a, key.radius, examined)) return nullptr;
    const RayTrig& trig = a.trig;
    for (const bool y : {false, true}) {
      const Ext q = Ext(y ? trig.sin : trig.cos) * len + 0.5L;
      const Ext whole = std::floor(q);
      if (q - whole <= 1.0L - kCloseEnd) continue;
      const CloseEnd e{q, int64_t(whole), y};
      const int64_t at = y ? c0.Y : c0.X;
      const Ext v = e.q + Ext(at);
      if (v >= 0 && Trunc64(v) != e.floor + at) return nullptr;
      s->closeEnds_.push_back(e);
    }
  }
  if (cancelled()) return nullptr;

  // The fan over black: every pixel that is not black is the fan's.
  const int64_t pitch = 3 * s->width_;
  s->pixels_.assign(size_t(pitch * s->height_), 0);
  PixelView view;
  view.bits = s->pixels_.data();
  view.pitch = pitch;
  view.width = int32_t(s->width_);
  view.height = int32_t(s->height_);
  // In bands of rows, so that a build no longer wanted stops soon.
  const int64_t band = std::max<int64_t>(64, (s->height_ + kBands - 1) / kBands);
  for (int64_t top = 0; top < s->height_; top += band) {
    FanRegion rows;
    rows.Add(top, 0, top + band, s->width_, s->width_, s->height_);
    if (!DrawOver(key, c0, view, rows)) {
      DrawWhole(key, c0, view);
      break;
    }
    if (cancelled()) return nullptr;
  }

  // A black pixel is the fan's where the fan drawn again over white is
  // black there too.  In place: the black pixels of their rectangle are
  // made white and the fan drawn again over that rectangle alone, which
  // writes every pixel it covers as before.  A pixel white after that is
  // the fan's only where it was not black before (noted in wasBlack).
  auto black = [&](const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; };
  auto at = [&](int64_t x, int64_t y) { return s->pixels_.data() + y * pitch + 3 * x; };
  int64_t top = s->height_, bottom = 0, left = s->width_, right = 0;
  for (int64_t y = 1; y < s->height_ - 1; ++y)
    for (int64_t x = 1; x < s->width_ - 1; ++x)
      if (black(at(x, y))) {
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
        left = std::min(left, x), right = std::max(right, x + 1);
      }
  std::vector<bool> wasBlack;
  const int64_t boxWidth = std::max<int64_t>(right - left, 0);
  if (top < bottom) {
    wasBlack.assign(size_t((bottom - top) * boxWidth), false);
    for (int64_t y = top; y < bottom; ++y)
      for (int64_t x = left; x < right; ++x)
        if (black(at(x, y))) {
          wasBlack[size_t((y - top) * boxWidth + (x - left))] = true;
          std::memset(at(x, y), 0xFF, 3);
        }
    FanRegion box;
    box.Add(top, left, bottom, right, s->width_, s->height_);
    if (!DrawOver(key, c0, view, box)) DrawWhole(key, c0, view);
    if (cancelled()) return nullptr;
  }
  auto covered = [&](int64_t x, int64_t y) {
    const uint8_t* p = at(x, y);
    if (p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF) return true;
    const bool inBox = y >= top && y < bottom && x >= left && x < right;
    return !(inBox && wasBlack[size_t((y - top) * boxWidth + (x - left))]);
  };

  // The runs of covered pixels of every row, inside the stamp's ring.
  s->rowRuns_.assign(size_t(s->height_ + 1), 0);
  for (int64_t y = 0; y < s->height_; ++y) {
    s->rowRuns_[size_t(y)] = uint32_t(s->runs_.size());
    if (y == 0 || y == s->height_ - 1) continue;
    for (int64_t x = 1; x < s->width_ - 1;) {
      if (!covered(x, y)) {
        ++x;
        continue;
      }
      const int64_t first = x;
      while (x < s->width_ - 1 && covered(x, y)) ++x;
      s->runs_.push_back({int32_t(first), int32_t(x)});
    }
  }
  s->rowRuns_[size_t(s->height_)] = uint32_t(s->runs_.size());
  s->runs_.shrink_to_fit();
  return s;
}

bool FanStamp::Draw(TPoint centre, const PixelView& view) const {
  if (view.width != key_.width || view.height != key_.height) return false;
  const int64_t W = view.width, H = view.height, cx = centre.X, cy = centre.Y;
  if (cx < 0 || cx >= W || cy < 0 || cy >= H) return false;
  // Lemma S1 (c): the ends near a whole number must round here as at the
  // stamp's centre.
  for (const CloseEnd& e : closeEnds_) {
    const int64_t at = e.y ? cy : cx;
    const Ext v = e.q + Ext(at);
    if (v >= 0 && Trunc64(v) != e.floor + at) return false;
  }
  // The pixels the stamp cannot stand for (Lemma S3): the outermost ring
  // and the rows cy - 1 .. cy + 1, drawn by the fan itself.
  FanRegion exact;
  exact.Add(0, 0, 1, W, W, H);
  exact.Add(H - 1, 0, H, W, W, H);
  exact.Add(1, 0, H - 1, 1, W, H);
  exact.Add(1, W - 1, H - 1, W, W, H);
  exact.Add(cy - 1, 1, cy + 2, W - 1, W, H);
  if (!DrawOver(key_, centre, view, exact)) return false;

  // Every other pixel the fan covers, from the stamp (Theorem S4; inside
  // pixels are never clamped, Lemma S2).
  const int64_t first = std::max<int64_t>(1, cy - my_), end = std::min<int64_t>(H - 1, cy + my_ + 1);
  const int64_t shift = cx - (mx_ + 1), stampPitch = 3 * width_;
  auto copyRows = [&](int64_t from, int64_t to) {
    for (int64_t y = from; y < to; ++y) {
      if (y >= cy - 1 && y <= cy + 1) continue;
      const int64_t sy = y - cy + my_ + 1;
      const uint8_t* const src = pixels_.data() + sy * stampPitch;
      uint8_t* const dst = view.bits + y * view.pitch;
      for (uint32_t k = rowRuns_[size_t(sy)]; k < rowRuns_[size_t(sy) + 1]; ++k) {
        const int64_t x0 = std::max<int64_t>(runs_[k].first + shift, 1),
                      x1 = std::min<int64_t>(runs_[k].end + shift, W - 1);
        if (x0 < x1) std::memcpy(dst + 3 * x0, src + 3 * (x0 - shift), size_t(3 * (x1 - x0)));
      }
    }
  };
  if (end <= first) return true;
  if ((end - first) * std::min<int64_t>(W, width_) < kSharedPixels) {
    copyRows(first, end);
  } else {
    RunParts([&](int part, int parts) {
      copyRows(first + (end - first) * part / parts, first + (end - first) * (part + 1) / parts);
    });
  }
  return true;
}

size_t FanStamp::Bytes() const {
  return pixels_.capacity() + runs_.capacity() * sizeof(Run) + rowRuns_.capacity() * sizeof(uint32_t) +
         closeEnds_.capacity() * sizeof(CloseEnd);
}

}  // namespace shadix
