// The stamps of one drag: a window's cache of the fan it is dragging,
// built on a thread of its own while the first frames draw the usual way.
//
// The first frame of a drag draws the fan as ever, and the second, drawn
// the same way, then asks for its stamp; a background thread (on one core,
// leaving the drawing threads to the frames) builds it, and every frame
// after that takes it (FanStamp.h).  A change of any of the drag's
// settings (kind, radius, start angle, colours, bitmap size) drops the
// stamp, and with it its memory; so does the end of the drag (Drop).  The rasterisers' own
// functions stay without state: this cache is the caller's.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "raster/fan/stamp/FanStamp.h"
#include "vcl/Graphics.h"

namespace shadix {

class FanStamps {
 public:
  FanStamps() = default;
  // Stops the build, if one runs, and waits for it.
  ~FanStamps();
  FanStamps(const FanStamps&) = delete;
  FanStamps& operator=(const FanStamps&) = delete;

  // Draws the fan of key at centre into the bitmap (of the key's size),
  // with the bytes of DrawRadialGradient or DrawConicGradient with a null
  // clip: from the stamp where it is ready, otherwise the usual way, asking
  // for the stamp after the second such frame.
  void Draw(const FanStampKey& key, TPoint centre, TBitmap* bitmap);

  // The drag has ended: the stamp and any build in progress are dropped.
  void Drop();

  // For tests and benchmarks: waits until the stamp asked for last is built
  // or refused, and tells whether one is ready.
  bool WaitForStamp();

  // The memory the ready stamp holds (0 without one).
  size_t Bytes() const;

 private:
  void Ask(const FanStampKey& key);
  void Builder();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  bool stopping_ = false;
  // The key asked for, and whether a build of it is still to come or under
  // way; the stamp ready (of that key, or null).
  bool asked_ = false, pending_ = false;
  FanStampKey wanted_;
  // The key of the frames drawn the usual way, and how many in a row: a
  // press alone (a click) asks for no stamp, the first move does.
  FanStampKey drawn_;
  int drawnFrames_ = 0;
  std::shared_ptr<const FanStamp> ready_;
  // Set when the key the build works for is no longer wanted.
  std::atomic<bool> cancel_{false};
};

}  // namespace shadix
