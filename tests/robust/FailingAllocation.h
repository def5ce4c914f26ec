// Allocation failures on demand: while armed, the no-throw array new of
// this program fails for every request of at least the armed size, as it
// does when the memory is not there.  The bitmap allocates its pixels that
// way; smaller requests (Qt's, the test's) are served as usual.
#pragma once

#include <cstddef>

namespace robust {

void FailAllocationsFrom(size_t bytes);  // 0 disarms
size_t FailedAllocations();

}  // namespace robust
