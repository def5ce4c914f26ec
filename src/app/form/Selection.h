// The selection: a rectangle of the picture, spanned with the right button,
// that every drawing fills until it is cleared.
//
// It is counted in the bitmap's pixels (the client area's device pixels),
// half-open like every TRect: a span from (100, 50) to (300, 250) selects
// 200 x 150 pixels.  A span that covers no pixel (a right click without
// moving) is no selection.  The rectangle follows the pointer while the
// button is held, so a drawing in the middle of a span (a wheel turn)
// fills what the frame shows.
//
// On screen it is a dashed frame of four thin child widgets of the form,
// drawn over the picture and under the controls: never part of the bitmap,
// and transparent to the mouse, so presses on it still reach the form.
#pragma once

#include <memory>
#include <optional>

#include "raster/Gradient.h"
#include "vcl/Types.h"

class TForm;

class TSelection {
 public:
  explicit TSelection(TForm* form);
  ~TSelection();
  TSelection(const TSelection&) = delete;
  TSelection& operator=(const TSelection&) = delete;

  // What ending a span or clearing did.
  enum class Change { None, Made, Cleared };

  // A right press at a client position starts a span there; it replaces
  // the selection there was.
  void Begin(TPoint at);
  // A move while spanning: the rectangle reaches to the pointer, held
  // within the client area.  Outside a span, nothing.
  void Follow(TPoint at);
  // The span ends at the pointer (or where it reached last): Made if it
  // covers a pixel, Cleared if it replaced a selection with nothing.
  Change End(TPoint at);
  Change End();
  // No selection any more (a span in progress ends too).
  Change Clear();

  bool Spanning() const { return FSpanning; }
  bool Selected() const { return FRect.Width() > 0 && FRect.Height() > 0; }
  // The selection as spanned (meaningful while Selected()).
  const TRect& Rect() const { return FRect; }
  // The rectangle a drawing in a bitmap of width x height is clipped to:
  // the selection cut to the bitmap (possibly empty); none without one.
  std::optional<TRect> ClipIn(int width, int height) const;

 private:
  void Span(TPoint to);
  void PlaceFrame();

  TForm* FForm;
  bool FSpanning = false;
  bool FHadSelection = false;  // when the span began
  TPoint FStart;
  TRect FRect;
  class TFrame;
  std::unique_ptr<TFrame> FFrame;
};

// Where a kind is drawn for a pointer under a clip, in the terms
// shadix::DrawGradient takes (and the drawing record writes): the kinds
// that fill the area ("Rect", "Hor", "Ver") are anchored at the pointer
// held inside the clip, so the peak or the split stays under the pointer,
// or at the nearest edge of the clip; "Ver" counts its column from the
// clip's left edge and "Hor" its row up from the clip's bottom edge (given
// as DrawGradient flips it by the bitmap's height).  The fans keep the
// pointer: their rays start there.  clip must lie inside a bitmap of
// bitmapHeight rows and cover a pixel.
TPoint AnchorInClip(shadix::GradientKind kind, TPoint pointer, const TRect& clip, int bitmapHeight);
