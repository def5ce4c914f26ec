// The owner kernels of every vector level the machine has (AVX2 and
// AVX-512) against their plain definitions in OwnerKernels.h, on random
// rows: a tail shorter than a vector, runs of pixels no ray owns, empty
// stretches, and what lies either side of a row, which no kernel may touch.
// The fans' differential tests meet these kernels only in the rows a fan
// happens to make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "raster/fan/owners/OwnerKernels.h"
#include "support/CpuLevels.h"
#include "support/RandomScenes.h"

namespace {

using namespace shadix;
using testutil::Rng;

constexpr int kGuard = 16;  // bytes or owners checked either side of a row

class OwnerRowKernels : public ::testing::TestWithParam<CpuLevel> {
 protected:
  void SetUp() override { level_.emplace(GetParam()); }
  void TearDown() override { level_.reset(); }
  std::optional<ScopedCpuLevel> level_;
};

// A row of owners: runs of owned pixels (any ray, any key) and of unowned
// ones, so that a vector of four or eight meets both kinds and neither.
std::vector<PixelOwner> RandomOwners(Rng& r, int w, int rays) {
  std::vector<PixelOwner> o(static_cast<size_t>(w));
  bool owned = true;
  for (PixelOwner& p : o) {
    if (r.Chance(20)) owned = !owned;
    p = owned ? PixelOwner{r.Int(0, rays - 1), int32_t(r.Bits())} : PixelOwner{-1, int32_t(r.Bits())};
  }
  return o;
}

std::vector<uint8_t> Noise(Rng& r, size_t n) {
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = uint8_t(r.Bits());
  return v;
}

TEST_P(OwnerRowKernels, CarriedRowWritesTheOwnedPixelsKeys) {
  const CarriedRowKernel kernel = ActiveOwnerKernels().carriedRow;
  ASSERT_NE(kernel, nullptr);
  Rng r(61);
  for (int n = 0; n < 2000; ++n) {
    const int w = r.Int(0, 70);
    const std::vector<PixelOwner> o = RandomOwners(r, w, 1000);
    std::vector<uint8_t> got = Noise(r, size_t(3 * w + 2 * kGuard)), want = got;
    for (int x = 0; x < w; ++x)
      if (o[size_t(x)].ray >= 0) std::memcpy(&want[size_t(kGuard + 3 * x)], &o[size_t(x)].step, 3);
    kernel(o.data(), w, got.data() + kGuard);
    ASSERT_EQ(got, want) << "row " << n << " of " << w << " pixels";
  }
}

TEST_P(OwnerRowKernels, OneColourRowWritesTheColourUntilAnotherKey) {
  const OneColourRowKernel kernel = ActiveOwnerKernels().oneColourRow;
  ASSERT_NE(kernel, nullptr);
  Rng r(62);
  const uint32_t colour = 0x00A1B2C3;
  for (int n = 0; n < 2000; ++n) {
    const int w = r.Int(0, 70), rays = 64;
    const std::vector<PixelOwner> o = RandomOwners(r, w, rays);
    // No keys, every key the colour, or one ray (maybe owning nothing here)
    // with another key.
    const int kind = r.Int(0, 2);
    std::vector<uint32_t> keys(size_t(rays), colour);
    if (kind == 2) keys[size_t(r.Int(0, rays - 1))] = colour ^ 0x100;
    const uint32_t* key = kind == 0 ? nullptr : keys.data();
    std::vector<uint8_t> got = Noise(r, size_t(3 * w + 2 * kGuard)), want = got;
    bool whole = true;
    for (int x = 0; x < w && whole; ++x) {
      if (o[size_t(x)].ray < 0) continue;
      whole = !key || key[o[size_t(x)].ray] == colour;
      if (whole) std::memcpy(&want[size_t(kGuard + 3 * x)], &colour, 3);
    }
    const bool done = kernel(o.data(), w, got.data() + kGuard, key, colour);
    ASSERT_EQ(done, whole) << "row " << n;
    // Part-written rows are redrawn by the caller: only whole ones are
    // compared, and the bytes around every row.
    if (whole) {
      ASSERT_EQ(got, want) << "row " << n << " of " << w << " pixels";
    }
    ASSERT_TRUE(std::equal(got.begin(), got.begin() + kGuard, want.begin()) &&
                std::equal(got.end() - kGuard, got.end(), want.end() - kGuard))
        << "row " << n << " wrote outside its pixels";
  }
}

TEST_P(OwnerRowKernels, StretchRowWritesEachStretchsOwner) {
  const StretchRowKernel kernel = ActiveOwnerKernels().stretchRow;
  ASSERT_NE(kernel, nullptr);
  Rng r(63);
  for (int n = 0; n < 2000; ++n) {
    // Stretches of 0 to 12 pixels (a few long ones) up to the row's end.
    std::vector<int32_t> start{0};
    std::vector<uint64_t> owner;
    const int w = r.Int(0, 256);
    while (true) {
      owner.push_back(uint64_t(r.Bits()) << 32 | r.Bits());
      const int length = r.Chance(5) ? r.Int(13, 40) : r.Int(0, 12);
      if (start.back() + length >= w || r.Chance(2)) {
        start.push_back(w);
        break;
      }
      start.push_back(start.back() + length);
    }
    std::vector<PixelOwner> got(size_t(w + 2 * kGuard));
    for (PixelOwner& p : got) p = {int32_t(r.Bits()), int32_t(r.Bits())};
    std::vector<PixelOwner> want = got;
    for (size_t j = 0; j < owner.size(); ++j)
      for (int32_t d = start[j]; d < start[j + 1]; ++d) std::memcpy(&want[size_t(kGuard + d)], &owner[j], 8);
    kernel(owner.data(), start.data(), int64_t(owner.size()), got.data() + kGuard);
    ASSERT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(PixelOwner)))
        << "row " << n << " of " << w << " pixels, " << owner.size() << " stretches";
  }
}

