#include "raster/fan/KeptRays.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "raster/fan/owners/OwnerKernels.h"

namespace shadix {
namespace {

// A fraction p / q with q > 0.  Its parts stay far below 2^31 here (q is
// at most a step count of a small area), so cross products are exact.
struct Fraction {
  int64_t p, q;
};

bool Below(const Fraction& a, const Fraction& b) { return a.p * b.q < b.p * a.q; }

int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t d = a / b;
  return d * b > a ? d - 1 : d;
}

Fraction Lowest(Fraction f) {
  const int64_t g = std::gcd(f.p, f.q);
  return g > 1 ? Fraction{f.p / g, f.q / g} : f;
}

// The greatest fraction of denominator at most n that does not exceed x
// (by more than x * q's rounding, which the bounds around each fraction
// cover many times over), in lowest terms.
Fraction AtMost(double x, int64_t n) {
  Fraction best{int64_t(std::floor(x)), 1};
  for (int64_t q = 2; q <= n; ++q) {
    const Fraction f{int64_t(std::floor(x * double(q))), q};
    if (Below(best, f)) best = f;
  }
  return Lowest(best);
}

// The fraction after a (in lowest terms) among those of denominator at most
// n.  The first denominator to give the least value gives it in lowest
// terms.
Fraction Next(const Fraction& a, int64_t n) {
  Fraction best{FloorDiv(a.p, a.q) + 1, 1};
  for (int64_t q = 2; q <= n; ++q) {
    const Fraction f{FloorDiv(a.p * q, a.q) + 1, q};
    if (Below(f, best)) best = f;
  }
  return best;
}

// How far a threshold on acc lies from the nearest whole number; none
// (an infinite one, which no acc reaches) counts as 0.
double OffWhole(double t) { return std::isfinite(t) ? std::fabs(t - std::nearbyint(t)) : 0.0; }

// How far the centre lies from the edge that rays with slopes of this sign
// move toward (the nearer of the two where the slope is 0): a positive
// slope moves the minor coordinate up its axis.
int64_t Headroom(const RayLimits& lim, TPoint centre, bool shallow, int sign) {
  const int64_t X0 = centre.X, Y0 = centre.Y;
  const int64_t low = shallow ? Y0 - lim.Top : X0 - lim.Left, high = shallow ? lim.RL - 1 - Y0 : lim.CL - 1 - X0;
  return sign > 0 ? high : sign < 0 ? low : std::min(low, high);
}

// Whether every ray with slopes of this sign (moving its minor coordinate
// toward that side) runs the way its angle points or draws the centre
// alone: far enough from the edge on that side (Lemma K3), or an area at
// the origin and a length long enough (Lemma K4).
bool Sure(const RayLimits& lim, TPoint centre, float length, bool shallow, int sign) {
  if (Headroom(lim, centre, shallow, sign) >= kKeptRaysMargin) return true;
  return sign != 0 && lim.Left == 0 && lim.Top == 0 && length >= 2.0 * (double(std::max(lim.CL, lim.RL)) + 2);
}

// The most rays a fan keeps one by one: past a third of them (and a few
// hundred), planning them all costs less.
int64_t KeptRaysBudget(const FanAngleTable& angles) { return std::max<int64_t>(int64_t(angles.size()) / 3, 256); }

// About how many Farey fractions of order n lie in an interval of this
// width: 3 n^2 / pi^2 to a unit.
double Fractions(int64_t n, double width) { return 0.304 * double(n) * double(n) * width; }

// Working a stretch by its fractions costs a ray or two planned one at a
// time for each, several times the cost of a ray planned with the others:
// it pays where there are this many rays to a fraction or more.
constexpr double kRaysPerFraction = 3;

// The most steps a ray of this stretch takes inside the area: the last is
// the one clamped onto the edge it runs toward.
int64_t MostSteps(const RayLimits& lim, TPoint centre, bool shallow, bool forward) {
  return shallow ? MajorClampStep(centre.X, lim.Left, lim.CL, forward)
                 : MajorClampStep(centre.Y, lim.Top, lim.RL, forward);
}

// Rays planned side by side at a time: a kernel call's worth.
constexpr int64_t kChunk = 64;

// The angle parts of a chunk of rays, side by side.
struct SideBySide {
  RayTrigColumns trig;
  RayShapeColumns shapes;
  SideBySide() {
    trig.Resize(size_t(kChunk));
    shapes.Resize(size_t(kChunk));
  }
};

// A stretch between two fractions, or the rays within a bound of one.
struct Item {
  int64_t first, end;
  bool whole;
};
// Each thread's scratch, held from call to call: a chunk's angle parts
// side by side, a Keeper's list of stretches, and a ray's walked
// accumulator.
struct KeeperScratch {
  SideBySide sideBySide;
  std::vector<Item> items;
  std::vector<double> walk;
};
KeeperScratch& Scratch() {
  static thread_local KeeperScratch scratch;
  return scratch;
}

class Keeper {
 public:
  Keeper(const Area& area, TPoint centre, float length, const FanAngleTable& angles, const RayClamps& clamps,
         KeptPlan& out, std::atomic<int64_t>* shared)
      : area_(area), lim_(area), centre_(centre), length_(length), angles_(angles), clamps_(clamps), out_(out),
        budget_(KeptRaysBudget(angles)), shared_(shared) {}

