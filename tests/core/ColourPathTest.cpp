// Every way of converting a ramp gives the bytes of the extended chain,
// ToPixel(RampAt(start, step, k)), position by position.
//
// The run in CI converts a few million positions per path.  The long run
// converts at least 10^8 per path:
//   SHADIX_COLOUR_LONG=1 build/tests/shadix_core_tests --gtest_filter='ColourPath*'
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <vector>

#include "colour/RampPixels.h"

using namespace shadix;

namespace {

const ColourPath kVectorPaths[] = {ColourPath::ScalarDouble, ColourPath::Sse2, ColourPath::Avx2,
                                   ColourPath::Avx512};

bool LongRun() { return std::getenv("SHADIX_COLOUR_LONG") != nullptr; }

// Pixels kept on both sides of every output: the vector paths store whole
// groups at once, and must not write a byte outside the pixels they own.
constexpr size_t kGuard = 16;

struct Tally {
  int64_t conversions = 0, fallbacks = 0, mismatches = 0;
};

const TPixel24 kFill{0xA5, 0xA5, 0xA5};

bool Untouched(const TPixel24* p, size_t n, TPixel24 fill) {
  for (size_t i = 0; i < n; ++i)
    if (p[i].Blue != fill.Blue || p[i].Green != fill.Green || p[i].Red != fill.Red) return false;
  return true;
}

// Positions k0 .. k1 - 1 of one ramp along every available vector path,
// forward and (for every other ramp) backward, against the extended chain.
class RampChecker {
 public:
  RampChecker() {
    for (const ColourPath p : kVectorPaths)
      if (ColourPathAvailable(p)) paths_.push_back(p);
    tallies_.resize(paths_.size());
  }

  void Check(const Hsl& start, const Hsl& step, int64_t k0, int64_t k1) {
    const size_t n = size_t(k1 - k0);
    want_.resize(n);
    got_.resize(kGuard + n + kGuard);
    for (size_t i = 0; i < n; ++i) want_[i] = ToPixel(RampAt(start, step, Ext(k0 + int64_t(i))));
    const bool backward = (++ramps_ & 1) == 0;
    for (size_t p = 0; p < paths_.size(); ++p) {
      Tally& t = tallies_[p];
      std::memset(got_.data(), 0xA5, got_.size() * sizeof(TPixel24));
      TPixel24* out = got_.data() + kGuard;
      t.fallbacks += backward ? RampPixelsOn(paths_[p], start, step, k0, k1, out + n - 1, -1)
                              : RampPixelsOn(paths_[p], start, step, k0, k1, out);
      t.conversions += int64_t(n);
      if ((!Untouched(got_.data(), kGuard, kFill) || !Untouched(out + n, kGuard, kFill)) && ++t.mismatches <= 5)
        ADD_FAILURE() << ColourPathName(paths_[p]) << ": wrote outside the ramp's " << n << " pixels";
      for (size_t i = 0; i < n; ++i) {
        const TPixel24 w = want_[i], g = backward ? out[n - 1 - i] : out[i];
        if (w.Blue == g.Blue && w.Green == g.Green && w.Red == g.Red) continue;
        if (++t.mismatches <= 5)
          ADD_FAILURE() << ColourPathName(paths_[p]) << ": start (" << start.H << ", " << start.S << ", " << start.L
                        << ") step (" << step.H << ", " << step.S << ", " << step.L << ") k " << k0 + int64_t(i);
      }
    }
  }

  int64_t Converted() const { return tallies_.empty() ? 0 : tallies_[0].conversions; }

  void Report(const char* what) const {
    for (size_t p = 0; p < paths_.size(); ++p) {
      const Tally& t = tallies_[p];
      std::cout << what << " " << ColourPathName(paths_[p]) << ": " << t.conversions << " conversions, "
                << t.mismatches << " mismatches, " << t.fallbacks << " fallbacks ("
                << double(t.fallbacks) / double(std::max<int64_t>(t.conversions, 1)) << ")\n";
      EXPECT_EQ(t.mismatches, 0) << ColourPathName(paths_[p]);
    }
  }

