// A fan drawn once, to be copied under every later centre of a drag.
//
// While a drag goes on, the radius, the colours and the start angle stay as
// they are and only the centre moves.  A ray's slope, its accumulator and
// its ramp come from its angle and length alone, and its end is the centre
// plus a whole offset that does not depend on the centre (Lemma S1 in
// docs/proofs.md).  So the fan around its centre is the same at every
// centre, except where the bitmap's edges cut it, and those cuts change
// only the outermost ring of pixels and the three rows through the centre
// (Lemma S3, Theorem S4), wherever every ray's slope follows its line
// closely enough (Lemma S5, checked when the stamp is built); a ray whose
// end's sum lies within 2^-30 below a whole number is checked at each
// centre (Lemma S1 (c), Remark S6).
//
// So a stamp holds the fan drawn once around a centre of its own, with the
// pixels it covers, and a frame is: the ring and the centre rows drawn
// exactly by the fan itself over those rectangles alone (FanRegion.h), and
// every other pixel the fan covers copied from the stamp.  The bytes are
// those of drawing every ray at the frame's centre.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/PixelView.h"
#include "vcl/Colors.h"
#include "vcl/Types.h"

namespace shadix {

// What a stamp is drawn for: the fan's kind, its parameters bit for bit, and
// the bitmap's size (with a null clip: the window's drawing).
struct FanStampKey {
  bool conic = false;
  float radius = 0, startDeg = 0;  // startDeg: the conic fan's only
  TColor from = 0, to = 0;
  int32_t width = 0, height = 0;
  bool operator==(const FanStampKey& o) const;
  bool operator!=(const FanStampKey& o) const { return !(*this == o); }
};

class FanStamp {
 public:
  // Whether a stamp may be built for the key: a finite radius of 0 or
  // more, a bitmap at least 8 pixels on each side and at most 2^24, a
  // stamp of at most kMaxStampPixels, and rays of at most 2^15 steps within
  // the radius or twice the bitmap's longer side, whichever is less
  // (Lemma S5).
  static bool Possible(const FanStampKey& key);
  static constexpr int64_t kMaxStampPixels = int64_t(1) << 24;
  // Whether a drag gains by one: a smaller fan draws about as fast as it
  // is copied.
  static bool Pays(const FanStampKey& key) { return key.radius >= kMinStampRadius && Possible(key); }
  static constexpr float kMinStampRadius = 24;

  // The stamp for the key, or null where none may be built (Possible), where
  // a ray's slope strays too far from its line (Lemma S5), or where the
  // stamp's own centre does not give the ends of Lemma S1.  cancel,
  // where given, is looked at between the stages: once it is true the build
  // stops and gives null.
  static std::unique_ptr<FanStamp> Build(const FanStampKey& key, const std::atomic<bool>* cancel = nullptr);

  const FanStampKey& Key() const { return key_; }

  // Draws the fan at centre into view, which must have the key's size: the
  // same bytes as DrawRadialGradient or DrawConicGradient with a null clip.
  // False where this centre cannot take the stamp (Lemma S1 (c), or a fan not
  // drawn from its owners); nothing is then written and the caller draws
  // the fan itself.
  bool Draw(TPoint centre, const PixelView& view) const;

  // The memory it holds.
  size_t Bytes() const;

 private:
  FanStamp() = default;

  struct Run {
    int32_t first, end;  // stamp columns [first, end)
  };
  // A ray whose end's sum on one axis lies within 2^-30 below a whole
  // number: q is the sum before the centre is added, floor its floor.
  struct CloseEnd {
    long double q;
    int64_t floor;
    bool y;
  };

  FanStampKey key_;
  int64_t reach_ = 0;          // no ray's pixel lies farther than this from the centre on either axis
  int64_t mx_ = 0, my_ = 0;    // the offsets the stamp holds: |dx| <= mx_, |dy| <= my_
  int64_t width_ = 0, height_ = 0;  // 2 mx_ + 3 by 2 my_ + 3; its centre at (mx_ + 1, my_ + 1)
  std::vector<uint8_t> pixels_;     // width_ x height_, three bytes a pixel
  std::vector<Run> runs_;           // each row's covered runs, in order
  std::vector<uint32_t> rowRuns_;   // row y's runs are runs_[rowRuns_[y] .. rowRuns_[y + 1])
  std::vector<CloseEnd> closeEnds_;
};

}  // namespace shadix