  // The rays of one stretch, cut where their slopes change sign; false
  // once more are kept than pays.
  bool Stretch(const RayStretch& s) {
    stretch_ = s;
    sign_ = s.rising ? 1.0 : -1.0;
    const int64_t zero = FirstFrom(s.first, s.end, 0.0, false), past = FirstFrom(zero, s.end, 0.0, true);
    // Rising slopes below, at and above 0, and the sign of the slope each has.
    const int64_t cuts[] = {s.first, zero, past, s.end};
    const int signs[] = {s.rising ? -1 : 1, 0, s.rising ? 1 : -1};
    for (int k = 0; k < 3; ++k)
      if (cuts[k] < cuts[k + 1] && !Piece(cuts[k], cuts[k + 1], signs[k])) return false;
    return true;
  }

  // Keeps every ray of [first, end): those outside every stretch.
  void All(int64_t first, int64_t end) {
    for (int64_t m = first; m < end; ++m) Keep(m, Plan(m), false, {});
  }

  // Of rays [first, end), keeps the fan's last ray alone, where it is one
  // of them: the others draw only what it paints over.
  void OnlyLast(int64_t first, int64_t end) {
    const int64_t last = int64_t(angles_.size()) - 1;
    if (first <= last && last < end) Keep(last, Plan(last), false, {});
  }

  // Rays [first, end) of the stretch, whose slopes have this sign.
  bool Piece(int64_t first, int64_t end, int sign) {
    const RayStretch& s = stretch_;
    const int64_t n = MostSteps(lim_, centre_, s.shallow, s.forward);
    if (!(s.shallow && sign < 0 && centre_.Y == lim_.Top && length_ >= 2.0 * double(n + 2)))
      return Flatter(first, end, sign);
    // They head up from the top row, and the edge they cross first lies at
    // least n - 1 columns away: those at least this steep draw the centre
    // alone (Lemma K5), and only the others are worked.  Kept in ray order.
    const double steep = CentreAloneSlope(n - 1);
    const int64_t from = FirstFrom(first, end, -steep, true), to = FirstFrom(from, end, steep, false);
    OnlyLast(first, from);
    if (from < to && !Flatter(from, to, sign)) return false;
    OnlyLast(to, end);
    return true;
  }

