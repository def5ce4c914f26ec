#include "vcl/Graphics.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "vcl/SysUtils.h"

namespace {
uint64_t StrideFor(int width) { return (uint64_t(width) * 3 + 3) & ~uint64_t(3); }
}  // namespace

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == FWidth && height == FHeight) return;

  const uint64_t stride = StrideFor(width);
  const uint64_t bytes = stride * uint64_t(height);
  if (bytes > MaxBytes)
    throw EOutOfResources("Not enough memory for a bitmap of " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels");

  std::unique_ptr<uint8_t[]> bits;
  if (bytes > 0) {
    bits.reset(new (std::nothrow) uint8_t[bytes]);
    if (!bits)
      throw EOutOfResources("Not enough memory for a bitmap of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels");
    std::memset(bits.get(), 0xFF, bytes);
    const int keepRows = std::min(height, FHeight);
    const size_t keepBytes = size_t(std::min(width, FWidth)) * 3;
    for (int y = 0; y < keepRows && keepBytes > 0; ++y)
      std::memcpy(bits.get() + size_t(y) * stride, FBits.get() + size_t(y) * FStride, keepBytes);
  }
  FBits = std::move(bits);
  FWidth = width;
  FHeight = height;
  FStride = size_t(stride);
}

void* TBitmap::ScanLine(int y) {
  return const_cast<void*>(static_cast<const TBitmap*>(this)->ScanLine(y));
}

const void* TBitmap::ScanLine(int y) const {
  if (y < 0 || y >= FHeight || FWidth == 0)
    throw EInvalidGraphicOperation("Scan line index out of range");
  return FBits.get() + size_t(y) * FStride;
}