 private:
  std::vector<ColourPath> paths_;
  std::vector<Tally> tallies_;
  std::vector<TPixel24> want_, got_;
  int64_t ramps_ = 0;
};

TColor RandomColour(std::mt19937_64& rng) { return TColor(rng() & 0xFFFFFF); }

// Whole ramps between colour pairs, as the rasterisers make them: integer
// lengths (the split gradients and the pyramid) and the fan rays' lengths
// |radius * sin or cos| + 1, each from either end toward the other.
TEST(ColourPath, RampsBetweenColoursMatchTheExtendedChain) {
  const int64_t budget = LongRun() ? 120000000 : 3000000;
  std::mt19937_64 rng(2024);
  RampChecker checker;
  const TColor named[] = {clBlack, clWhite, clNavy, clYellow, clRed, clLime, clBlue, clFuchsia, clAqua, clGray,
                          TColor(0x808080), TColor(0x010203), TColor(0xFEFFFF)};
  std::uniform_real_distribution<double> unit(0, 1);
  while (checker.Converted() < budget) {
    const TColor a = rng() % 4 ? RandomColour(rng) : named[rng() % std::size(named)];
    const TColor b = rng() % 4 ? RandomColour(rng) : named[rng() % std::size(named)];
    const Hsl from = ColorToHsl(a), to = ColorToHsl(b);
    Ext n;
    switch (rng() % 3) {
      case 0: n = Ext(1 + rng() % 4096); break;  // a split gradient's or pyramid's line count
      case 1: n = Ext(1 + rng() % 64); break;    // short ramps, partial vector groups
      default: {                                 // a fan ray: |radius * across| + 1
        const float radius = float(unit(rng) * 1024.0);
        const double across = std::sin(unit(rng) * 6.283185307179586);
        n = Ext(StoreDouble(std::fabs(Ext(radius) * Ext(across)) + 1.0L));
      }
    }
    const Hsl step = RampStep(from, to, n);
    const int64_t count = int64_t(std::ceil(double(n))) + 1;
    checker.Check(from, step, 0, count);
  }
  checker.Report("colour ramps");
}

// A float from a wide spread of magnitudes (subnormals included), either
// sign, or one of the values where the chain's tests turn.
float WideFloat(std::mt19937_64& rng, float maxMagnitude) {
  static const float kEdges[] = {0.0f, -0.0f, 0.5f, 1.0f, 1.0f / 6, 1.0f / 3, 2.0f / 3, 1.0f / 2, 60, 120, 240, 360,
                                 -360, 359.99997f, FLT_MIN, FLT_TRUE_MIN, 1e-30f};
  switch (rng() % 4) {
    case 0: return kEdges[rng() % std::size(kEdges)] * (rng() % 2 ? 1 : -1);
    case 1: return float(std::uniform_real_distribution<double>(0, 1)(rng));
    default: {
      const double mag = std::exp2(std::uniform_real_distribution<double>(-149, std::log2(maxMagnitude))(rng));
      return float(rng() % 2 ? mag : -mag);
    }
  }
}

// The same no larger than maxMagnitude: a step that keeps the ramp's
// positions inside what a single holds.
float WideStep(std::mt19937_64& rng, float maxMagnitude) {
  const float s = WideFloat(rng, maxMagnitude);
  return std::fabs(s) <= maxMagnitude ? s : std::copysign(maxMagnitude, s) * 0.75f;
}

// Starts and steps of every size the chain takes without overflowing a
// single, in and far outside the domain; most fail the lanes' range check
// and go through the extended chain, the rest test the bounds.
TEST(ColourPath, RandomFloatsMatchTheExtendedChain) {
  const int64_t budget = LongRun() ? 20000000 : 1000000;
  std::mt19937_64 rng(7);
  RampChecker checker;
  while (checker.Converted() < budget) {
    const int64_t count = 1 + int64_t(rng() % 40);
    const int64_t k0 = rng() % 2 ? 0 : int64_t(rng() % 1000000) - 500000;
    const double reach = double(std::max<int64_t>(std::abs(k0), std::abs(k0 + count)) + 1);
    const Hsl start{WideFloat(rng, 1e30f), WideFloat(rng, 4), WideFloat(rng, 4)};
    const Hsl step{WideStep(rng, float(1e30 / reach)), WideStep(rng, float(4 / reach)),
                   WideStep(rng, float(4 / reach))};
    checker.Check(start, step, k0, k0 + count);
  }
  checker.Report("random floats");
}

// Spots on many ramps that share a start, as a fan's rows give them: every
// path against the extended chain, spot by spot.  Most ramps are fan rays
// between colours; some have steps, positions or a start of any size, which
// the lanes must refuse one by one (or, for the start, call by call) and
// leave to the extended chain.  Spots with no ramp keep their pixel.
TEST(ColourPath, SpotsMatchTheExtendedChain) {
  const int64_t budget = LongRun() ? 120000000 : 2000000;
  std::mt19937_64 rng(11);
  std::vector<ColourPath> paths;
  for (const ColourPath p : kVectorPaths)
    if (ColourPathAvailable(p)) paths.push_back(p);
  std::vector<Tally> tallies(paths.size());
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Hsl> steps;
  std::vector<int32_t> spots;
  std::vector<TPixel24> want, got;
  const TPixel24 untouched{0xA5, 0x5A, 0xC3};
  int64_t converted = 0;
  while (converted < budget) {
    const bool wide = rng() % 8 == 0;
    // Now and then a fan between greys, whose groups take the lightness
    // alone.
    const bool grey = !wide && rng() % 8 == 0;
    auto colour = [&] {
      const uint32_t v = uint32_t(rng() % 256);
      return grey ? TColor(v | v << 8 | v << 16) : RandomColour(rng);
    };
    const Hsl from = wide && rng() % 4 == 0 ? Hsl{WideFloat(rng, 1e30f), WideFloat(rng, 4), WideFloat(rng, 4)}
                                            : ColorToHsl(colour());
    // Positions stay within 2^21 in magnitude, and wide steps so small that
    // the hue stays within 2e30 and saturation and lightness within 8, as
    // the extended chain itself needs to store finite singles.
    const int32_t reach = 1 << 21;
    steps.resize(1 + rng() % 64);
    for (Hsl& step : steps) {
      if (wide) {
        step = {WideStep(rng, 1e30f / float(reach)), WideStep(rng, 4.0f / float(reach)),
                WideStep(rng, 4.0f / float(reach))};
      } else {
        const float radius = float(unit(rng) * 1024.0);
        const double across = std::sin(unit(rng) * 6.283185307179586);
        step = RampStep(from, ColorToHsl(colour()), StoreDouble(std::fabs(Ext(radius) * Ext(across)) + 1.0L));
      }
    }
    const int64_t count = 1 + int64_t(rng() % 300);
    spots.resize(size_t(2 * count));
    for (int64_t i = 0; i < count; ++i) {
      spots[size_t(2 * i)] = rng() % 10 == 0 ? -1 - int32_t(rng() % 3) : int32_t(rng() % steps.size());
      spots[size_t(2 * i + 1)] = wide && rng() % 2 ? int32_t(rng() % (2 * reach)) - reach : int32_t(rng() % 1100);
    }
    want.assign(size_t(count), untouched);
    for (int64_t i = 0; i < count; ++i)
      if (spots[size_t(2 * i)] >= 0)
        want[size_t(i)] = ToPixel(RampAt(from, steps[size_t(spots[size_t(2 * i)])], Ext(spots[size_t(2 * i + 1)])));
    for (size_t p = 0; p < paths.size(); ++p) {
      got.assign(kGuard + size_t(count) + kGuard, untouched);
      TPixel24* out = got.data() + kGuard;
      tallies[p].fallbacks += SpotPixelsOn(paths[p], from, steps.data(), spots.data(), count, out);
      tallies[p].conversions += count;
      const bool outside = !Untouched(got.data(), kGuard, untouched) || !Untouched(out + count, kGuard, untouched);
      if (outside && ++tallies[p].mismatches <= 5)
        ADD_FAILURE() << ColourPathName(paths[p]) << ": wrote outside the " << count << " spots";
      for (int64_t i = 0; i < count; ++i) {
        const TPixel24 w = want[size_t(i)], g = out[size_t(i)];
        if (w.Blue == g.Blue && w.Green == g.Green && w.Red == g.Red) continue;
        if (++tallies[p].mismatches <= 5)
          ADD_FAILURE() << ColourPathName(paths[p]) << ": spot " << i << " ramp " << spots[size_t(2 * i)]
                        << " position " << spots[size_t(2 * i + 1)];
      }
    }
    converted += count;
  }
  for (size_t p = 0; p < paths.size(); ++p) {
    std::cout << "spots " << ColourPathName(paths[p]) << ": " << tallies[p].conversions << " conversions, "
              << tallies[p].mismatches << " mismatches, " << tallies[p].fallbacks << " fallbacks\n";
    EXPECT_EQ(tallies[p].mismatches, 0) << ColourPathName(paths[p]);
  }
}

}  // namespace
