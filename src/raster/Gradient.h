// The five kinds of gradient the program draws, in one place: their order
// and names as the window's radio group shows them, which of them are fans,
// the values a drawing starts with, and the one call that draws a kind for
// a pointer position.  The window, the renderer and the drawing record all
// go through here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "vcl/Colors.h"
#include "vcl/Graphics.h"
#include "vcl/Types.h"

namespace shadix {

// In the order of the window's radio group: a kind's value is its index.
enum class GradientKind : int { Rect, Radiation, Hor, Ver, Radiation1 };

constexpr int kGradientKindCount = 5;

// Every kind, in order.
constexpr GradientKind kGradientKinds[kGradientKindCount] = {
    GradientKind::Rect, GradientKind::Radiation, GradientKind::Hor, GradientKind::Ver, GradientKind::Radiation1};

// The name the window shows for a kind, which the renderer and the drawing
// record use as well.
const char* KindName(GradientKind kind);
// The kind with exactly this name; none for any other text.
std::optional<GradientKind> KindNamed(std::string_view name);
// The kind at a position of the radio group; none outside 0..4 (-1 is a
// group with nothing chosen).
std::optional<GradientKind> KindAt(int index);
constexpr int KindIndex(GradientKind kind) { return static_cast<int>(kind); }

// The fans ("Radiation", "Radiation1") are drawn with the radius; the wheel
// and the edits change their parameters and draw them again.
constexpr bool IsFan(GradientKind kind) {
  return kind == GradientKind::Radiation || kind == GradientKind::Radiation1;
}

// The values a drawing starts with, in the window and in the renderer.
constexpr float kStartRadius = 50.1f;
constexpr float kStartDeg = 0;

// What a drawing takes besides its kind and position.
struct GradientParams {
  TColor from = clBlack;
  TColor to = clWhite;
  float radius = kStartRadius;  // the fans
  float startDeg = kStartDeg;   // "Radiation1"
};

// The row "Hor" splits at for a pointer at row y of an area height rows
// high: counted up from the bottom edge, so the bottom row is 1 and the top
// row is height.  Saturates for rows far outside the 32-bit range.
int32_t HorAnchorY(int64_t height, int32_t y);

// The part of a bitmap width x height pixels that drawing a kind at `at`
// may write: the clip's area cut to the bitmap for "Rect", "Hor" and "Ver";
// for the fans the square around the centre that every ray stays in (a ray
// ends at most trunc(|radius|) + 2 pixels from the centre on either axis),
// cut to the bitmap, and nothing for a centre outside the bitmap.  Empty when
// nothing can be written.
TRect GradientArea(GradientKind kind, const GradientParams& params, int width, int height, TPoint at,
                   const TRect* clip);

// Draws a kind for a pointer at `at` in the bitmap, as the window draws it
// into a bitmap of its client area's size ("Hor" flipped by the bitmap's
// height).  clip as the rasterisers take it.  Returns the part of the
// bitmap it may have written, and notes it on the bitmap (NoteWritten), so
// that a window showing the bitmap copies that part alone.
TRect DrawGradient(GradientKind kind, const GradientParams& params, TBitmap* bitmap, TPoint at, const TRect* clip);

// The same for a frame of a drag: a fan with a null clip is drawn through
// the drag's stamps (raster/fan/stamp/FanStamps.h), the same bytes sooner.
class FanStamps;
TRect DrawGradient(GradientKind kind, const GradientParams& params, TBitmap* bitmap, TPoint at, const TRect* clip,
                   FanStamps* stamps);

}  // namespace shadix