// RunEnds by its definition: -1 where some ray does not draw step i or its
// interval does not settle its truncation; else the positions whose
// truncation differs from their neighbour's (the next one rising, the one
// before falling), and the span's last (rising) or first (falling).
int64_t PlainRunEnds(const RunEndsArgs& a, std::vector<RunEnd>& out) {
  out.clear();
  auto low = [&](int64_t p) { return int32_t(a.slope[p] * a.i - a.e); };
  for (int64_t p = a.p0; p < a.p1; ++p)
    if (a.reach[p] < int32_t(a.i) || low(p) != int32_t(a.slope[p] * a.i + a.e)) return -1;
  for (int64_t p = a.p0; p < a.p1; ++p) {
    const int64_t q = a.rising ? p + 1 : p - 1;
    if (q < a.p0 || q >= a.p1 || low(q) != low(p)) out.push_back({low(p), a.ray[p]});
  }
  return int64_t(out.size());
}

TEST_P(OwnerRowKernels, RunEndsAreTheRunsLastOrFirstRays) {
  const RunEndsKernel kernel = ActiveOwnerKernels().runEnds;
  ASSERT_NE(kernel, nullptr);
  Rng r(64);
  int unsettled = 0;
  for (int n = 0; n < 3000; ++n) {
    // A family's slopes, rising in (-1, 1), 1 to 16 rays a pixel at step i;
    // now and then one lands on a pixel's edge (its interval then
    // straddles it) or stops short of step i.
    const int64_t i = r.Int(1, 2000), count = r.Int(1, 90);
    const double perPixel = 1.0 / double(r.Int(1, 16)) / double(i);
    std::vector<double> slope;
    std::vector<int32_t> reach, ray;
    double s = -0.9 + 0.5 * r.Real(0, 1);
    for (int64_t p = 0; p < count + 1; ++p) {
      s += perPixel * r.Real(0.05f, 1.0f);
      slope.push_back(r.Chance(1) ? std::round(s * double(i)) / double(i) : s);
      reach.push_back(r.Chance(1) ? int32_t(i) - 1 : int32_t(i) + r.Int(0, 50));
      ray.push_back(r.Int(0, 90000));
    }
    const int64_t p0 = r.Int(0, int(count) - 1), p1 = r.Int(int(p0) + 1, int(count));
    const double e = (double(i) + 2) * (double(i) + 2) * 0x1p-51;
    const RunEndsArgs a{slope.data(), reach.data(), ray.data(), p0, p1, double(i), e, r.Chance(50)};
    std::vector<RunEnd> want;
    const int64_t wantCount = PlainRunEnds(a, want);
    std::vector<RunEnd> got(size_t(p1 - p0 + 8));
    const int64_t gotCount = kernel(a, got.data());
    ASSERT_EQ(gotCount, wantCount) << "span " << n;
    unsettled += wantCount < 0;
    for (int64_t k = 0; k < wantCount; ++k)
      ASSERT_TRUE(got[size_t(k)].t == want[size_t(k)].t && got[size_t(k)].ray == want[size_t(k)].ray)
          << "span " << n << ", end " << k;
  }
  // Both answers are met often.
  EXPECT_GT(unsettled, 100);
  EXPECT_LT(unsettled, 2000);
}

// The levels with owner kernels: AVX2 and AVX-512, where the machine has them.
std::vector<CpuLevel> KernelLevels() {
  std::vector<CpuLevel> levels;
  for (const CpuLevel l : RunnableCpuLevels())
    if (l != CpuLevel::Baseline) levels.push_back(l);
  return levels;
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OwnerRowKernels);
INSTANTIATE_TEST_SUITE_P(Levels, OwnerRowKernels, ::testing::ValuesIn(KernelLevels()),
                         [](const auto& info) { return std::string(CpuLevelName(info.param)); });

}  // namespace
