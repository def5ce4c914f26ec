// The five kinds, drawn into a bitmap of the window's size, against the
// plain fill of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "BenchDrawing.h"
#include "ReferenceRasterisers.h"
#include "raster/Urgbhsx.h"
#include "base/Workers.h"

namespace {

// The straightforward exact path a fast path replaces: the same case
// under "Literal/", measured against the fast path as its peer.
std::string Literal(const std::string& name) { return "Literal/" + name; }

// Initialising this constant runs the registrations as the program starts.
const bool registered = [] {
  for (const BenchSize s : kSizes) {
    const int cx = s.w / 2, cy = s.h / 2;
    // Cases of this size name this row as their fill, and the drag cases register no fill of their
    // own for sizes in kSizes.
    RegisterDrawing(FillName(s), s, "", [](TBitmap& b) { FillBitmap(b, TPixel24{40, 80, 120}); });
    const std::string hor = "Hor/centre/" + s.Name(), ver = "Ver/centre/" + s.Name();
    const std::string rect = "Rect/centre/" + s.Name(), corner = "Rect/corner/" + s.Name();
    // The heights in kSizes are even, so s.h - cy equals cy (600 - 300 = 300) and the split lies
    // mid-height.
    RegisterDrawing(hor, s, QtName("linear-reflect", s),
                    [=](TBitmap& b) { DrawHorGradient(Point(cx, s.h - cy), &b, clNavy, clYellow, nullptr); });
    RegisterDrawing(ver, s, QtName("linear-reflect", s),
                    [=](TBitmap& b) { DrawVerGradient(Point(cx, cy), &b, clNavy, clYellow, nullptr); });
    RegisterDrawing(rect, s, QtName("linear-diagonal", s),
                    [=](TBitmap& b) { DrawRectGradient(Point(cx, cy), &b, clNavy, clYellow, nullptr); });
    // Off centre, 20 pixels from the right edge and 15 from the top: (780, 15) at 800x600.
    RegisterDrawing(corner, s, QtName("linear-diagonal", s),
                    [=](TBitmap& b) { DrawRectGradient(Point(s.w - 20, 15), &b, clNavy, clYellow, nullptr); });
    // The reference versions run at the window's size alone; larger sizes stop here.
    if (s.w != kWindow.w || s.h != kWindow.h) continue;
    RegisterDrawing(Literal(hor), s, hor, [=](TBitmap& b) {
      reference::DrawHorGradient(Point(cx, s.h - cy), &b, clNavy, clYellow, nullptr);
    });
    RegisterDrawing(Literal(ver), s, ver,
                    [=](TBitmap& b) { reference::DrawVerGradient(Point(cx, cy), &b, clNavy, clYellow, nullptr); });
    RegisterDrawing(Literal(rect), s, rect,
                    [=](TBitmap& b) { reference::DrawRectGradient(Point(cx, cy), &b, clNavy, clYellow, nullptr); });
  }
  const BenchSize s = kWindow;
  const TPoint centre = Point(s.w / 2, s.h / 2);
  for (const float radius : {50.1f, 500.0f, 1024.0f}) {
    // The fraction is spelled out because int(50.1f) would name the row "r50"; the exact
    // comparison holds since the list has the same float literal.
    const std::string r = radius == 50.1f ? "50.1" : std::to_string(int(radius));
    const std::string radial = "Radiation/r" + r + "/" + s.Name(), conic = "Radiation1/r" + r + "/" + s.Name();
    RegisterDrawingOnEveryLevel(radial, s, QtName("radial-r" + r, s), [=](TBitmap& b) {
      DrawRadialGradient(centre, &b, radius, clNavy, clYellow, nullptr);
    });
    // The conical peer's name carries no radius, so all three radii are measured against one Qt
    // row.
    RegisterDrawingOnEveryLevel(conic, s, QtName("conical", s), [=](TBitmap& b) {
      DrawConicGradient(0, centre, &b, radius, clNavy, clYellow, nullptr);
    });
    if (radius == 50.1f) continue;
    RegisterDrawing(Literal(radial), s, radial,
                    [=](TBitmap& b) { reference::DrawRadialGradient(centre, &b, radius, clNavy, clYellow, nullptr); });
    RegisterDrawing(Literal(conic), s, conic, [=](TBitmap& b) {
      reference::DrawConicGradient(0, centre, &b, radius, clNavy, clYellow, nullptr);
    });
  }
  // The fans on one thread, against the same fans on two, on every level.
  for (const bool conic : {false, true}) {
    // Must spell the r1024 names registered above, since these serve as peers below.
    const std::string name = std::string(conic ? "Radiation1" : "Radiation") + "/r1024/" + s.Name();
    const auto oneThread = [=](TBitmap& b) {
      // The thread count outlives this call, so it is put back after each drawing; otherwise later
      // rows would run on one thread too.
      const int threads = shadix::DrawThreads();
      shadix::SetDrawThreads(1);
      if (conic)
        DrawConicGradient(0, centre, &b, 1024, clNavy, clYellow, nullptr);
      else
        DrawRadialGradient(centre, &b, 1024, clNavy, clYellow, nullptr);
      shadix::SetDrawThreads(threads);
    };
    RegisterDrawing(name + "/1thread", s, name, oneThread);
    // The peers exist because RegisterDrawingOnEveryLevel walked the same LowerCpuLevels list for
    // the r1024 fans.
    for (const shadix::CpuLevel level : LowerCpuLevels())
      RegisterDrawing(AtLevel(name + "/1thread", level), s, AtLevel(name, level), [=](TBitmap& b) {
        // Lives until the lambda returns, so the whole drawing runs capped and the next row starts
        // at the run's own level.
        const CappedLevel capped(level);
        oneThread(b);
      });
  }
  return true;
}();

}  // namespace
