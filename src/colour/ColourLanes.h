// The colour chain of a ramp (k * step + start per component, stored as
// singles, then HSLToRGB) worked in double lanes, with the proof that a
// lane's result is the extended chain's.  Included by each kernel file
// with its own lane type L (a type of that file's anonymous namespace, so
// every instantiation stays inside the file that compiles it).
//
// Why the doubles give the extended chain's singles
// -------------------------------------------------
// Every value the chain stores is a single.  Let X be the exact value of
// the expression that is stored, x the extended chain's value of it and d
// the double chain's.  Both are X up to rounding errors we can bound:
// u = 2^-53 per double operation, 2^-64 per extended one.  With a bound B
// at least |d - X| + |x - X|, x lies in [d - B, d + B]; rounding to single
// is monotone, so when both ends of that interval round to the same single
// (compared bit for bit, so that -0 and +0 differ), x rounds to it too, and
// that single is what the extended chain stores.  Otherwise the lane is
// not proven and the pixel is worked by the extended chain.
//
// Each B below is the sum of the magnitudes of the chain's results times
// 2^-50 = 8u (2^-49 for the longest chain), which is at least twice the
// sum of the double errors and the far smaller extended ones.  The other
// half absorbs the rounding of d - B and d + B themselves: B is also at
// least |d| * 2^-50, more than an ulp of the ends.
//
// Where B is |d| * 2^-50 alone (one rounding step: the ramp's sum, hue
// times 1/360, hn -+ 1/3), the ends are the products d * (1 - 2^-50) and
// d * (1 + 2^-50): each is d -+ B rounded once, so the same argument
// holds, for two operations instead of four (for a negative d they come
// in the other order, which the test does not mind).  A zero d is exact
// there (those sums and products give zero only from exact zeros, with
// the sign of zero the same in both formats) and both ends keep its sign.
// Where an interval is proven, d itself lies inside it, so it rounds to
// the same single, and one rounding of d (or of either end) serves for
// the stored value.
//
// Some steps need no bound at all:
//   - comparisons of stored singles with constants are exact in both;
//   - one operation on two singles (h + 360, 2l - q, t - 1, t + 1) rounds
//     correctly to a single from either format, since both carry at least
//     2 * 24 + 2 bits (double rounding is then innocuous);
//   - fraction * 255 has at most 32 significant bits: exact in both;
//   - k * step with |k| < 2^29 is exact in a double (24 + 29 bits); when the
//     sum with start is exact too (its TwoSum error term is 0), the
//     double holds X itself, and so does the extended value.
//
// The lanes need finite values of a bounded size (no lane may overflow or
// meet a NaN: the traps are on); ColourRampFits checks that for the whole
// ramp before any kernel runs, and RunSpots lane by lane.
#pragma once

#include <cstdint>

#include "colour/ColourKernels.h"

// Every lane operation and step of the chain is inlined in every build: a
// build for size would otherwise call each one, a few hundred calls a group.
#define SHADIX_LANE [[gnu::always_inline]] static inline

namespace shadix {
namespace colourlanes {

// 1 / 360 as the extended chain holds it, and as close as a double gets;
// the difference is within the bound of the product.
constexpr double kHueScale = 1.0 / 360.0;
constexpr double kOneThird = 0.3333333333333333;
constexpr double kTwoThirds = 0.6666666666666666;
constexpr double kOneSixth = 1.0 / 6.0;
constexpr double kTwoThirdsNearest = 2.0 / 3.0;
constexpr double kBound = 0x1p-50;
constexpr double kBelow = 1 - 0x1p-50, kAbove = 1 + 0x1p-50;
constexpr double kWideBound = 0x1p-49;

// The lanes need every value of the chain finite and bounded, and
// positions below 2^29 in magnitude (so k * step is exact): hue within
// +-1440 and saturation and lightness within +-4 keep every intermediate
// below about 2000 and every channel far inside 32 bits.
constexpr double kMaxPosition = 536870912.0;  // 2^29
constexpr double kMaxStep = 1e6;
constexpr double kMaxComponent[3] = {1440, 4, 4};

// What a group of lanes works on, per component: k * step, the lane's
// position times its ramp's step (exact, as |k| < 2^29), and the start
// (shared by every group, so pointed to rather than copied per group).
template <class L>
struct Lanes {
  typename L::V product[3];
  const typename L::V* start;
};

// Exact = false is the quick tier: intervals only.  Exact = true also
// tracks, with error-free transformations, which lanes hold X itself; it
// runs only for the groups where the quick tier left a lane unproven.
template <class L, bool Exact>
struct Chain {
  using V = typename L::V;
  using M = typename L::M;

