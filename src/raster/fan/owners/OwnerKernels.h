// Vector kernels of the fans, each behind one dispatch point: a null kernel
// means this processor has none, and the caller takes its plain path.
//
// RayEnds: where rays end (ClipRayWith), several at a time.
//
// RunEnds: the ends of the runs of one family's rays at one step.  Along a
// family's positions (rays sorted by slope) the truncations t(p) of the
// step's accumulators climb, so the rays landing on one pixel form a run
// of positions.  Where the ray numbers rise with the positions, a run's
// owner is its last ray; where they fall, its first.  The kernel finds
// those rays with a compare of each truncation against its neighbour's and
// a compress of the lanes that differ: a few instructions per ray and one
// write per pixel, where writing every ray in order costs a write per ray.
//
// RayStops: where rays stop (FanOwners::EndOf), several at a time.
//
// CarriedRow: a row of pixels from the keys their owners carry; KeptRow: a
// row whose owners should all have one key, tested as it goes.
//
// StretchRow: a row of owners from stretches that each hold one owner (the
// owners by key), a masked store of eight at a time per stretch.
#pragma once

#include <cstdint>

#include <cstddef>

#include "raster/fan/owners/FanOwners.h"
#include "raster/ray/RayGeometry.h"

namespace shadix {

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

// For owners that carry their rays' keys (FanOwners' carryKeys): writes
// each of the w pixels px (three bytes each) whose owner has a ray
// (o[x].ray >= 0) as the three low bytes of its key, o[x].step, in memory
// order; the pixels with none stay as they are.
using CarriedRowKernel = void (*)(const PixelOwner* o, int64_t w, uint8_t* px);

// Writes each of the w pixels px whose owner has a ray as the three low
// bytes of kept, where every such owner's key, key[o[x].ray], is kept:
// false, the row part-written, where some owner's key is another.  A null
// key stands for rays whose keys are all kept: the row is then written
// without a look.
using KeptRowKernel = bool (*)(const PixelOwner* o, int64_t w, uint8_t* px, const uint32_t* key, uint32_t kept);

// Writes owner[j] (a PixelOwner's eight bytes) over out[start[j] ..
// start[j + 1] - 1] for each j of [0, count), and nothing else; the starts
// never fall.
using StretchRowKernel = void (*)(const uint64_t* owner, const int32_t* start, int64_t count, PixelOwner* out);

// Rays whose angles' trigonometry is trig's first count, from a centre
// inside bounds, with a length that is not NaN.
struct RayEndsArgs {
  RayTrigSpan trig;
  int64_t count;
  TPoint centre;
  float length;
  TRect bounds;
};

// Writes ClipRayWith's end of each of the rays into ends[0 .. count).
using RayEndsKernel = void (*)(const RayEndsArgs& a, TPoint* ends);

// Up to 64 rays just planned from a centre inside lim: their ends E (as
// ClipRay gives them) and their shapes.
struct RayStopsArgs {
  const TPoint* ends;
  RayShapeSpan shapes;
  int64_t count;
  TPoint centre;
  const RayLimits* lim;
  const RayClamps* clamps;
};

// FanOwners::EndOf of each steep or shallow ray with steps that the
// intervals around i * slope settle, into stops[k]; returns which (bit k
// for ray k).  The others' stops hold nothing: EndOf works them out.
using RayStopsKernel = uint64_t (*)(const RayStopsArgs& a, FanOwners::RayEnd* stops);

// The kernels in use: this processor's, or none at all (and the SSE2 rows)
// after UseOwnerKernels(false), which lets the tests run the plain paths on
// any machine.  Switched only between draws, never during one.
struct OwnerKernels {
  RayEndsKernel rayEnds;
  RayStopsKernel rayStops;
  RunEndsKernel runEnds;
  CarriedRowKernel carriedRow;
  KeptRowKernel keptRow;
  StretchRowKernel stretchRow;
  // The owner search's rows in AVX2 lanes, where the processor has them;
  // else in the SSE2 ones every x86-64 processor has.
  bool avx2Rows;
};
const OwnerKernels& ActiveOwnerKernels();
void UseOwnerKernels(bool on);

#if defined(__x86_64__)
void RayEndsAvx512(const RayEndsArgs& a, TPoint* ends);
uint64_t RayStopsAvx512(const RayStopsArgs& a, FanOwners::RayEnd* stops);
int64_t RunEndsAvx512(const RunEndsArgs& a, RunEnd* out);
void CarriedRowAvx512(const PixelOwner* o, int64_t w, uint8_t* px);
bool KeptRowAvx512(const PixelOwner* o, int64_t w, uint8_t* px, const uint32_t* key, uint32_t kept);
void StretchRowAvx512(const uint64_t* owner, const int32_t* start, int64_t count, PixelOwner* out);
#endif

}  // namespace shadix
