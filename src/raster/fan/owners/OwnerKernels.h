// Vector kernels of the fans, each behind one dispatch point: a null kernel
// means this processor has none, and the caller takes its plain path.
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
// CarriedRow: a row of pixels from the keys their owners carry;
// OneColourRow: a row whose owners should all have one key, tested as it
// goes.
//
// StretchRow: a row of owners from stretches that each hold one owner (the
// owners by key), a masked store of eight at a time per stretch.
//
// RunEnds and RayStops are each one body over the lanes of each instruction
// set (RunEndsLanes.h, RayStopsLanes.h); the row writers are a few lines
// each, per set.
//
// A kernel file includes only this header (plain types and declarations)
// and compiles everything in a namespace of its own instruction set
// (shadix::avx2, shadix::avx512), so no function it compiles can stand in for one that
// code built for other processors calls.  What a kernel leaves to the
// extended chain it hands to a plain function declared here, compiled with
// the rest of the program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/ray/RayTypes.h"
#include "vcl/Types.h"

namespace shadix {

// The step of a ray that a pixel shows: ray -1 for a pixel no ray reaches.
struct PixelOwner {
  int32_t ray;
  int32_t step;
};

// Where a ray stops: its last step, whether a clamp ends it there, and
// that step's pixel.
struct RayEnd {
  int32_t last;
  bool clamped;
  int32_t row, col;
};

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
// bytes of colour, where every such owner's key, key[o[x].ray], is that
// colour: false, the row part-written, where some owner's key is another.
// A null key stands for rays whose keys are all that colour: the row is
// then written without a look.
using OneColourRowKernel = bool (*)(const PixelOwner* o, int64_t w, uint8_t* px, const uint32_t* key,
                                    uint32_t colour);

// Writes owner[j] (a PixelOwner's eight bytes) over out[start[j] ..
// start[j + 1] - 1] for each j of [0, count), and nothing else; the starts
// never fall, and start[count] ends the row (a kernel may write a later
// stretch's owners in passing, before that stretch writes its own).
using StretchRowKernel = void (*)(const uint64_t* owner, const int32_t* start, int64_t count, PixelOwner* out);

// Up to 64 rays just planned from a centre inside lim: their ends E (as
// ClipRay gives them) and their shapes.
struct RayStopsArgs {
  const TPoint* ends;
  RayShapePointers shapes;
  int64_t count;
  TPoint centre;
  const RayBounds* lim;
  const MinorClamps* clamps;
};

// FanOwners::EndOf of each steep or shallow ray with steps that the
// intervals around i * slope settle, into stops[k]; returns which (bit k
// for ray k).  The others' stops hold nothing: EndOf works them out.
using RayStopsKernel = uint64_t (*)(const RayStopsArgs& a, RayEnd* stops);

// The fans' dispatch table: the kernels of the active level (CpuFeatures.h),
// a null kernel where it has none (the caller then takes its plain path).
struct OwnerKernels {
  RayStopsKernel rayStops;
  RunEndsKernel runEnds;
  int64_t runEndsRays;  // rays a pixel up to which runEnds pays
  CarriedRowKernel carriedRow;
  OneColourRowKernel oneColourRow;
  StretchRowKernel stretchRow;
};
const OwnerKernels& ActiveOwnerKernels();

namespace avx2 {
uint64_t RayStops(const RayStopsArgs& a, RayEnd* stops);
int64_t RunEnds(const RunEndsArgs& a, RunEnd* out);
void CarriedRow(const PixelOwner* o, int64_t w, uint8_t* px);
bool OneColourRow(const PixelOwner* o, int64_t w, uint8_t* px, const uint32_t* key, uint32_t colour);
void StretchRow(const uint64_t* owner, const int32_t* start, int64_t count, PixelOwner* out);
}  // namespace avx2
namespace avx512 {
uint64_t RayStops(const RayStopsArgs& a, RayEnd* stops);
int64_t RunEnds(const RunEndsArgs& a, RunEnd* out);
void CarriedRow(const PixelOwner* o, int64_t w, uint8_t* px);
bool OneColourRow(const PixelOwner* o, int64_t w, uint8_t* px, const uint32_t* key, uint32_t colour);
void StretchRow(const uint64_t* owner, const int32_t* start, int64_t count, PixelOwner* out);
}  // namespace avx512

}  // namespace shadix