  // Rays [first, end) of the stretch, whose slopes have this sign, save
  // those left out above.
  bool Flatter(int64_t first, int64_t end, int sign) {
    const RayStretch& s = stretch_;
    const int64_t n = MostSteps(lim_, centre_, s.shallow, s.forward);
    const double width = std::fabs(RisingSlope(end - 1) - RisingSlope(first));
    if (!Sure(lim_, centre_, length_, s.shallow, sign) ||
        Fractions(n, width) * kRaysPerFraction > double(end - first)) {
      Run(first, end);
      return true;
    }
    if (n == 1) {
      // The centre lies on the edge they run toward: each step past it is
      // clamped back onto it, and the fan's last ray paints it over
      // (Lemma K6).
      OnlyLast(first, end);
      return true;
    }
    // The most steps any of them takes: a clamp ends it at step n, or its
    // end E stops it at most there (on the far edge, which lies on the
    // area's last pixel going back, and past it going forward).
    lastMost_ = s.forward ? n : n - 1;
    const MinorClamp& minor = s.shallow ? clamps_.Rows : clamps_.Cols;
    // Around p / q, slopes within (off + AccBound(n)) / q of it may land
    // some step i = k q on either side of k p or of a clamp threshold; the
    // last terms cover the rounding of p / q and of the bound itself
    // (Lemma K1).
    const double off = std::max(OffWhole(minor.Hi), OffWhole(minor.Lo));
    if (!(off < 0.125)) return false;
    const double spread = (off + AccBound(n)) * (1.0 + 0x1p-20);

    items_.clear();
    int64_t at = first;
    Fraction a = AtMost(RisingSlope(at), n), c = Next(a, n);
    while (at < end) {
      const double v = double(a.p) / double(a.q), bound = spread / double(a.q) + 0x1p-50;
      if (!(RisingSlope(at) > v + bound)) {
        const int64_t near = FirstFrom(at, end, v - bound, false);
        if (near > at) items_.push_back({at, near, false});
        const int64_t past = FirstFrom(near, end, v + bound, true);
        if (past > near) items_.push_back({near, past, true});
        at = past;
      }
      // The Farey fraction after c, from its two before.
      const int64_t k = (n + a.q) / c.q;
      const Fraction e{k * c.p - a.p, k * c.q - a.q};
      a = c;
      c = e;
    }
    return Work();
  }

  // The stretches between fractions (their rays read back by Block) and
  // the rays within a bound of one (all kept), in ray order, a chunk at a
  // time: the last ray of each stretch, where Block starts, is planned
  // with those of the others side by side.
  bool Work() {
    for (size_t k0 = 0; k0 < items_.size(); k0 += kChunk) {
      const size_t k1 = std::min(items_.size(), k0 + kChunk);
      int64_t n = 0;
      for (size_t k = k0; k < k1; ++k)
        if (!items_[k].whole) ms_[n++] = items_[k].end - 1;
      const uint64_t known = PlanSideBySide(n);
      int64_t j = 0;
      for (size_t k = k0; k < k1; ++k) {
        const Item& item = items_[k];
        if (item.whole) {
          for (int64_t m = item.first; m < item.end; ++m) Keep(m, Plan(m), false, {});
        } else {
          Block(item.first, item.end, plans_[j], known >> j & 1 ? &stops_[j] : nullptr);
          ++j;
        }
      }
      if (OverBudget()) return false;
    }
    return true;
  }

  // Plans rays ms_[0 .. n) into plans_ with the vector kernels, their angle
  // parts first copied side by side; returns which of stops_ hold their
  // EndOf (bit k for ray k).
  uint64_t PlanSideBySide(int64_t n) {
    SideBySide& g = Scratch().sideBySide;
    for (int64_t k = 0; k < n; ++k) {
      const RayAngle angle = angles_[size_t(ms_[k])];
      g.trig.Set(size_t(k), angle.trig);
      g.shapes.Set(size_t(k), angle.shape);
    }
    const RayShapeSpan shapes(g.shapes, 0);
    TPoint ends[kChunk];
    PlanRays(area_, centre_, length_, shapes, RayTrigSpan(g.trig, 0), n, plans_, ends);
    const RayStopsKernel kernel = ActiveOwnerKernels().rayStops;
    return kernel ? kernel({ends, shapes, n, centre_, &lim_, &clamps_}, stops_) : 0;
  }

