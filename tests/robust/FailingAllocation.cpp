#include "FailingAllocation.h"

#include <atomic>
#include <new>

namespace {
std::atomic<size_t> gFailFrom{0};
std::atomic<size_t> gFailed{0};
}  // namespace

namespace robust {
void FailAllocationsFrom(size_t bytes) { gFailFrom = bytes; }
size_t FailedAllocations() { return gFailed; }
}  // namespace robust

// The replacement of the global no-throw array new.  It forwards to the
// throwing array new, so memory still comes from (and goes back to) the
// same allocator, a sanitizer's included.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  const size_t from = gFailFrom;
  if (from != 0 && size >= from) {
    ++gFailed;
    return nullptr;
  }
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
