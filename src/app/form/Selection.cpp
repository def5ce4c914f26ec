#include "app/form/Selection.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "vcl/qt/Forms.h"

namespace {

// Dashes of black and white, so the frame shows over any colour.
constexpr int kDash = 4;

// One side of the frame: a line one logical pixel thick.
class TDashedEdge : public QWidget {
 public:
  TDashedEdge(QWidget* parent, bool horizontal) : QWidget(parent), FHorizontal(horizontal) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int length = FHorizontal ? width() : height();
    for (int i = 0; i < length; i += kDash) {
      const QColor c = (i / kDash) % 2 ? Qt::white : Qt::black;
      p.fillRect(FHorizontal ? QRect(i, 0, kDash, height()) : QRect(0, i, width(), kDash), c);
    }
  }

 private:
  bool FHorizontal;
};

}  // namespace

// The four sides, placed again when the form's size or screen changes
// (a new device pixel ratio moves the selection's logical place).
class TSelection::TFrame : public QObject {
 public:
  // The sides belong to the form's widget and go with it; the frame itself
  // belongs to the selection.
  TFrame(TSelection* owner, QWidget* form) : FOwner(owner), FForm(form) {
    for (int i = 0; i < 4; ++i) FEdges[i] = new TDashedEdge(form, i < 2);
    form->installEventFilter(this);
  }
  ~TFrame() override {
    if (FForm) FForm->removeEventFilter(this);
    for (QWidget* e : FEdges) delete e;
  }

  void Hide() {
    for (QWidget* e : FEdges)
      if (e) e->hide();
  }
  // Around the device rectangle r: top, bottom, left, right, each on the
  // rectangle's outermost pixels.
  void Show(const TRect& r, double ratio) {
    const QRect l = QRectF(r.Left / ratio, r.Top / ratio, double(r.Width()) / ratio, double(r.Height()) / ratio)
                        .toAlignedRect();
    const QRect sides[4] = {QRect(l.left(), l.top(), l.width(), 1), QRect(l.left(), l.bottom(), l.width(), 1),
                            QRect(l.left(), l.top(), 1, l.height()), QRect(l.right(), l.top(), 1, l.height())};
    for (int i = 0; i < 4; ++i) {
      if (!FEdges[i]) continue;
      FEdges[i]->setGeometry(sides[i]);
      // Over the picture, under every control of the form.
      FEdges[i]->lower();
      FEdges[i]->show();
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FForm && (event->type() == QEvent::Resize || event->type() == QEvent::ScreenChangeInternal))
      FOwner->PlaceFrame();
    return false;
  }

 private:
  TSelection* FOwner;
  QPointer<QWidget> FForm;
  QPointer<QWidget> FEdges[4];
};

TSelection::TSelection(TForm* form) : FForm(form), FFrame(std::make_unique<TFrame>(this, form->Handle())) {}

TSelection::~TSelection() = default;

void TSelection::Begin(TPoint at) {
  FHadSelection = Selected();
  FSpanning = true;
  FStart = at;
  Span(at);
}

void TSelection::Follow(TPoint at) {
  if (FSpanning) Span(at);
}

TSelection::Change TSelection::End(TPoint at) {
  Follow(at);
  return End();
}

TSelection::Change TSelection::End() {
  if (!FSpanning) return Change::None;
  FSpanning = false;
  return Selected() ? Change::Made : FHadSelection ? Change::Cleared : Change::None;
}

TSelection::Change TSelection::Clear() {
  const bool had = Selected() || (FSpanning && FHadSelection);
  FSpanning = false;
  FRect = TRect();
  PlaceFrame();
  return had ? Change::Cleared : Change::None;
}

void TSelection::Span(TPoint to) {
  // Both corners within the client area, its right and bottom edges
  // included: the span reaches the last pixel.
  const TRect c = FForm->ClientRect();
  auto x = [&](int32_t v) { return std::clamp(v, c.Left, c.Right); };
  auto y = [&](int32_t v) { return std::clamp(v, c.Top, c.Bottom); };
  const int32_t x0 = x(FStart.X), x1 = x(to.X), y0 = y(FStart.Y), y1 = y(to.Y);
  FRect = TRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
  PlaceFrame();
}

void TSelection::PlaceFrame() {
  if (!FFrame) return;
  if (Selected())
    FFrame->Show(FRect, FForm->DevicePixelRatio());
  else
    FFrame->Hide();
}

std::optional<TRect> TSelection::ClipIn(int width, int height) const {
  if (!Selected()) return std::nullopt;
  TRect r(std::max(FRect.Left, 0), std::max(FRect.Top, 0), std::min(FRect.Right, width),
          std::min(FRect.Bottom, height));
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  return r;
}

TPoint AnchorInClip(shadix::GradientKind kind, TPoint pointer, const TRect& clip, int bitmapHeight) {
  using shadix::GradientKind;
  if (shadix::IsFan(kind)) return pointer;
  const int32_t x = std::clamp(pointer.X, clip.Left, clip.Right - 1);
  const int32_t y = std::clamp(pointer.Y, clip.Top, clip.Bottom - 1);
  switch (kind) {
    // The bands meet above the pointer's row: the lower band is the rows
    // from y to the clip's bottom, as it is from y to the bitmap's bottom
    // without a clip.
    case GradientKind::Hor: return TPoint(pointer.X, bitmapHeight - clip.Bottom + y);
    case GradientKind::Ver: return TPoint(x - clip.Left, pointer.Y);
    default: return TPoint(x, y);
  }
}