  SHADIX_LANE V Zero() { return L::Set(0); }
  SHADIX_LANE M Never() { return L::AndNot(L::True(), L::True()); }

  // a + b, clearing exact in the lanes where it rounds (Knuth's TwoSum:
  // sum + err is exactly a + b, for any order of magnitudes).
  SHADIX_LANE V Sum(V a, V b, M& exact) {
    const V sum = L::Add(a, b);
    if (Exact) {
      const V bv = L::Sub(sum, a), av = L::Sub(sum, bv);
      exact = L::And(exact, L::Eq(L::Add(L::Sub(a, av), L::Sub(b, bv)), Zero()));
    }
    return sum;
  }
  // a - b, as a + -b (the same value, but for the sign of a zero, which
  // no byte depends on): one operation where exactness is not tracked.
  SHADIX_LANE V Difference(V a, V b, M& exact) { return Exact ? Sum(a, L::Sub(Zero(), b), exact) : L::Sub(a, b); }
  // a * b, clearing exact in the lanes where it rounds.
  SHADIX_LANE V Product(V a, V b, M& exact) {
    const V product = L::Mul(a, b);
    if (Exact) exact = L::And(exact, L::Eq(L::ProductError(a, b, product), Zero()));
    return product;
  }

  // A stored single.  Lanes where the double chain held X exactly are
  // proven at once (the extended chain held X too, and both round it
  // alike: often X lies half-way between two singles, where no interval
  // could decide); the others are proven by the interval d -+ bound.
  // Where proven, d - bound rounds to the single d rounds to, so that one
  // rounding serves for both.
  SHADIX_LANE V Store(V d, V bound, M exact, M& proven) {
    M same;
    const V single = L::SingleOfBoth(L::Sub(d, bound), L::Add(d, bound), same);
    if (Exact) {
      proven = L::And(proven, L::Or(exact, same));
      return L::Select(exact, L::Single(d), single);
    }
    proven = L::And(proven, same);
    return single;
  }

  // A stored single of one rounding step, proven by the interval
  // d (1 -+ 2^-50).
  SHADIX_LANE V StoreNear(V d, M& proven) {
    M same;
    const V single = L::SingleOfBoth(L::Mul(d, L::Set(kBelow)), L::Mul(d, L::Set(kAbove)), same);
    proven = L::And(proven, same);
    return single;
  }

  // k * step + start, stored, from the exact product a = k * step (24 +
  // 29 bits); the sum rounds at most once, by at most u |d|.
  // Its exactness is tracked in both tiers: positions that land exactly on
  // a value half-way between two singles are common (a ramp from or to a
  // round value), and cheap to prove.  The single of d is the stored
  // value both where d is exact and where the interval is proven, so the
  // ends are only compared.
  //
  // The sum is exact when d - a gives b back and d - b gives a back.  If
  // it rounds, its error e = a + b - d is not zero and is a multiple of
  // the smaller operand's ulp (the operands are, and so is d, which is
  // then no smaller than that operand); d less the larger operand is
  // exactly the smaller one minus e, at least an ulp from it, where a
  // neighbouring double lies nearer, so it does not round back to it.
  SHADIX_LANE V RampComponent(V a, V start, M& proven) {
    const V b = start;
    const V d = L::Add(a, b);
    const M exact = L::And(L::Eq(L::Sub(d, a), b), L::Eq(L::Sub(d, b), a));
    M same;
    L::SingleOfBoth(L::Mul(d, L::Set(kBelow)), L::Mul(d, L::Set(kAbove)), same);
    proven = L::And(proven, L::Or(exact, same));
    return L::Single(d);
  }

