// The largest picture either program draws: the window refuses a bigger
// client area, the renderer a bigger size, a record or a picture file.
// Kept on their own so that the window, the step parser and the picture
// reader take them from one place.
#pragma once

#include <string>

namespace shadix {

constexpr int kMaxPictureSide = 16384;

inline bool SizeWithinLimit(long long width, long long height) {
  return 0 < width && width <= kMaxPictureSide && 0 < height && height <= kMaxPictureSide;
}

// "at most 16384 a side", for messages.
inline std::string SizeLimitText() { return "at most " + std::to_string(kMaxPictureSide) + " a side"; }

}  // namespace shadix
