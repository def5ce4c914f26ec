#include "raster/fan/stamp/FanStamps.h"

#include <fenv.h>

#include <system_error>

#include "base/Workers.h"
#include "raster/BitmapView.h"
#include "raster/Urgbhsx.h"

namespace shadix {

FanStamps::~FanStamps() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    cancel_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void FanStamps::Draw(const FanStampKey& key, TPoint centre, TBitmap* bitmap) {
  std::shared_ptr<const FanStamp> stamp, stale;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ready_ && ready_->Key() == key) {
      stamp = ready_;
    } else if (asked_ && wanted_ != key) {
      // The drag's settings changed: its stamp, and any build of it, go.
      stale = std::move(ready_);
      asked_ = pending_ = false;
      cancel_ = true;
    }
  }
  stale.reset();
  if (stamp && bitmap->Width() == key.width && bitmap->Height() == key.height) {
    const TPixelFormat before = bitmap->PixelFormat();
    bitmap->SetPixelFormat(pf24bit);
    if (stamp->Draw(centre, ViewOf(*bitmap))) return;
    bitmap->SetPixelFormat(before);
  }
  if (key.conic)
    DrawConicGradient(key.startDeg, centre, bitmap, key.radius, key.from, key.to, nullptr);
  else
    DrawRadialGradient(centre, bitmap, key.radius, key.from, key.to, nullptr);
  if (stamp) return;
  drawnFrames_ = drawnFrames_ > 0 && drawn_ == key ? drawnFrames_ + 1 : 1;
  drawn_ = key;
  if (drawnFrames_ >= 2) Ask(key);
}

void FanStamps::Ask(const FanStampKey& key) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (asked_ && wanted_ == key) return;
    // Another drag's stamp is of no use any more.
    ready_.reset();
    cancel_ = true;
    asked_ = FanStamp::Pays(key);
    pending_ = asked_;
    wanted_ = key;
    if (!asked_) return;
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Builder(); });
      } catch (const std::system_error&) {
        // No thread to be had: the drag goes on without a stamp.
        asked_ = pending_ = false;
        return;
      }
    }
  }
  changed_.notify_all();
}

void FanStamps::Drop() {
  drawnFrames_ = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready_.reset();
    asked_ = pending_ = false;
    cancel_ = true;
  }
  changed_.notify_all();
}

bool FanStamps::WaitForStamp() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !pending_ || stopping_; });
  return ready_ != nullptr;
}

size_t FanStamps::Bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ready_ ? ready_->Bytes() : 0;
}

void FanStamps::Builder() {
  DrawAloneOnThisThread();
  // The drawing code runs with its traps on, as the window's does.
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ || stopping_; });
    if (stopping_) return;
    const FanStampKey key = wanted_;
    cancel_ = false;
    lock.unlock();
    std::shared_ptr<const FanStamp> built;
    try {
      built = FanStamp::Build(key, &cancel_);
    } catch (...) {
      // No memory for a stamp, say: the frames go on the usual way.
    }
    lock.lock();
    if (pending_ && wanted_ == key && !cancel_) {
      ready_ = std::move(built);
      pending_ = false;
    } else {
      // Dropped or superseded while it was built: freed here, outside the
      // frames' way.
      lock.unlock();
      built.reset();
      lock.lock();
    }
    changed_.notify_all();
  }
}

}  // namespace shadix
