// A bitmap fenced on every side: guard bytes before the first row, after
// every row and at the end (the bitmap's own test support), and a snapshot
// of its random pixels taken before the call.  After the call the fence
// tells whether anything was written outside the guards' gaps, and the
// snapshot whether any pixel outside the allowed rectangle changed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "HostileInput.h"
#include "raster/Urgbhsx.h"

namespace robust {

class FencedBitmap {
 public:
  static constexpr size_t kGuardBytes = 32;

  FencedBitmap(int w, int h, Hostile& rng) {
    TBitmap::SetGuardBytes(kGuardBytes);
    FBitmap.SetSize(w, h);
    TBitmap::SetGuardBytes(0);
    FRowBytes = size_t(FBitmap.Width()) * 3;
    FBefore.resize(FRowBytes * size_t(FBitmap.Height()));
    // Random pixels: a write of any colour is very unlikely to leave the
    // pixel as it was.
    for (size_t i = 0; i < FBefore.size(); i += 8) {
      const uint64_t r = rng.Bits();
      std::memcpy(&FBefore[i], &r, std::min<size_t>(8, FBefore.size() - i));
    }
    for (int y = 0; FRowBytes && y < FBitmap.Height(); ++y)
      std::memcpy(FBitmap.ScanLine(y), &FBefore[size_t(y) * FRowBytes], FRowBytes);
  }

  TBitmap* operator->() { return &FBitmap; }
  TBitmap* get() { return &FBitmap; }

  // The rectangle a call may write: the clip (or the whole bitmap) cut to
  // the bitmap, in 64 bits.
  struct Allowed {
    int64_t Left, Top, Right, Bottom;
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  };
  Allowed AllowedBy(const TRect* clip) const {
    Allowed a{0, 0, FBitmap.Width(), FBitmap.Height()};
    if (clip) {
      a.Left = std::max<int64_t>(a.Left, clip->Left);
      a.Top = std::max<int64_t>(a.Top, clip->Top);
      a.Right = std::min<int64_t>(a.Right, clip->Right);
      a.Bottom = std::min<int64_t>(a.Bottom, clip->Bottom);
    }
    return a;
  }

  // Empty when the call kept to the allowed rectangle, else what it broke.
  std::string Breach(const Allowed& allowed) const {
    if (!FBitmap.GuardsIntact()) return "a guard byte outside the pixels was overwritten";
    for (int y = 0; FRowBytes && y < FBitmap.Height(); ++y) {
      const auto* now = static_cast<const uint8_t*>(FBitmap.ScanLine(y));
      const uint8_t* was = &FBefore[size_t(y) * FRowBytes];
      if (std::memcmp(now, was, FRowBytes) == 0) continue;
      for (int x = 0; x < FBitmap.Width(); ++x)
        if (!allowed.Contains(x, y) && std::memcmp(now + 3 * x, was + 3 * x, 3) != 0)
          return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside the allowed rectangle changed";
    }
    return "";
  }

  bool Unchanged() const {
    for (int y = 0; FRowBytes && y < FBitmap.Height(); ++y)
      if (std::memcmp(FBitmap.ScanLine(y), &FBefore[size_t(y) * FRowBytes], FRowBytes) != 0) return false;
    return true;
  }

 private:
  TBitmap FBitmap;
  size_t FRowBytes = 0;
  std::vector<uint8_t> FBefore;
};

}  // namespace robust
