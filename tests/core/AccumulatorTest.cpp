// The slope accumulator's lemmas (docs/proofs.md, section A), on which the
// owners' search, the kept rays and the step positions all rest, checked
// directly at the step counts the fans reach, where the differential tests
// cannot afford to go: the walk lies inside the AccBound interval at every
// step up to the largest area side (Lemma A2), rises with the slope, and
// moves one way from 0 (Lemma A1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "raster/fan/owners/FanOwners.h"
#include "raster/ray/RaySteps.h"

namespace {

using namespace shadix;

// Slopes where the bound is tightest or the roundings most lopsided: next
// to the diagonal branch, thirds and sevenths (never exact), tiny ones,
// and both signs.
std::vector<double> HardSlopes() {
  std::vector<double> s = {0.99999,       1.0 - 1.0e-5, 1.0 / 3,  2.0 / 7,  0.7071067811865476, 0.1,
                           0x1p-30,       0x1.fffffffffffffp-1 - 1.0e-5,     1.0 / 4097, 0.5 + 0x1p-52};
  const size_t n = s.size();
  for (size_t k = 0; k < n; ++k) s.push_back(-s[k]);
  return s;
}

TEST(Accumulator, WalkStaysInsideTheAccBoundIntervalUpToTheLargestSide) {
  std::vector<double> slopes = HardSlopes();
  std::mt19937_64 rng(20261217);
  std::uniform_real_distribution<double> any(-0.99999, 0.99999);
  for (int k = 0; k < 6; ++k) slopes.push_back(any(rng));
  for (const double s : slopes) {
    double acc = 0.0;
    for (int64_t i = 0; i <= FanOwners::kMaxAccBoundSide; ++i) {
      const double a = double(i) * s, e = AccBound(i);
      if (!(a - e <= acc && acc <= a + e)) {
        ADD_FAILURE() << "slope " << s << " step " << i << ": acc " << acc << " outside " << a << " -+ " << e;
        break;
      }
      acc = NextAcc(acc, s);
    }
  }
}

TEST(Accumulator, WalkRisesWithTheSlopeAndMovesOneWayFromZero) {
  // Each hard slope against its neighbouring doubles, and a sorted run of
  // random slopes: at every step the walks stay in the slopes' order.
  std::vector<std::vector<double>> runs;
  for (const double s : HardSlopes()) runs.push_back({std::nextafter(s, -1.0), s, std::nextafter(s, 1.0)});
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> any(-1.0, 1.0);
  std::vector<double> sorted(64);
  for (double& s : sorted) s = any(rng);
  std::sort(sorted.begin(), sorted.end());
  runs.push_back(sorted);
  for (const std::vector<double>& run : runs) {
    std::vector<double> acc(run.size(), 0.0);
    for (int64_t i = 1; i <= 200000; ++i) {
      for (size_t k = 0; k < run.size(); ++k) {
        const double next = NextAcc(acc[k], run[k]);
        // One way from 0: never back against the slope's sign.
        ASSERT_TRUE(run[k] >= 0 ? next >= acc[k] : next <= acc[k]) << "slope " << run[k] << " step " << i;
        acc[k] = next;
      }
      for (size_t k = 1; k < run.size(); ++k)
        ASSERT_LE(acc[k - 1], acc[k]) << "slopes " << run[k - 1] << " < " << run[k] << " step " << i;
    }
  }
}

}  // namespace
