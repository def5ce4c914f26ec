// The plain types of rays that the vector kernels read: fields only, with
// no function of their own, so that a kernel file may include them without
// compiling anything that code built for other processors shares.  The
// headers that work with rays build on these (RayPlan.h, RaySteps.h,
// RayGeometry.h).
#pragma once

#include <cstdint>

namespace shadix {

enum class RayBranch : uint8_t { Diagonal, Steep, Shallow };

// The drawing area's limits: columns [Left, CL), rows [Top, RL).
struct RayBounds {
  int64_t Left, Top, CL, RL;
};

// The minor clamp as two thresholds on acc.  float(start + acc) is monotone
// in acc, so for one start and one pair of limits the far-limit test holds
// exactly when acc >= Hi, and the near-limit test exactly when acc < Lo.
struct MinorClamp {
  double Hi, Lo;
};

// The minor clamps of rays from one centre: columns for the steep branch,
// rows for the shallow one.
struct MinorClamps {
  MinorClamp Cols, Rows;
};

// Many rays' trigonometry and shapes, a column for each field, read from
// one ray on: eight rays' values come with one load each.
struct RayTrigPointers {
  const double *r, *sin, *cos, *tan, *cot;
};
struct RayShapePointers {
  const double *slope, *across, *sine;
  const RayBranch* branch;
  const uint8_t* level;
};

}  // namespace shadix