  // One channel fraction from its position t, as ChannelFraction:
  //   6t < 1: ((q - p) * 6) * t + p
  //   2t < 1: q
  //   3t < 2: ((2/3 - t) * (q - p)) * 6 + p
  //   else    p
  // The first and third are the slopes.  Their two sums are worked as one,
  // ((q - p) * 6) * w + p with w = t or 2/3 - t: the same exact value, off
  // in the doubles by at most five roundings in either order, which the
  // wide bound covers.
  struct Place {
    M first, second, third, slope;
  };
  SHADIX_LANE Place PlaceOf(V t) {
    // 6t < 1 holds exactly when t < 1/6, and no single lies between 1/6
    // and its nearest double (singles there are 2^-26 apart, the double is
    // within 2^-56): so t < double(1/6) is the same test.  Likewise 2/3.
    Place at;
    at.first = L::Lt(t, L::Set(kOneSixth));
    at.second = L::Lt(t, L::Set(0.5));
    at.third = L::Lt(t, L::Set(kTwoThirdsNearest));
    // (6t < 1 implies 2t < 1, and 3t >= 2 implies 2t >= 1.)
    at.slope = L::Or(at.first, L::AndNot(at.third, at.second));
    return at;
  }

  // The fraction on a slope at t, stored; proven where the interval holds
  // or where no lane's channel is on a slope (q and p are stored already).
  SHADIX_LANE V Slope(V t, M first, M slope, V p, V qp, M exactQp, M& proven) {
    M exact = L::True();
    const V w = L::Select(first, t, Difference(L::Set(kTwoThirds), t, exact));
    if (Exact) exact = L::And(L::Or(exact, first), exactQp);  // t itself is exact
    const V c = Product(Product(qp, L::Set(6), exact), w, exact);
    const V r = Sum(c, p, exact);
    M ok = L::True();
    const V f = Store(r, L::Mul(L::Add(L::Abs(c), L::Abs(r)), L::Set(kWideBound)), exact, ok);
    proven = L::And(proven, L::Or(ok, L::AndNot(L::True(), slope)));
    return f;
  }

  SHADIX_LANE V Pick(const Place& at, V f, V p, V q) {
    return L::Select(at.second, L::Select(at.first, f, q), L::Select(at.third, f, p));
  }

  // Positions k (whole numbers below 2^29 in magnitude) on ramps start +
  // k * step, given as the products k * step, to the three channel
  // fractions (singles held as doubles); returns the lanes whose result is
  // proven.
  SHADIX_LANE M Fractions(const Lanes<L>& in, V& fr, V& fg, V& fb) {
    M proven = L::True();
    V h = RampComponent(in.product[0], in.start[0], proven);
    const V s = RampComponent(in.product[1], in.start[1], proven);
    const V l = RampComponent(in.product[2], in.start[2], proven);

    h = L::Select(L::Lt(h, Zero()), L::Single(L::Add(h, L::Set(360))), h);
    M ok = L::True();  // what only matters when the saturation is not 0
    // The extended chain multiplies by 1/360 rounded to 64 bits, the double
    // one by 1/360 rounded to 53: never provably the same product, so only
    // the interval proves it (0 * either is exact, and its interval empty).
    const V hnd = L::Mul(h, L::Set(kHueScale));
    const V hn = StoreNear(hnd, ok);

    // q = l (1 + s) below one half, else (l + s) - l s, whose product l s is
    // exact in a double (48 bits).  With l = 0.5 (every fully saturated
    // colour) the second is exactly (1 + s) / 2.
    const M low = L::Lt(l, L::Set(0.5));
    M exact1 = L::True(), exact2 = L::True();
    const V q1d = Product(l, Sum(L::Set(1), s, exact1), exact1);
    const V sum = Sum(l, s, exact2);
    const V q2d = Difference(sum, L::Mul(l, s), exact2);
    const V qd = L::Select(low, q1d, q2d);
    const V qBound = L::Mul(L::Add(L::Abs(L::Select(low, Zero(), sum)), L::Abs(qd)), L::Set(kBound));
    const V q = Store(qd, qBound, Exact ? L::Or(L::And(low, exact1), L::AndNot(exact2, low)) : Never(), ok);
    const V p = L::Single(L::Sub(L::Mul(L::Set(2), l), q));

    // hn -+ 1/3 (a double): decided by the interval.
    const V tRd = L::Add(hn, L::Set(kOneThird));
    V tR = StoreNear(tRd, ok);
    tR = L::Select(L::Gt(tR, L::Set(1)), L::Single(L::Sub(tR, L::Set(1))), tR);
    const V tBd = L::Sub(hn, L::Set(kOneThird));
    V tB = StoreNear(tBd, ok);
    tB = L::Select(L::Lt(tB, Zero()), L::Single(L::Add(tB, L::Set(1))), tB);

    M exactQp = L::True();
    const V qp = Difference(q, p, exactQp);
    const Place atR = PlaceOf(tR), atG = PlaceOf(hn), atB = PlaceOf(tB);
    V r, g, b;
    // Within the domain the three positions lie a third of a turn apart
    // and the slopes, [0, 1/6) and [1/2, 2/3), are a third of the turn
    // that meets each third of it once: at most one channel of a lane
    // lies on a slope, so one slope fraction, at that channel's position,
    // serves all three.  A group where some lane has two (a position
    // rounded across 1/6, 1/2 or 2/3, or outside [0, 1)) works one per
    // channel, as the exact tier always does.
    if (!Exact && L::Bits(L::Or(L::And(atR.slope, atG.slope), L::And(atB.slope, L::Or(atR.slope, atG.slope)))) == 0) {
      const V t = L::Select(atR.slope, tR, L::Select(atG.slope, hn, tB));
      const V f = Slope(t, L::Lt(t, L::Set(kOneSixth)), L::Or(atR.slope, L::Or(atG.slope, atB.slope)), p, qp,
                        exactQp, ok);
      r = Pick(atR, f, p, q);
      g = Pick(atG, f, p, q);
      b = Pick(atB, f, p, q);
    } else {
      r = Pick(atR, Slope(tR, atR.first, atR.slope, p, qp, exactQp, ok), p, q);
      g = Pick(atG, Slope(hn, atG.first, atG.slope, p, qp, exactQp, ok), p, q);
      b = Pick(atB, Slope(tB, atB.first, atB.slope, p, qp, exactQp, ok), p, q);
    }
    const M grey = L::Eq(s, Zero());
    fr = L::Select(grey, l, r);
    fg = L::Select(grey, l, g);
    fb = L::Select(grey, l, b);
    return L::And(proven, L::Or(grey, ok));
  }

