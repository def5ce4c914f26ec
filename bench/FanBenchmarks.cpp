// The fans beyond the window's own size: full-screen sizes, a centre near a
// corner (where a drag often is), a burst of wheel notches, and the worst
// cases: the largest density on the largest bitmaps, and far more rays than
// pixels.  Each against filling the same bitmap and, where it has one, Qt's
// nearest gradient.
#include <benchmark/benchmark.h>

#include <cstring>

#include "BenchDrawing.h"
#include "raster/Urgbhsx.h"

namespace {

void Radial(TBitmap& b, TPoint centre, float radius) {
  DrawRadialGradient(centre, &b, radius, clNavy, clYellow, nullptr);
}
void Conic(TBitmap& b, TPoint centre, float radius) {
  DrawConicGradient(0, centre, &b, radius, clNavy, clYellow, nullptr);
}

const bool registered = [] {
  for (const BenchSize s : kSizes) {
    const TPoint centre = Point(s.w / 2, s.h / 2), corner = Point(60, 40);
    if (s.w != kWindow.w || s.h != kWindow.h) {
      RegisterDrawingOnEveryLevel("Radiation/r1024/" + s.Name(), s, QtName("radial-r1024", s),
                                  [=](TBitmap& b) { Radial(b, centre, 1024); });
      RegisterDrawingOnEveryLevel("Radiation1/r1024/" + s.Name(), s, QtName("conical", s),
                                  [=](TBitmap& b) { Conic(b, centre, 1024); });
    }
    RegisterDrawingOnEveryLevel("Radiation/r1024/at60,40/" + s.Name(), s, QtName("radial-r1024-at60,40", s),
                                [=](TBitmap& b) { Radial(b, corner, 1024); });
    RegisterDrawingOnEveryLevel("Radiation1/r1024/at60,40/" + s.Name(), s, QtName("conical-at60,40", s),
                                [=](TBitmap& b) { Conic(b, corner, 1024); });
    // A dense fan (247 rays per degree) whose colours change along every
    // ray, so that no two rays share a colour.
    RegisterDrawing("Radiation/r1e4/" + s.Name(), s, "", [=](TBitmap& b) { Radial(b, centre, 1e4f); });
  }
  // Fifty wheel notches in a row, each a whole new fan (radius 50.1 up by
  // 1.2 a notch).
  const BenchSize screen{3840, 2160};
  RegisterDrawing("Radiation/50notches/" + screen.Name(), screen, "", [=](TBitmap& b) {
    for (int k = 0; k < 50; ++k) Radial(b, Point(1900, 1000), 50.1f + 1.2f * float(k));
  });
  // The worst cases: the largest radius (2,469 rays per degree) over the
  // largest bitmaps, and over the window, where there are about 770 ray
  // steps to every pixel.
  const BenchSize big{8192, 8192}, wide{16384, 4096}, largest{16384, 16384};
  for (const BenchSize s : {big, wide, largest}) RegisterDrawing(FillName(s), s, "", [](TBitmap& b) { FillBitmap(b); });
  RegisterDrawing("Radiation/r1e5/" + largest.Name(), largest, "",
                  [](TBitmap& b) { Radial(b, Point(8192, 8192), kMaxFanRadius); });
  RegisterDrawing("Radiation1/r1e5/" + largest.Name(), largest, "",
                  [](TBitmap& b) { Conic(b, Point(8192, 8192), kMaxFanRadius); });
  RegisterDrawing("Radiation/r1e4/" + big.Name(), big, "", [](TBitmap& b) { Radial(b, Point(4096, 4096), 1e4f); });
  RegisterDrawing("Radiation1/r1e4/" + big.Name(), big, "", [](TBitmap& b) { Conic(b, Point(4096, 4096), 1e4f); });
  RegisterDrawing("Radiation/r1e5/" + wide.Name(), wide, "", [](TBitmap& b) { Radial(b, Point(8192, 2048), kMaxFanRadius); });
  RegisterDrawing("Radiation/r1e5/" + kWindow.Name(), kWindow, "",
                  [](TBitmap& b) { Radial(b, Point(400, 300), kMaxFanRadius); });
  RegisterDrawing("Radiation1/r1e5/" + kWindow.Name(), kWindow, "",
                  [](TBitmap& b) { Conic(b, Point(400, 300), kMaxFanRadius); });
  RegisterDrawing("Radiation/r1e5/at0,0/" + kWindow.Name(), kWindow, "",
                  [](TBitmap& b) { Radial(b, Point(0, 0), kMaxFanRadius); });
  // Small bitmaps under the densest fan: thousands of rays to every pixel,
  // nearly all of them overwritten by later ones; the centre in the middle,
  // next to an edge, and in a corner.
  const BenchSize dot{1, 1};
  RegisterDrawing(FillName(dot), dot, "", [](TBitmap& b) { FillBitmap(b); });
  RegisterDrawing("Radiation/r1e5/" + dot.Name(), dot, "", [](TBitmap& b) { Radial(b, Point(0, 0), kMaxFanRadius); });
  for (const BenchSize s : {BenchSize{16, 16}, BenchSize{100, 100}, BenchSize{320, 240}}) {
    RegisterDrawing(FillName(s), s, "", [](TBitmap& b) { FillBitmap(b); });
    const TPoint centre = Point(s.w / 2, s.h / 2);
    RegisterDrawing("Radiation/r1e5/" + s.Name(), s, "", [=](TBitmap& b) { Radial(b, centre, kMaxFanRadius); });
    RegisterDrawing("Radiation1/r1e5/" + s.Name(), s, "", [=](TBitmap& b) { Conic(b, centre, kMaxFanRadius); });
    if (s.w > 16) RegisterDrawing("Radiation/r1e4/" + s.Name(), s, "", [=](TBitmap& b) { Radial(b, centre, 1e4f); });
    if (s.w > 320) continue;
    const TPoint edge = Point(1, s.h / 2);
    RegisterDrawing("Radiation/r1e5/at1," + std::to_string(edge.Y) + "/" + s.Name(), s, "",
                    [=](TBitmap& b) { Radial(b, edge, kMaxFanRadius); });
    RegisterDrawing("Radiation/r1e5/at0,0/" + s.Name(), s, "", [](TBitmap& b) { Radial(b, Point(0, 0), kMaxFanRadius); });
  }
  return true;
}();

}  // namespace