  // Whether this call, or every part of the fan together, keeps more rays
  // than pays.
  bool OverBudget() {
    const int64_t kept = int64_t(out_.rays.size());
    if (shared_ == nullptr) return kept > budget_;
    const int64_t all = (*shared_ += kept - counted_);
    counted_ = kept;
    return all > budget_;
  }

  // Rays [first, end) planned in full, joined to the run before where they
  // follow it.
  void Run(int64_t first, int64_t end) {
    std::vector<RayRun>& runs = out_.runs;
    if (!runs.empty() && runs.back().end == first)
      runs.back().end = end;
    else
      runs.push_back({first, end});
  }

 private:
  // Ray m's slope, its sign turned where the slopes fall along the stretch,
  // so that it rises with m.
  double RisingSlope(int64_t m) const { return sign_ * angles_.shapes.slope[size_t(m)]; }

  // The first ray of [from, end) whose rising slope is at least v (above v
  // when strict), found by galloping: the rays are usually a few apart.
  int64_t FirstFrom(int64_t from, int64_t end, double v, bool strict) const {
    auto reached = [&](int64_t m) { return strict ? RisingSlope(m) > v : RisingSlope(m) >= v; };
    int64_t lo = from, step = 1;
    while (lo < end && !reached(lo)) {
      const int64_t probe = std::min(end, lo + step);
      if (probe == end || reached(probe)) {
        // The answer lies in (lo, probe].
        int64_t hi = probe;
        while (hi - lo > 1) {
          const int64_t mid = lo + (hi - lo) / 2;
          (mid < end && reached(mid) ? hi : lo) = mid;
        }
        return hi;
      }
      lo = probe;
      step *= 2;
    }
    return lo;
  }

  RayPlan Plan(int64_t m) const { return PlanRay(area_, centre_, length_, angles_[size_t(m)]); }

  // A ray that draws the centre alone is painted over by every later one;
  // the last ray of the fan (the centre's own) is always kept (Lemma K6).
  void Keep(int64_t m, const RayPlan& p, bool known, const FanOwners::RayEnd& end) {
    if (p.steps == 0 && m + 1 < int64_t(angles_.size())) return;
    out_.rays.push_back(KeptRay{int32_t(m), known, p, end});
  }

  // Rays [first, end), between two fractions: from the last back, each
  // that takes more steps than every later one, up to the first that takes
  // as many as any can (Lemma K2).  Kept in ray order.  The last ray is planned
  // (lastPlan), and its EndOf given where known.
  void Block(int64_t first, int64_t end, const RayPlan& lastPlan, const FanOwners::RayEnd* lastStop) {
    std::vector<KeptRay>& rays = out_.rays;
    const size_t from = rays.size();
    int32_t longest = -1;
    for (int64_t m = end - 1; m >= first; --m) {
      const bool last = m == end - 1;
      const RayPlan p = last ? lastPlan : Plan(m);
      const bool along = p.draws && p.steps > 0 && p.forward == stretch_.forward &&
                         (p.branch == RayBranch::Shallow) == stretch_.shallow && p.branch != RayBranch::Diagonal;
      if (!along) {
        // By Lemmas K3 and K4 it draws the centre alone: Keep leaves it out
        // unless it is the fan's last ray (Lemma K6).
        Keep(m, p, false, {});
        continue;
      }
      const FanOwners::RayEnd stop = last && lastStop ? *lastStop : FanOwners::EndOf(p, lim_, clamps_, walk_);
      if (stop.last > longest) {
        Keep(m, p, true, stop);
        longest = stop.last;
      }
      if (stop.clamped || stop.last >= lastMost_) break;
    }
    std::reverse(rays.begin() + ptrdiff_t(from), rays.end());
  }