  // A group whose saturation start and products are all zero (a ramp
  // between grey colours): the stored saturation is exactly 0 in every
  // lane, in both chains, and a pixel of saturation 0 is its lightness in
  // all three channels, whatever its hue.  Only the lightness is worked,
  // and proven as Fractions proves it; the hue's own proof is of no
  // consequence here.  Returns the proven lanes.
  SHADIX_LANE M Grey(const Lanes<L>& in, V& f) {
    M proven = L::True();
    f = RampComponent(in.product[2], in.start[2], proven);
    return proven;
  }
};

// Whether every lane of a group is grey (Chain::Grey): the saturation's
// start is zero, given once per ramp or spots, and so is every product.
template <class L>
SHADIX_LANE bool AllGrey(bool greyStart, const Lanes<L>& in) {
  const unsigned all = (1u << L::N) - 1;
  return greyStart && L::Bits(L::Eq(in.product[1], L::Set(0))) == all;
}

// The three fractions of a group and the lanes proven: the grey group's
// lightness, else the quick tier and, for a group it leaves unproven, the
// exact one.
template <class L>
SHADIX_LANE unsigned GroupFractions(bool greyStart, const Lanes<L>& in, typename L::V& fr, typename L::V& fg,
                                    typename L::V& fb) {
  const unsigned all = (1u << L::N) - 1;
  if (AllGrey<L>(greyStart, in)) {
    const unsigned proven = L::Bits(Chain<L, false>::Grey(in, fr));
    fg = fb = fr;
    return proven;
  }
  unsigned proven = L::Bits(Chain<L, false>::Fractions(in, fr, fg, fb));
  if (proven != all) proven = L::Bits(Chain<L, true>::Fractions(in, fr, fg, fb));
  return proven;
}

// Two vectors of L worked side by side as one of twice the width: the
// chain is long and each step waits on the one before, so two independent
// chains keep the vector units busy while the other waits.
template <class L>
struct Pair {
  using V1 = typename L::V;
  using M1 = typename L::M;
  struct V {
    V1 a, b;
  };
  struct M {
    M1 a, b;
  };
  static constexpr int N = 2 * L::N;

