// The peers: Qt's raster engine filling an image of the same size with its
// nearest gradients, in its fastest 32-bit format.
#include <benchmark/benchmark.h>

#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "QtGradientPeer.h"

namespace {

void SetStops(QGradient& g) {
  g.setColorAt(0, QColor(255, 255, 0));
  g.setColorAt(1, QColor(0, 0, 128));
}

const bool registered = [] {
  for (const BenchSize s : kSizes) {
    // Bands split at the centre line: a gradient over half the size, reflected.
    QLinearGradient bands(s.w / 2.0, 0, s.w, 0);
    bands.setSpread(QGradient::ReflectSpread);
    SetStops(bands);
    RegisterQtGradient(QtName("linear-reflect", s), s, bands);
    QLinearGradient diagonal(0, 0, s.w, s.h);
    SetStops(diagonal);
    RegisterQtGradient(QtName("linear-diagonal", s), s, diagonal);
  }
  const BenchSize s = kWindow;
  for (const double radius : {50.1, 500.0, 1024.0}) {
    const std::string r = radius == 50.1 ? "50.1" : std::to_string(int(radius));
    QRadialGradient radial(s.w / 2.0, s.h / 2.0, radius);
    SetStops(radial);
    RegisterQtGradient(QtName("radial-r" + r, s), s, radial);
  }
  QConicalGradient conical(s.w / 2.0, s.h / 2.0, 0);
  SetStops(conical);
  RegisterQtGradient(QtName("conical", s), s, conical);
  return true;
}();

}  // namespace
