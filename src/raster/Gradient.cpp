#include "raster/Gradient.h"

#include <climits>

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

void DrawGradient(GradientKind kind, const GradientParams& p, TBitmap* bitmap, TPoint at, const TRect* clip) {
  switch (kind) {
    case GradientKind::Rect: DrawRectGradient(at, bitmap, p.from, p.to, clip); return;
    case GradientKind::Radiation: DrawRadialGradient(at, bitmap, p.radius, p.from, p.to, clip); return;
    case GradientKind::Hor:
      DrawHorGradient(TPoint(at.X, HorAnchorY(bitmap->Height(), at.Y)), bitmap, p.from, p.to, clip);
      return;
    case GradientKind::Ver: DrawVerGradient(at, bitmap, p.from, p.to, clip); return;
    case GradientKind::Radiation1: DrawConicGradient(p.startDeg, at, bitmap, p.radius, p.from, p.to, clip); return;
  }
}

void DrawGradient(GradientKind kind, const GradientParams& p, TBitmap* bitmap, TPoint at, const TRect* clip,
                  FanStamps* stamps) {
  if (!stamps || clip || !IsFan(kind)) return DrawGradient(kind, p, bitmap, at, clip);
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
}

}  // namespace shadix
