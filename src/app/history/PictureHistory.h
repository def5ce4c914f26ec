// Undo and redo of the picture.
//
// The history holds the picture as the last step left it, and for each step
// that can be undone the rows the step changed as they were before it.  A
// step that changed the size keeps the whole picture of before.  Undo swaps
// the step's rows with the picture's and hands the step to the redo side,
// where the same swap brings it back: neither direction copies more than the
// rows one step changed, plus one copy of the picture into the bitmap.
//
// Every byte held for pixels (the picture and all steps) counts against a
// budget; the oldest steps go first when a new one would pass it.  A picture
// larger than the whole budget is not kept at all: steps drawn on it cannot
// be undone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "vcl/Graphics.h"

class PictureHistory {
 public:
  static constexpr size_t kDefaultBudget = size_t(256) << 20;

  explicit PictureHistory(size_t budget = kDefaultBudget) : FBudget(budget) {}

  // A step has ended and bitmap is the picture it left.  The picture before
  // it becomes the newest undo step; the redo steps are dropped.
  void Commit(const TBitmap& bitmap);

  // Puts the picture before the newest undo step into bitmap (its size and
  // every pixel) and makes that step the next to redo.  False, with nothing
  // changed, when there is no step to undo.  Throws EOutOfResources, with
  // nothing changed, if the bitmap cannot take the size.
  bool Undo(TBitmap& bitmap);
  // The same backward: the picture after the step undone last.
  bool Redo(TBitmap& bitmap);

  // Whether the history could keep a picture of this size (and so undo the
  // step that made it), and whether it knows the picture now shown: both
  // false mean a new picture would leave nothing to go back to.
  bool Fits(int width, int height) const { return size_t(width) * 3 * size_t(height) <= FBudget; }
  bool Known() const { return FKnown; }

  size_t UndoCount() const { return FUndo.size(); }
  size_t RedoCount() const { return FRedo.size(); }

  // Bytes held for pixels, the picture included.
  size_t Bytes() const { return FBytes; }
  size_t Budget() const { return FBudget; }
  // A new budget; the oldest steps go at once if they pass it.
  void SetBudget(size_t bytes);

 private:
  // Rows [Top, Top + Rows) of a picture of Width x Height, three bytes a
  // pixel without padding.  Whole: all of the picture, which may have
  // another size than the picture next to it in the history.
  struct Frame {
    int Width = 0, Height = 0;
    int Top = 0, Rows = 0;
    bool Whole = true;
    std::unique_ptr<uint8_t[]> Bytes;
    size_t RowBytes() const { return size_t(Width) * 3; }
    size_t Size() const { return RowBytes() * size_t(Rows); }
    uint8_t* BytesOfRow(int y) { return Bytes.get() + size_t(y - Top) * RowBytes(); }
  };

  // The whole bitmap as a frame; false if the memory is not there.
  static bool Capture(const TBitmap& bitmap, Frame& frame);
  // Exchanges a step's rows with the picture's.
  void Swap(Frame& step);
  // Copies the picture into the bitmap, size first.
  void Show(TBitmap& bitmap);
  void DropOldest(std::deque<Frame>& steps);
  // Drops the oldest steps until the budget holds.
  void Trim();
  // Gives up every step and the picture itself.
  void Forget();
  // Undo and redo: the newest step of from is swapped in and goes to to.
  bool Move(std::deque<Frame>& from, std::deque<Frame>& to, TBitmap& bitmap);

  size_t FBudget;
  size_t FBytes = 0;
  // The picture after the newest step.  Unknown when it could not be
  // kept; it starts as the empty bitmap the window starts with.
  Frame FPicture;
  bool FKnown = true;
  std::deque<Frame> FUndo;
  std::deque<Frame> FRedo;
};
