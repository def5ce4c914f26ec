#include "raster/Gradient.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "raster/Urgbhsx.h"
#include "raster/fan/stamp/FanStamps.h"

namespace shadix {

namespace {

const char* const kKindNames[kGradientKindCount] = {"Rect", "Radiation", "Hor", "Ver", "Radiation1"};

}  // namespace

// A value cast from outside the enum reads as "Rect" rather than past the
// table.
const char* KindName(GradientKind kind) { return kKindNames[KindAt(KindIndex(kind)) ? KindIndex(kind) : 0]; }

std::optional<GradientKind> KindNamed(std::string_view name) {
  for (GradientKind kind : kGradientKinds)
    if (name == KindName(kind)) return kind;
  return std::nullopt;
}

std::optional<GradientKind> KindAt(int index) {
  if (index < 0 || index >= kGradientKindCount) return std::nullopt;
  return kGradientKinds[index];
}

int32_t HorAnchorY(int64_t height, int32_t y) {
  const int64_t up = height - y;
  return int32_t(up > INT32_MAX ? INT32_MAX : up < INT32_MIN ? INT32_MIN : up);
}

TRect GradientArea(GradientKind kind, const GradientParams& p, int width, int height, TPoint at, const TRect* clip) {
  const TRect bitmap(0, 0, std::max(width, 0), std::max(height, 0));
  auto cut = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
    l = std::max<int64_t>(l, bitmap.Left);
    t = std::max<int64_t>(t, bitmap.Top);
    r = std::min<int64_t>(r, bitmap.Right);
    b = std::min<int64_t>(b, bitmap.Bottom);
    if (l >= r || t >= b) return TRect();
    return TRect(int32_t(l), int32_t(t), int32_t(r), int32_t(b));
  };
  if (!IsFan(kind)) {
    if (!clip) return cut(bitmap.Left, bitmap.Top, bitmap.Right, bitmap.Bottom);
    return cut(clip->Left, clip->Top, int64_t(clip->Left) + clip->Width(), int64_t(clip->Top) + clip->Height());
  }
  // Every ray starts at the centre, and a centre outside the bitmap draws
  // nothing.  A ray's end is the centre plus trunc(c * radius + 0.5) on
  // each axis, with |c| <= 1, so it lies within trunc(|radius|) + 2 of the
  // centre; the steps never pass the end on the major axis, the minor
  // coordinate moves at most one pixel a step, and a clamp only moves a
  // pixel onto the bitmap's edge.  A radius that is not a finite number of
  // about the bitmap's size may reach every pixel.
  if (at.X < 0 || at.Y < 0 || at.X >= bitmap.Right || at.Y >= bitmap.Bottom) return TRect();
  const long double reach = std::fabs(static_cast<long double>(p.radius)) + 2;
  if (!std::isless(reach, static_cast<long double>(std::max(width, height)) + 2))
    return cut(bitmap.Left, bitmap.Top, bitmap.Right, bitmap.Bottom);
  const int64_t r = static_cast<int64_t>(reach);
  return cut(int64_t(at.X) - r, int64_t(at.Y) - r, int64_t(at.X) + r + 1, int64_t(at.Y) + r + 1);
}

TRect DrawGradient(GradientKind kind, const GradientParams& p, TBitmap* bitmap, TPoint at, const TRect* clip) {
  const uint64_t before = bitmap->Version();
  switch (kind) {
    case GradientKind::Rect: DrawRectGradient(at, bitmap, p.from, p.to, clip); break;
    case GradientKind::Radiation: DrawRadialGradient(at, bitmap, p.radius, p.from, p.to, clip); break;
    case GradientKind::Hor:
      DrawHorGradient(TPoint(at.X, HorAnchorY(bitmap->Height(), at.Y)), bitmap, p.from, p.to, clip);
      break;
    case GradientKind::Ver: DrawVerGradient(at, bitmap, p.from, p.to, clip); break;
    case GradientKind::Radiation1: DrawConicGradient(p.startDeg, at, bitmap, p.radius, p.from, p.to, clip); break;
  }
  const TRect written = GradientArea(kind, p, bitmap->Width(), bitmap->Height(), at, clip);
  bitmap->NoteWritten(before, written);
  return written;
}

TRect DrawGradient(GradientKind kind, const GradientParams& p, TBitmap* bitmap, TPoint at, const TRect* clip,
                   FanStamps* stamps) {
  if (!stamps || clip || !IsFan(kind)) return DrawGradient(kind, p, bitmap, at, clip);
  const uint64_t before = bitmap->Version();
  FanStampKey key;
  key.conic = kind == GradientKind::Radiation1;
  key.radius = p.radius;
  key.startDeg = p.startDeg;
  // A system colour as it stands now: what the drawing takes.
  key.from = ColorToRGB(p.from);
  key.to = ColorToRGB(p.to);
  key.width = bitmap->Width();
  key.height = bitmap->Height();
  stamps->Draw(key, at, bitmap);
  // The stamp's frame writes what the fan drawn in full writes.
  const TRect written = GradientArea(kind, p, bitmap->Width(), bitmap->Height(), at, clip);
  bitmap->NoteWritten(before, written);
  return written;
}

}  // namespace shadix