  SHADIX_LANE V Set(double x) { return {L::Set(x), L::Set(x)}; }
  SHADIX_LANE V Load(const double* p) { return {L::Load(p), L::Load(p + L::N)}; }
  SHADIX_LANE V Positions(double k) { return {L::Positions(k), L::Positions(k + L::N)}; }
  SHADIX_LANE V Add(V x, V y) { return {L::Add(x.a, y.a), L::Add(x.b, y.b)}; }
  SHADIX_LANE V Sub(V x, V y) { return {L::Sub(x.a, y.a), L::Sub(x.b, y.b)}; }
  SHADIX_LANE V Mul(V x, V y) { return {L::Mul(x.a, y.a), L::Mul(x.b, y.b)}; }
  SHADIX_LANE V ProductError(V x, V y, V p) { return {L::ProductError(x.a, y.a, p.a), L::ProductError(x.b, y.b, p.b)}; }
  SHADIX_LANE V Abs(V x) { return {L::Abs(x.a), L::Abs(x.b)}; }
  SHADIX_LANE V Single(V x) { return {L::Single(x.a), L::Single(x.b)}; }
  SHADIX_LANE V SingleOfBoth(V lo, V hi, M& same) {
    return {L::SingleOfBoth(lo.a, hi.a, same.a), L::SingleOfBoth(lo.b, hi.b, same.b)};
  }
  SHADIX_LANE M Lt(V x, V y) { return {L::Lt(x.a, y.a), L::Lt(x.b, y.b)}; }
  SHADIX_LANE M Gt(V x, V y) { return {L::Gt(x.a, y.a), L::Gt(x.b, y.b)}; }
  SHADIX_LANE M Eq(V x, V y) { return {L::Eq(x.a, y.a), L::Eq(x.b, y.b)}; }
  SHADIX_LANE M True() { return {L::True(), L::True()}; }
  SHADIX_LANE M And(M x, M y) { return {L::And(x.a, y.a), L::And(x.b, y.b)}; }
  SHADIX_LANE M Or(M x, M y) { return {L::Or(x.a, y.a), L::Or(x.b, y.b)}; }
  SHADIX_LANE M AndNot(M x, M y) { return {L::AndNot(x.a, y.a), L::AndNot(x.b, y.b)}; }
  SHADIX_LANE V Select(M m, V x, V y) { return {L::Select(m.a, x.a, y.a), L::Select(m.b, x.b, y.b)}; }
  SHADIX_LANE unsigned Bits(M m) { return L::Bits(m.a) | L::Bits(m.b) << L::N; }
  SHADIX_LANE void Times255(V f, int32_t* out) {
    L::Times255(f.a, out);
    L::Times255(f.b, out + L::N);
  }
  SHADIX_LANE void Pixels(V fr, V fg, V fb, unsigned lanes, uint8_t* out) {
    L::Pixels(fr.a, fg.a, fb.a, lanes & ((1u << L::N) - 1), out);
    L::Pixels(fr.b, fg.b, fb.b, lanes >> L::N, out + 3 * L::N);
  }
  SHADIX_LANE unsigned Gather(const ColourSpots& spots, int64_t i, int n, V& k, V (&step)[3]) {
    V1 a[3], b[3];
    const unsigned live = L::Gather(spots, i, n < L::N ? n : L::N, k.a, a);
    const unsigned more = L::Gather(spots, i + L::N, n > L::N ? n - L::N : 0, k.b, b);
    for (int c = 0; c < 3; ++c) step[c] = {a[c], b[c]};
    return live | more << L::N;
  }
};

// The whole ramp, L::N positions at a time (a short last group repeats its
// last position in the spare lanes): the quick tier, then the exact tier
// for a group with unproven lanes, then the extended chain for the lanes
// still unproven.  A ramp written forward, pixel after pixel, takes its
// proven pixels in one masked store per group (L::Pixels); other strides
// are written byte by byte.
template <class L>
int64_t Run(const ColourRamp& ramp) {
  using V = typename L::V;
  const unsigned all = (1u << L::N) - 1;
  int64_t fallbacks = 0;
  int32_t red[L::N], green[L::N], blue[L::N];
  const V step[3] = {L::Set(ramp.step[0]), L::Set(ramp.step[1]), L::Set(ramp.step[2])};
  const V start[3] = {L::Set(ramp.start[0]), L::Set(ramp.start[1]), L::Set(ramp.start[2])};
  const bool greyStart = ramp.start[1] == 0;
  for (int64_t i = 0; i < ramp.count; i += L::N) {
    const int64_t n = ramp.count - i < L::N ? ramp.count - i : L::N;
    V k;
    if (n == L::N) {
      k = L::Positions(double(ramp.k0 + i));
    } else {
      double positions[L::N];
      for (int lane = 0; lane < L::N; ++lane) positions[lane] = double(ramp.k0 + i + (lane < n ? lane : n - 1));
      k = L::Load(positions);
    }
    const Lanes<L> in{{L::Mul(k, step[0]), L::Mul(k, step[1]), L::Mul(k, step[2])}, start};
    V fr, fg, fb;
    const unsigned proven = GroupFractions<L>(greyStart, in, fr, fg, fb);
    uint8_t* out = ramp.out + i * ramp.strideBytes;
    if (ramp.strideBytes == 3) {
      const unsigned lanes = n == L::N ? all : (1u << n) - 1;
      L::Pixels(fr, fg, fb, proven & lanes, out);
      for (unsigned rest = lanes & ~proven; rest != 0; rest &= rest - 1) {
        const int lane = __builtin_ctz(rest);
        RampPixelExtended(ramp, ramp.k0 + i + lane, out + 3 * lane);
        ++fallbacks;
      }
      continue;
    }
    L::Times255(fr, red);
    L::Times255(fg, green);
    L::Times255(fb, blue);
    for (int lane = 0; lane < n; ++lane, out += ramp.strideBytes) {
      if (proven >> lane & 1) {
        out[0] = uint8_t(blue[lane]);
        out[1] = uint8_t(green[lane]);
        out[2] = uint8_t(red[lane]);
      } else {
        RampPixelExtended(ramp, ramp.k0 + i + lane, out);
        ++fallbacks;
      }
    }
  }
  return fallbacks;
}

// Spots, L::N at a time: L::Gather puts each lane's position and ramp
// step in place and returns the live lanes (a lane past the count, or
// whose spot has no ramp, works position 0 of a zero step, and is not
// written).  The caller has checked the shared start; a lane whose own
// values leave the range the chain is proven for (its position, or where
// its ramp takes a component) works the start instead and falls back on
// the extended chain, like every lane the chain leaves unproven.
template <class L>
int64_t RunSpots(const ColourSpots& spots) {
  using V = typename L::V;
  using M = typename L::M;
  constexpr int N = L::N;
  const unsigned all = (1u << N) - 1;
  int64_t fallbacks = 0;
  const V start[3] = {L::Set(spots.start[0]), L::Set(spots.start[1]), L::Set(spots.start[2])};
  const bool greyStart = spots.start[1] == 0;
  for (int64_t i = 0; i < spots.count; i += N) {
    const int n = spots.count - i < N ? int(spots.count - i) : N;
    V k, step[3];
    const unsigned live = L::Gather(spots, i, n, k, step);
    // The lane's own range: its position, and the components its ramp
    // takes there.  A component within range bounds the product too
    // (|k * step| < 2 * kMaxComponent, as the start is in range), and the
    // chain needs nothing else of the step.  Quiet comparisons, so a value
    // that is not a number fails them without a trap; k * step stays
    // finite for any finite single step and 32-bit position.
    Lanes<L> in{{L::Mul(k, step[0]), L::Mul(k, step[1]), L::Mul(k, step[2])}, start};
    M fits = L::Lt(L::Abs(k), L::Set(kMaxPosition));
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c)
      fits = L::And(fits, L::Lt(L::Abs(L::Add(in.product[c], start[c])), L::Set(kMaxComponent[c])));
    const unsigned fit = L::Bits(fits);
    if (fit != all)
      for (V& product : in.product) product = L::Select(fits, product, L::Set(0));
    V fr, fg, fb;
    const unsigned proven = GroupFractions<L>(greyStart, in, fr, fg, fb) & fit;
    // The proven pixels of live spots in one masked store; the others
    // of live spots through the extended chain.
    L::Pixels(fr, fg, fb, proven & live, spots.out + 3 * i);
    for (unsigned rest = live & ~proven; rest != 0; rest &= rest - 1) {
      SpotPixelExtended(spots, i + __builtin_ctz(rest));
      ++fallbacks;
    }
  }
  return fallbacks;
}

}  // namespace colourlanes
}  // namespace shadix
