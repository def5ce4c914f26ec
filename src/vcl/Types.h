// Points and rectangles of the class library: 32-bit signed coordinates,
// rectangles with exclusive Right and Bottom.
#pragma once

#include <cstdint>

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int32_t x, int32_t y) : X(x), Y(y) {}
  friend constexpr bool operator==(const TPoint& a, const TPoint& b) { return a.X == b.X && a.Y == b.Y; }
  friend constexpr bool operator!=(const TPoint& a, const TPoint& b) { return !(a == b); }
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int32_t l, int32_t t, int32_t r, int32_t b) : Left(l), Top(t), Right(r), Bottom(b) {}
  // Width and height in 64 bits: a rectangle may span the whole 32-bit range.
  constexpr int64_t Width() const { return int64_t(Right) - Left; }
  constexpr int64_t Height() const { return int64_t(Bottom) - Top; }
  friend constexpr bool operator==(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
  }
};

constexpr TPoint Point(int32_t x, int32_t y) { return TPoint(x, y); }
constexpr TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect(l, t, r, b); }
