// The ends of the runs of one family's rays at one step, in vector lanes.
//
// Along a family's positions (rays sorted by slope) the truncations t(p) of
// the step's accumulators climb, so the rays landing on one pixel form a
// run of positions.  Where the ray numbers rise with the positions, a
// run's owner is its last ray; where they fall, its first.  This finds
// those rays with a compare of each truncation against its neighbour's and
// a compress of the lanes that differ: a few instructions per ray and one
// write per pixel, where writing every ray in order costs a write per ray.
#pragma once

#include <cstdint>

namespace urgbhsx {

struct RunEndsArgs {
  const double* slope;   // by position; every position of [p0, p1] may be read
  const int32_t* reach;  // the last step each ray draws unclamped
  const int32_t* ray;
  int64_t p0, p1;        // the positions, all real rays (|i * slope| < 2^22)
  double i, e;           // the step, and AccBound(i)
  bool rising;           // runs end at their last position (else at their first)
};

// A position that ends its run: its truncation, and its ray.
struct RunEnd {
  int32_t t, ray;
};

// Writes a RunEnd for each position of [p0, p1) that ends its run (rising:
// the last position, or its truncation differs from the next one's;
// falling: the first, or it differs from the one before), in position
// order, and returns how many.  out must hold that many plus 8 more.
// Returns -1, having written nothing that counts, when some ray does not
// draw step i or its interval does not settle its truncation; the caller
// then works the positions another way.
using RunEndsKernel = int64_t (*)(const RunEndsArgs& a, RunEnd* out);

// The kernel this processor can run, or null where it has none.
RunEndsKernel RunEndsForThisProcessor();

#if defined(__x86_64__)
int64_t RunEndsAvx512(const RunEndsArgs& a, RunEnd* out);
#endif

}  // namespace urgbhsx
