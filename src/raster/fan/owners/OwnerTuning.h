// Every threshold of the owners' search that was chosen by measuring, in
// one place.  None of them changes a drawn byte: each picks between ways
// of working that give the same owners (docs/proofs.md, section F), or
// sizes a table.
//
// How a row (a column, for the shallow families) of one family is worked,
// with w pixels in the row and r rays among them (positions [p0, p1)),
// tried from the top down (RowSearch.cpp, WriteOwners):
//
//   rays      condition                                 way                   file
//   --------  ----------------------------------------  --------------------  -----------------
//   in order  keys given, row dense (Lemma F5),         stretches by key      RowByKey.h
//             w <= kMostByKey, cuts < kMostByKey
//             and cuts <= max(w, r / kRaysPerCut)
//   in order  kRunEndsFewest * w <= r <= kRunEndsRays   ends of the runs      RowRunEnds.h
//             * w (kRunEndsRaysAvx2 on AVX2),           (vector kernel)
//             w <= kMostRunEndsPixels, kernel
//   in order  r <= kInOrderRays * w                     every ray writes, in  RowRaysInOrder.h
//                                                       drawing order
//   any       otherwise                                 each pixel's run      RowEachPixel.h
//                                                       searched
//
// "In order": the family's ray numbers rise (or fall) along its positions
// in two runs (Lemma F4 in docs/proofs.md).  Each way falls through to the
// next where it does not apply (no kernel, too wide a row, a ray that
// stops short).
#pragma once

#include <cstddef>
#include <cstdint>

namespace shadix {

struct OwnerTuning {
  // Set-up shared out between the threads from this many rays: below some
  // thousands, waking them costs more than it saves.
  static constexpr int64_t kSharedSetUpRays = 8192;
  // Entries of a family's table of slope guesses, at most: enough for one
  // window of four positions to settle most boundaries at the densest fan.
  static constexpr int64_t kSlopeGuesses = 4096;
  // Positions per block of the tables that judge a keyed row dense: a
  // block is a few cache lines of slopes, and coarser blocks judge fewer
  // rows dense.
  static constexpr int64_t kKeyBlock = 32;
  // Explicit writes a tile's row looks through before it searches them
  // all: a row's first write mostly lies a few past the row before's last.
  static constexpr ptrdiff_t kNearSpecials = 16;
  // Rays in no order: a span of this many positions or fewer is scanned
  // for its highest reaching ray, rather than split at its highest ray.
  static constexpr int64_t kHighestScan = 8;
  // Up to this many rays a pixel, every ray writing its pixel in drawing
  // order costs less than searching each pixel's run.
  static constexpr int64_t kInOrderRays = 8;
  // From kRunEndsFewest to kRunEndsRays rays a pixel, the vector kernel's
  // run ends pay: fewer, and writing in order costs less; more, and
  // searching each pixel's boundary does.
  static constexpr int64_t kRunEndsFewest = 2;
  static constexpr int64_t kRunEndsRays = 16;
  // The AVX2 kernel, four lanes to AVX-512's eight, costs as much as every
  // ray writing in order up to kInOrderRays, and more than the search of
  // each pixel past it: it takes no more than that.
  static constexpr int64_t kRunEndsRaysAvx2 = kInOrderRays;
  // The widest row worked from its run ends or by key (pixels), and the
  // most cuts by key: the scratch of both lives on the stack.
  static constexpr int64_t kMostRunEndsPixels = 256;
  static constexpr int64_t kMostByKey = 256;
  // By key only while the cuts are no more than the row's pixels, or than
  // one in this many of its rays: past that, searching the owners costs
  // less than writing the stretches.
  static constexpr int64_t kRaysPerCut = 4;
};

}  // namespace shadix
