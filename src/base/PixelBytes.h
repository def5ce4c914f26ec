// The bytes of the lanes of an 8-lane mask, three to a lane: lane j is
// bytes 3j .. 3j + 2 of a row of 3-byte pixels, for a byte-masked store of
// eight pixels.  For the AVX-512 kernels only.  A plain table, worked out
// while compiling, private to each file that includes it (as is the
// function that works it out): nothing the linker could share with code
// built for other processors.
#pragma once

#include <cstdint>

namespace shadix {
namespace pixelbytes {

struct PixelBytes {
  uint32_t of[256];
};
static constexpr PixelBytes Make() {
  PixelBytes bytes{};
  for (uint32_t lanes = 0; lanes < 256; ++lanes)
    for (int lane = 0; lane < 8; ++lane)
      if (lanes >> lane & 1) bytes.of[lanes] |= 7u << (3 * lane);
  return bytes;
}

}  // namespace pixelbytes

// Internal to each file (a constexpr variable at namespace scope).
constexpr pixelbytes::PixelBytes kPixelBytes = pixelbytes::Make();

}  // namespace shadix
