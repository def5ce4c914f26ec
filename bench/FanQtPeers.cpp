// Qt's nearest gradients to the fans at the sizes and centres of
// FanBenchmarks.cpp (the window-size centred ones are in
// QtPeerBenchmarks.cpp).
#include <benchmark/benchmark.h>

#include <QConicalGradient>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include "QtGradientPeer.h"

namespace {

const bool registered = [] {
  for (const BenchSize s : kSizes) {
    if (s.w != kWindow.w || s.h != kWindow.h) {
      RegisterQtGradient(QtName("radial-r1024", s), s, WithPeerStops(QRadialGradient(s.w / 2.0, s.h / 2.0, 1024)));
      RegisterQtGradient(QtName("conical", s), s, WithPeerStops(QConicalGradient(s.w / 2.0, s.h / 2.0, 0)));
    }
    RegisterQtGradient(QtName("radial-r1024-at60,40", s), s, WithPeerStops(QRadialGradient(60, 40, 1024)));
    RegisterQtGradient(QtName("conical-at60,40", s), s, WithPeerStops(QConicalGradient(60, 40, 0)));
  }
  return true;
}();

}  // namespace
