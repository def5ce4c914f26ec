/*
 * Builds repeatable random scenes as shadix-render argument lists and reduces a scene to the CRC
 * of its pixels. Scenes seeds one generator from the group's name and takes sizes, colours,
 * positions and parameters from it; SceneCrc parses and renders such a list. A group's draws share
 * that generator's state, so adding, removing or reordering one changes what follows and makes the
 * stored CRCs stale.
 */
#include "support/GoldenScenes.h"

#include <cstdio>
#include <cstring>

#include "render/PixelCrc.h"
#include "render/RenderScript.h"

namespace golden {
namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // hi must not be below lo, or the modulus can become zero. Int(-3, 5) takes a remainder by 9,
  // which is 0 to 8, and adds -3.
  int Int(int lo, int hi) { return lo + int(Next() % uint64_t(hi - lo + 1)); }  // [lo, hi]
  bool Chance(int percent) { return Int(0, 99) < percent; }
  // v must not be empty: Int(0, -1) would divide by zero.
  template <class T>
  const T& Pick(const std::vector<T>& v) { return v[size_t(Int(0, int(v.size()) - 1))]; }

 private:
  uint64_t s_;
};

// Seeding by name alone gives each group a sequence that adding or reordering groups leaves alone.
uint64_t SeedOf(const std::string& group) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (char c : group) h = (h ^ uint8_t(c)) * 1099511628211ull;
  return h;
}

std::string Colour(Random& r) {
  static const std::vector<std::string> named = {"clBlack", "clWhite",  "clRed",    "clBlue",      "clLime",
                                                 "clNavy",  "clYellow", "clFuchsia", "clMoneyGreen", "clSkyBlue",
                                                 "clCream", "clMedGray", "clBtnFace", "clHighlight", "clGray"};
  if (r.Chance(40)) return r.Pick(named);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", unsigned(r.Next() & 0xFFFFFF));
  return buf;
}

// A float written so that it reads back as exactly the intended single.
std::string Number(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}

float Radius(Random& r) {
  // The two values near 40.5163 are neighbouring singles, 2^-18 apart: six digits would merge
  // them, while Number's nine keep 40.5162888 and 40.5162926 distinct.
  static const std::vector<float> special = {0.0f, 1.0f, 50.1f, 40.51628875732422f, 40.516292572021484f, -5.0f, 0.4f};
  if (r.Chance(15)) return r.Pick(special);
  if (r.Chance(10)) return float(r.Int(60, 300)) + float(r.Int(0, 99)) / 100.0f;
  return float(r.Int(0, 6000)) / 100.0f;  // up to 60
}

float Angle(Random& r) {
  static const std::vector<float> special = {0, 45, 90, 135, 180, 225, 270, 315, -45, -90, 360, 725, -370, 10.3f, -10.3f};
  if (r.Chance(25)) return r.Pick(special);
  // The remainder is made signed before the subtraction, which would wrap in unsigned arithmetic:
  // 250000 becomes -750000, an angle of -750.
  return float(int64_t(r.Next() % 2000001) - 1000000) / 1000.0f;  // -1000 .. 1000
}

std::string Position(Random& r, int w, int h) {
  int x, y;
  if (r.Chance(85)) {
    x = r.Int(0, w - 1);
    y = r.Int(0, h - 1);
  } else {
    x = r.Int(-w, 2 * w);
    y = r.Int(-h, 2 * h);
  }
  return std::to_string(x) + "," + std::to_string(y);
}

std::string Clip(Random& r, int w, int h) {
  const int kind = r.Int(0, 9);
  if (kind < 6) return "clip=0,0," + std::to_string(w) + "," + std::to_string(h);  // the whole bitmap, explicit
  // Empty and inverted rectangles occur too, as the right edge may lie up to two before the left:
  // with w = 10 and l = 4 it falls in 2 to 13.
  const int l = r.Int(-3, w), t = r.Int(-3, h);
  return "clip=" + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r.Int(l - 2, w + 3)) + "," +
         std::to_string(r.Int(t - 2, h + 3));
}

}  // namespace

const std::vector<std::string>& Groups() {
  static const std::vector<std::string> groups = {"Rect", "Radiation", "Hor", "Ver", "Radiation1", "ray"};
  return groups;
}

bool GroupAvailable(const std::string& group) {
  if (group == "ray") return RayAvailable();
  return KindAvailable(shadix::KindNamed(group).value_or(GradientKind::Radiation1));
}

std::vector<std::vector<std::string>> Scenes(const std::string& group, int count) {
  Random r(SeedOf(group));
  std::vector<std::vector<std::string>> scenes;
  // count only sets where the sequence stops, so a larger one keeps the earlier scenes and appends
  // new ones.
  for (int i = 0; i < count; ++i) {
    // Odd and tiny sizes, with 1xN and Nx1 among them.
    int w = r.Int(1, 48), h = r.Int(1, 48);
    if (r.Chance(10)) w = 1;
    if (r.Chance(10)) h = 1;
    std::vector<std::string> args = {"--size", std::to_string(w) + "x" + std::to_string(h), "--background",
                                     Colour(r)};
    const int steps = r.Int(1, 3);
    for (int s = 0; s < steps; ++s) {
      args.push_back("from=" + Colour(r));
      args.push_back("to=" + Colour(r));
      if (r.Chance(20)) args.push_back(Clip(r, w, h));
      if (group == "ray") {
        // About one ray in ten gets a length from 0 down to -60, its zero written as -0; the
        // others run from 0 to 80.9.
        const float length = r.Chance(10) ? -float(r.Int(0, 60)) : float(r.Int(0, 80)) + float(r.Int(0, 9)) / 10.0f;
        args.push_back("ray@" + Position(r, w, h) + "," + Number(length) + "," + std::to_string(r.Int(-1, 6)) + "," +
                       Number(Angle(r)));
      } else {
        if (group == "Radiation" || group == "Radiation1") args.push_back("radius=" + Number(Radius(r)));
        if (group == "Radiation1") args.push_back("start=" + Number(Angle(r)));
        args.push_back(group + "@" + Position(r, w, h));
      }
    }
    scenes.push_back(args);
  }
  return scenes;
}

uint32_t SceneCrc(const std::vector<std::string>& args) {
  const RenderJob job = ParseCommandLine(args);
  TBitmap bitmap;
  RenderJobInto(job, &bitmap);
  return PixelCrc(bitmap);
}

std::string Describe(const std::vector<std::string>& args) {
  std::string out = "shadix-render";
  // No argument built by Scenes contains a space, so a plain join keeps them apart.
  for (const auto& a : args) out += " " + a;
  return out;
}

}  // namespace golden
