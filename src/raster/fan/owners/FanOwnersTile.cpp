// The owners of a tile: every pixel written once from the families'
// rows and columns (RowSearch.cpp) and the centre, then the explicit
// writes laid over them.
#include "raster/fan/owners/FanOwners.h"

#include <algorithm>

namespace shadix {

// Every pixel of the tile is written once: the centre, the steep pixels
// row by row, the diagonals' as unowned, the shallow ones column by column;
// then the explicit writes over them.
void FanOwners::Tile(int64_t top, int64_t left, int64_t h, int64_t w, Cursor& c, PixelOwner* out) const {
  SteepRows(top, left, h, w, c, out);
  ShallowColumns(top, left, h, w, c, out);
  LayExplicitWrites(top, left, h, w, c, out);
}

void FanOwners::SteepRows(int64_t top, int64_t left, int64_t h, int64_t w, Cursor& c, PixelOwner* out) const {
  const int64_t right = left + w, bottom = top + h;
  const uint32_t* const carry = carry_ ? keys_ : nullptr;
  for (int64_t y = top; y < bottom; ++y) {
    const int64_t dy = y - Y0_, i = dy < 0 ? -dy : dy;
    PixelOwner* row = out + (y - top) * w;
    if (dy == 0) {
      if (X0_ >= left && X0_ < right) row[X0_ - left] = Carried({centreRay_, 0});
      continue;
    }
    // Steep: |dx| < |dy| (Lemma F6).
    const int64_t a = std::max(left, X0_ - i + 1), b = std::min(right, X0_ + i);
    if (a < b) Segment({dy > 0 ? down_ : up_, c, i, a - X0_, b - X0_, row + (a - left), 1, keys_ != nullptr, carry});
    // The diagonals, |dx| = |dy|, only the explicit writes reach (Lemma F6).
    if (X0_ - i >= left && X0_ - i < right) row[X0_ - i - left] = {-1, 0};
    if (X0_ + i >= left && X0_ + i < right) row[X0_ + i - left] = {-1, 0};
  }
}

void FanOwners::ShallowColumns(int64_t top, int64_t left, int64_t h, int64_t w, Cursor& c, PixelOwner* out) const {
  const int64_t right = left + w, bottom = top + h;
  const uint32_t* const carry = carry_ ? keys_ : nullptr;
  for (int64_t x = left; x < right; ++x) {
    const int64_t dx = x - X0_, i = dx < 0 ? -dx : dx;
    if (dx == 0) continue;
    // Shallow: |dy| < |dx| (Lemma F6).
    const int64_t a = std::max(top, Y0_ - i + 1), b = std::min(bottom, Y0_ + i);
    if (a < b)
      Segment({dx > 0 ? right_ : left_, c, i, a - Y0_, b - Y0_, out + (a - top) * w + (x - left), w, keys_ != nullptr,
               carry});
  }
}

// The explicit writes: the greatest (ray, step) wins.  Where a pixel was
// named by key and some write on it has another key, the order of ray
// numbers decides the key, so the pixel first gets its true owner
// (Lemma F7).  A row's first write lies a few past the row before's last,
// mostly: it is looked for among the next few first, then among all the
// rest.
void FanOwners::LayExplicitWrites(int64_t top, int64_t left, int64_t h, int64_t w, Cursor& c,
                                  PixelOwner* out) const {
  const int64_t right = left + w, bottom = top + h;
  const auto before = [](const Special& s, int64_t offset) { return s.offset < offset; };
  auto it = specials_.begin();
  for (int64_t y = top; y < bottom; ++y) {
    const int64_t first = y * pitch_ + left * 3, end = y * pitch_ + right * 3;
    const auto near =
        specials_.end() - it > OwnerTuning::kNearSpecials ? it + OwnerTuning::kNearSpecials : specials_.end();
    it = std::lower_bound(it, near, first, before);
    if (it == near) it = std::lower_bound(it, specials_.end(), first, before);
    int64_t checked = -1;
    for (; it != specials_.end() && it->offset < end; ++it) {
      PixelOwner& o = out[(y - top) * w + (it->offset - first) / 3];
      if (keys_ && it->offset != checked) {
        checked = it->offset;
        bool mixed = false;
        for (auto same = it; o.ray >= 0 && same != specials_.end() && same->offset == it->offset; ++same)
          mixed |= keys_[same->ray] != keys_[o.ray];
        if (mixed) o = Carried(FamilyOwner(y, left + (it->offset - first) / 3, c));
      }
      // Owners that carry keys: a later step of the same ray has its key.
      if (it->ray > o.ray || (!carry_ && it->ray == o.ray && it->step > o.step)) o = Carried({it->ray, it->step});
    }
  }
}

// A pixel's owner among the families and the centre, by ray number.
PixelOwner FanOwners::FamilyOwner(int64_t y, int64_t x, Cursor& c) const {
  const int64_t dy = y - Y0_, dx = x - X0_, ay = dy < 0 ? -dy : dy, ax = dx < 0 ? -dx : dx;
  PixelOwner o{-1, 0};
  if (dy == 0 && dx == 0) return {centreRay_, 0};
  if (ax < ay) Segment({dy > 0 ? down_ : up_, c, ay, dx, dx + 1, &o, 1, false, nullptr});
  if (ay < ax) Segment({dx > 0 ? right_ : left_, c, ax, dy, dy + 1, &o, 1, false, nullptr});
  return o;
}

}  // namespace shadix
