/*
 * Holds a bitmap's pixels in one heap block and keeps track of which part of them changed. SetSize
 * lays out the block, and the row functions and the guard check rely on the guard and pitch it
 * stored. Writable access moves a version number on; NoteWritten ties a span of versions to an
 * area, and ChangedSince joins such spans back from the present.
 */
#include "vcl/Graphics.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "vcl/SysUtils.h"

namespace {

// Rounds up to a multiple of 4: width 5 has 15 pixel bytes and gives 16. The 64-bit arithmetic
// keeps large widths from overflowing.
uint64_t StrideFor(int width) { return (uint64_t(width) * 3 + 3) & ~uint64_t(3); }

// Read only by SetSize, so an existing bitmap keeps its layout until its size changes.
size_t gGuardBytes = 0;

uint8_t GuardByte(size_t offset) { return uint8_t(0xA5 ^ (offset * 31)); }

}  // namespace

void TBitmap::SetGuardBytes(size_t bytes) { gGuardBytes = bytes; }

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == FWidth && height == FHeight) return;

  const uint64_t stride = StrideFor(width);
  const uint64_t guard = gGuardBytes;
  const uint64_t pitch = stride + guard;
  const uint64_t pixelBytes = stride * uint64_t(height);
  // With guard 8, width 5 and height 2 the pitch is 24 and the block 8 + 2 * 24 = 56 bytes. A zero
  // width or height needs no block.
  const uint64_t bytes = pixelBytes > 0 ? guard + pitch * uint64_t(height) : 0;
  if (pixelBytes > MaxBytes)
    throw EOutOfResources("Not enough memory for a bitmap of " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels");

  std::unique_ptr<uint8_t[]> bits;
  if (bytes > 0) {
    bits.reset(new (std::nothrow) uint8_t[bytes]);
    if (!bits)
      throw EOutOfResources("Not enough memory for a bitmap of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels");
    // Pixels start white (kept pixels copied over them); only the bytes
    // outside the pixels (guards and row padding) take the guard pattern.
    const size_t rowBytes = size_t(width) * 3;
    const int keepRows = std::min(height, FHeight);
    const size_t keepBytes = size_t(std::min(width, FWidth)) * 3;
    auto pattern = [&](size_t from, size_t to) {
      for (size_t i = from; i < to; ++i) bits[i] = GuardByte(i);
    };
    pattern(0, size_t(guard));
    for (int y = 0; y < height; ++y) {
      const size_t start = size_t(guard) + size_t(y) * size_t(pitch);
      uint8_t* row = bits.get() + start;
      std::memset(row, 0xFF, rowBytes);
      if (y < keepRows && keepBytes > 0) std::memcpy(row, Bits() + size_t(y) * FPitch, keepBytes);
      pattern(start + rowBytes, start + size_t(pitch));  // padding, then the next guard
    }
  }
  // Members change only from here on: the copy above needs the old pitch, and a throw must leave
  // the old bitmap whole.
  FBits = std::move(bits);
  Touch();
  FWidth = width;
  FHeight = height;
  FStride = size_t(stride);
  FGuard = bytes > 0 ? size_t(guard) : 0;
  FPitch = size_t(pitch);
}

bool TBitmap::GuardsIntact() const {
  if (!FBits) return true;
  const size_t bytes = FGuard + FPitch * size_t(FHeight);
  const size_t rowBytes = size_t(FWidth) * 3;
  for (size_t i = 0; i < bytes; ++i) {
    const bool inRowPixels = i >= FGuard && (i - FGuard) % FPitch < rowBytes;
    if (!inRowPixels && FBits[i] != GuardByte(i)) return false;
  }
  return true;
}

void* TBitmap::ScanLine(int y) {
  // Moves the version before the row is checked, so even a call that throws counts as a change.
  Touch();
  return const_cast<void*>(static_cast<const TBitmap*>(this)->ScanLine(y));
}

const void* TBitmap::ScanLine(int y) const {
  if (y < 0 || y >= FHeight || FWidth == 0)
    throw EInvalidGraphicOperation("Scan line index out of range");
  return Bits() + size_t(y) * FPitch;
}

// Call this after the last write, since the note runs up to the current version. An area that is
// empty once cut is still noted, because it links its neighbours in the chain.
void TBitmap::NoteWritten(uint64_t since, const TRect& area) {
  const uint64_t now = Version();
  if (since > now) return;
  // Cut to the bitmap.
  TRect a(std::max(area.Left, 0), std::max(area.Top, 0), std::min(area.Right, FWidth), std::min(area.Bottom, FHeight));
  if (a.Left >= a.Right || a.Top >= a.Bottom) a = TRect();
  if (FNoteCount == kNotes) {
    std::move(FNotes + 1, FNotes + kNotes, FNotes);
    --FNoteCount;
  }
  FNotes[FNoteCount++] = TWriteNote{since, now, a};
}

// With notes 3 to 5 and 5 to 7 and the version at 7, asking for 4 joins both areas, while asking
// for 2 gives the whole bitmap.
TRect TBitmap::ChangedSince(uint64_t version) const {
  const uint64_t now = Version();
  if (version == now) return TRect();
  const TRect whole(0, 0, FWidth, FHeight);
  if (version > now) return whole;
  // The notes from the newest back, as long as each begins where the one
  // before it ended, until they reach back to version.
  int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
  uint64_t reached = now;
  for (int i = FNoteCount; i-- > 0 && reached > version;) {
    const TWriteNote& n = FNotes[i];
    if (n.To != reached) break;
    if (n.Area.Left < n.Area.Right && n.Area.Top < n.Area.Bottom) {
      l = std::min<int64_t>(l, n.Area.Left);
      t = std::min<int64_t>(t, n.Area.Top);
      r = std::max<int64_t>(r, n.Area.Right);
      b = std::max<int64_t>(b, n.Area.Bottom);
    }
    reached = n.From;
  }
  if (reached > version) return whole;
  if (l >= r) return TRect();
  return TRect(int32_t(l), int32_t(t), int32_t(r), int32_t(b));
}

// The row is not checked, so y must lie inside the bitmap. The const Bits leaves the version
// alone.
void ReadRgbRow(const TBitmap& bitmap, int y, uint8_t* rgb) {
  const uint8_t* bgr = bitmap.Bits() + size_t(y) * bitmap.BytesPerLine();
  for (int x = 0; x < bitmap.Width(); ++x, bgr += 3, rgb += 3) {
    rgb[0] = bgr[2];
    rgb[1] = bgr[1];
    rgb[2] = bgr[0];
  }
}