  const Area& area_;
  const RayLimits lim_;
  const TPoint centre_;
  const float length_;
  const FanAngleTable& angles_;
  const RayClamps& clamps_;
  KeptPlan& out_;
  const int64_t budget_;
  std::atomic<int64_t>* const shared_;  // the count of every part's kept rays, if shared
  int64_t counted_ = 0;                 // of out_.rays, those added to it
  RayStretch stretch_{};
  int64_t lastMost_ = 0;  // the last step any ray of the stretch can reach
  double sign_ = 1.0;
  std::vector<double>& walk_ = Scratch().walk;
  std::vector<Item>& items_ = Scratch().items;
  int64_t ms_[kChunk];
  RayPlan plans_[kChunk];
  FanOwners::RayEnd stops_[kChunk];
};

// Every ray writes only inside the area: over a single pixel the fan's last
// ray paints over all the others, whatever their lengths (Lemma K6).
bool OnePixel(const RayLimits& lim) { return lim.CL - lim.Left == 1 && lim.RL - lim.Top == 1; }

}  // namespace

double CentreAloneSlope(int64_t reach) {
  return reach >= 2 ? (0.5 + 0x1p-10) / (double(reach) - 1.5) + 0x1p-19 : HUGE_VAL;
}

int64_t KeptWorkCut(const Area& area, TPoint centre, const FanAngleTable& angles, int part, int parts) {
  const int64_t rays = int64_t(angles.size());
  if (part <= 0) return 0;
  if (part >= parts) return rays;
  const RayLimits lim(area);
  // A stretch's fractions, read back one by one, grow with the square of
  // the steps its rays can take, however soon a clamp stops them.
  auto weight = [&](const RayStretch& s) {
    const double n = double(MostSteps(lim, centre, s.shallow, s.forward));
    return n * n;
  };
  double total = double(rays);
  for (const RayStretch& s : angles.stretches) total += double(s.end - s.first) * (weight(s) - 1);
  // The ray at which the work before it first reaches the part's share.
  double left = total * double(part) / double(parts);
  int64_t at = 0;
  for (const RayStretch& s : angles.stretches) {
    if (left <= double(s.first - at)) break;
    left -= double(s.first - at);
    const double w = weight(s), inside = double(s.end - s.first) * w;
    if (left <= inside) return std::min(s.first + int64_t(left / w), s.end);
    left -= inside;
    at = s.end;
  }
  return std::min(at + int64_t(left), rays);
}

int KeptEighths(const Area& area, TPoint centre, float length, const FanAngleTable& angles) {
  const RayLimits lim(area);
  if (OnePixel(lim)) return 8;
  if (!(length > 0)) return 0;
  // Each way along each axis, with each sign of slope, holds about an
  // eighth of the rays, over a unit of slopes; it pays to work those by
  // their fractions where the argument holds and the fractions are few.
  const double eighth = double(angles.size()) / 8;
  int paying = 0;
  for (const bool shallow : {false, true})
    for (const bool forward : {false, true})
      for (const int sign : {-1, 1})
        paying += Sure(lim, centre, length, shallow, sign) &&
                  Fractions(MostSteps(lim, centre, shallow, forward), 1.0) * kRaysPerFraction <= eighth;
  return paying;
}

bool KeptRays(const Area& area, TPoint centre, float length, const FanAngleTable& angles, const RayClamps& clamps,
              int64_t first, int64_t end, KeptPlan& out, std::atomic<int64_t>* shared) {
  out.rays.clear();
  out.runs.clear();
  Keeper keeper(area, centre, length, angles, clamps, out, shared);
  if (OnePixel(RayLimits(area))) {
    keeper.OnlyLast(first, end);
    return true;
  }
  int64_t next = first;
  for (RayStretch s : angles.stretches) {
    s.first = std::max(s.first, first);
    s.end = std::min(s.end, end);
    if (s.first >= s.end) continue;
    keeper.All(next, s.first);
    if (!keeper.Stretch(s)) return false;
    next = s.end;
  }
  keeper.All(next, end);
  return !keeper.OverBudget();
}

}  // namespace shadix
