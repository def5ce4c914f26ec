#include "app/history/PictureHistory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

const uint8_t* RowOf(const TBitmap& bitmap, int y) { return bitmap.Bits() + size_t(y) * bitmap.BytesPerLine(); }

uint8_t* RowOf(TBitmap& bitmap, int y) { return bitmap.Bits() + size_t(y) * bitmap.BytesPerLine(); }

}  // namespace

bool PictureHistory::Capture(const TBitmap& bitmap, Frame& frame) {
  Frame f;
  f.Width = bitmap.Width();
  f.Height = bitmap.Height();
  f.Rows = f.Height;
  if (f.Size() > 0) {
    f.Bytes.reset(new (std::nothrow) uint8_t[f.Size()]);
    if (!f.Bytes) return false;
    for (int y = 0; y < f.Height; ++y) std::memcpy(f.BytesOfRow(y), RowOf(bitmap, y), f.RowBytes());
  }
  frame = std::move(f);
  return true;
}

void PictureHistory::Commit(const TBitmap& bitmap) {
  for (const Frame& f : FRedo) FBytes -= f.Size();
  FRedo.clear();
  if (size_t(bitmap.Width()) * 3 * size_t(bitmap.Height()) > FBudget) {
    Forget();
    return;
  }
  if (!FKnown) {
    // The picture before this step was not kept; from now on it is.
    if (Capture(bitmap, FPicture)) {
      FBytes += FPicture.Size();
      FKnown = true;
    }
    return;
  }

  Frame before;
  if (bitmap.Width() == FPicture.Width && bitmap.Height() == FPicture.Height) {
    // Only the band from the first to the last row that the step changed.
    const size_t rowBytes = FPicture.RowBytes();
    auto same = [&](int y) { return std::memcmp(RowOf(bitmap, y), FPicture.BytesOfRow(y), rowBytes) == 0; };
    int top = 0, bottom = rowBytes > 0 ? FPicture.Height : 0;
    while (top < bottom && same(top)) ++top;
    while (bottom > top && same(bottom - 1)) --bottom;
    before.Width = FPicture.Width;
    before.Height = FPicture.Height;
    before.Top = top;
    before.Rows = bottom - top;
    before.Whole = false;
    if (before.Size() > 0) {
      before.Bytes.reset(new (std::nothrow) uint8_t[before.Size()]);
      if (before.Bytes) std::memcpy(before.Bytes.get(), FPicture.BytesOfRow(top), before.Size());
      // Without the memory for the step the picture still follows the
      // bitmap; only the steps are lost.
      for (int y = top; y < bottom; ++y) std::memcpy(FPicture.BytesOfRow(y), RowOf(bitmap, y), rowBytes);
      if (!before.Bytes) {
        while (!FUndo.empty()) DropOldest(FUndo);
        return;
      }
    }
    FBytes += before.Size();
  } else {
    Frame after;
    if (!Capture(bitmap, after)) {
      Forget();
      return;
    }
    before = std::move(FPicture);
    FPicture = std::move(after);
    FBytes += FPicture.Size();
  }
  FUndo.push_back(std::move(before));
  Trim();
}

void PictureHistory::Swap(Frame& step) {
  if (step.Whole) {
    std::swap(step, FPicture);
    return;
  }
  if (step.Rows == FPicture.Height) {
    // Every row: the two blocks have the same layout and trade places.
    std::swap(step.Bytes, FPicture.Bytes);
    return;
  }
  // The picture's rows lie one after the other, so the band is one block,
  // swapped through a buffer that stays in the cache: three memcpy calls a
  // piece run at memory speed, where a byte-wise swap does not.
  uint8_t* a = step.Bytes.get();
  uint8_t* b = FPicture.BytesOfRow(step.Top);
  uint8_t buffer[16384];
  for (size_t done = 0, size = step.Size(); done < size; done += sizeof buffer) {
    const size_t n = std::min(sizeof buffer, size - done);
    std::memcpy(buffer, a + done, n);
    std::memcpy(a + done, b + done, n);
    std::memcpy(b + done, buffer, n);
  }
}

void PictureHistory::Show(TBitmap& bitmap) {
  for (int y = 0; y < FPicture.Height && FPicture.RowBytes() > 0; ++y)
    std::memcpy(RowOf(bitmap, y), FPicture.BytesOfRow(y), FPicture.RowBytes());
}

bool PictureHistory::Move(std::deque<Frame>& from, std::deque<Frame>& to, TBitmap& bitmap) {
  if (!FKnown || from.empty()) return false;
  Frame& step = from.back();
  // The size first: if the bitmap cannot take it, nothing has changed.
  bitmap.SetSize(step.Whole ? step.Width : FPicture.Width, step.Whole ? step.Height : FPicture.Height);
  Swap(step);
  to.push_back(std::move(step));
  from.pop_back();
  Show(bitmap);
  return true;
}

bool PictureHistory::Undo(TBitmap& bitmap) { return Move(FUndo, FRedo, bitmap); }

bool PictureHistory::Redo(TBitmap& bitmap) { return Move(FRedo, FUndo, bitmap); }

void PictureHistory::SetBudget(size_t bytes) {
  FBudget = bytes;
  if (FPicture.Size() > FBudget) Forget();
  Trim();
}

void PictureHistory::DropOldest(std::deque<Frame>& steps) {
  FBytes -= steps.front().Size();
  steps.pop_front();
}

void PictureHistory::Trim() {
  // The oldest undo steps first; redo steps only when a smaller budget
  // leaves no undo step to drop, the farthest first.
  while (FBytes > FBudget && !FUndo.empty()) DropOldest(FUndo);
  while (FBytes > FBudget && !FRedo.empty()) DropOldest(FRedo);
}

void PictureHistory::Forget() {
  FUndo.clear();
  FRedo.clear();
  FPicture = Frame();
  FBytes = 0;
  FKnown = false;
}
