// The off-screen bitmap of the class library, in plain C++.
//
// Pixels are always held as 24-bit rows (bytes blue, green, red), each row
// padded to a multiple of 4 bytes, top row first.  PixelFormat records what
// the caller asked for; pf24bit is the only layout the drawing code uses.
//
// Resizing keeps the pixels that still fit (anchored at the top-left corner)
// and fills new area with white, which the window shows in its own
// background colour.  Setting the current size again does nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "vcl/Types.h"

enum TPixelFormat { pfDevice, pf24bit, pf32bit };

class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetWidth(int value) { SetSize(value, FHeight); }
  void SetHeight(int value) { SetSize(FWidth, value); }
  // Both at once, with one reallocation.  Negative sizes count as 0.  Throws
  // EOutOfResources when the pixels cannot be allocated; the bitmap then
  // keeps its old size and pixels.
  void SetSize(int width, int height);

  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat value) { FPixelFormat = value; }

  // Address of the first pixel of row y (0 is the top row).  Throws
  // EInvalidGraphicOperation for a row outside the bitmap.
  void* ScanLine(int y);
  const void* ScanLine(int y) const;

  // Raw access for copying to the screen and for writing files: the first
  // row, and the distance from one row to the next.
  uint8_t* Bits() {
    Touch();
    return FBits.get() + FGuard;
  }
  const uint8_t* Bits() const { return FBits.get() + FGuard; }
  size_t BytesPerLine() const { return FPitch; }

  // Test support: from now on, bitmaps put this many guard bytes before the
  // first row, after every row and at the end, filled with a known pattern,
  // so that a test can prove nothing was written outside the pixels.  Rows
  // stay apart by BytesPerLine().  0 (the default) turns it off.
  static void SetGuardBytes(size_t bytes);
  // Whether every guard byte (and the padding at the end of each row) still
  // holds its pattern.
  bool GuardsIntact() const;

  // Largest number of pixel bytes a bitmap may hold (1 GiB: a full window
  // on a 200 % 8K screen needs about 400 MB); larger sizes raise
  // EOutOfResources instead of exhausting memory.  The window sets its
  // bitmap's width and height one after the other, so this also bounds
  // what a very wide but short intermediate size may take.
  static constexpr uint64_t MaxBytes = uint64_t(1) << 30;

  // What changed, for a screen that shows the bitmap and wants to copy only
  // that.  The version moves on with every access that may write the pixels
  // (the writable ScanLine and Bits, a new size), so a change nobody reports
  // is never missed.  A writer that knows where it wrote says so with
  // NoteWritten(version before it wrote, area); ChangedSince then gives the
  // part of the bitmap that may differ from what it held at a version: an
  // empty rectangle for none, the whole bitmap where no note covers the
  // changes.
  uint64_t Version() const { return FVersion.load(std::memory_order_relaxed); }
  void NoteWritten(uint64_t since, const TRect& area);
  TRect ChangedSince(uint64_t version) const;

  // Lives exactly as long as the bitmap: a canvas that keeps a copy of the
  // bitmap to convert later checks it before it reads a pixel.
  std::weak_ptr<const void> Lifetime() const { return FLifetime; }

 private:
  int FWidth = 0;
  int FHeight = 0;
  size_t FStride = 0;  // bytes of one row, padded to a multiple of 4
  size_t FGuard = 0;   // guard bytes before each row (and after the last)
  size_t FPitch = 0;   // distance between rows: FStride + FGuard
  TPixelFormat FPixelFormat = pfDevice;
  std::unique_ptr<uint8_t[]> FBits;
  std::shared_ptr<const void> FLifetime = std::make_shared<char>(0);
  // Atomic only so that a stray writable access from another thread is no
  // data race (the drawing threads write through a view taken beforehand);
  // a plain load and store, as a locked increment costs rows copied on
  // several threads dearly.  Two accesses at once still move it on.
  std::atomic<uint64_t> FVersion{0};
  // The last writes noted, newest last: every write between versions From
  // and To lay inside Area.
  struct TWriteNote {
    uint64_t From = 0, To = 0;
    TRect Area;
  };
  static constexpr int kNotes = 8;
  TWriteNote FNotes[kNotes];
  int FNoteCount = 0;
  void Touch() { FVersion.store(FVersion.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
};

// Row y as red, green, blue bytes (Width() * 3 of them), the order image
// files and the clipboard take.
void ReadRgbRow(const TBitmap& bitmap, int y, uint8_t* rgb);
