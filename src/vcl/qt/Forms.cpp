#include "vcl/qt/Forms.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "vcl/qt/AccessibleRoles.h"
#include <QWheelEvent>
#include <QWindow>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vcl/qt/ApplicationIdentity.h"
#include "vcl/qt/DesktopSettings.h"
#include "vcl/qt/LayoutLoader.h"
#include "vcl/qt/PlatformStart.h"

TApplication* Application = new TApplication;

namespace {

// Paint events being handled; an error box must not open inside one.
int gPaintDepth = 0;

TShiftState ShiftOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
  TShiftState s;
  if (keys & Qt::ShiftModifier) s << TShiftState::ssShift;
  if (keys & Qt::AltModifier) s << TShiftState::ssAlt;
  if (keys & Qt::ControlModifier) s << TShiftState::ssCtrl;
  if (buttons & Qt::LeftButton) s << TShiftState::ssLeft;
  if (buttons & Qt::RightButton) s << TShiftState::ssRight;
  if (buttons & Qt::MiddleButton) s << TShiftState::ssMiddle;
  return s;
}

// The device pixel under a logical position.  The window system reports
// the pointer in device pixels and Qt divides by the ratio; multiplying back
// may land a hair below the whole number it came from, which must not count
// as the pixel before it.  The allowance is far below any real sub-pixel
// step.
int PixelOf(qreal v, double ratio) {
  if (ratio == 1) return int(std::floor(v));
  return int(std::floor(v * ratio + 1.0 / 1024));
}

// Device pixels of a logical length, as Qt sizes a window's backing store:
// the nearest whole number.
int ToDevice(int logical, double ratio) {
  const double v = std::round(double(logical) * ratio);
  return v >= double(INT_MAX) ? INT_MAX : int(v);
}

// The smallest logical length whose device pixels reach `device`.  Above a
// ratio of 1 not every device length is some logical length's (at 1.75,
// 571 logical pixels are 999 device pixels and 572 are 1001): the nearest
// that keeps all of it.
int LogicalFor(int device, double ratio) {
  int logical = int(std::floor(double(device) / ratio));
  while (ToDevice(logical, ratio) < device) ++logical;
  while (logical > 0 && ToDevice(logical - 1, ratio) >= device) --logical;
  return logical;
}

// The device pixels a logical rectangle covers, and back.
QRect ToDevice(const QRect& r, double ratio) {
  if (ratio == 1) return r;
  return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toAlignedRect();
}
QRect ToLogical(const QRect& r, double ratio) {
  if (ratio == 1) return r;
  return QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
}

}  // namespace

// The form's top-level widget: its whole area is the client area.
class TFormWidget : public QWidget {
 public:
  explicit TFormWidget(TForm* form) : FForm(form) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A main window to screen readers, named by its caption.
    SetAccessibleRole(this, QAccessible::Window);
  }
  void Detach() { FForm = nullptr; }
  // Shows what was drawn on the canvas outside a paint event, at once.
  // Controls that paint all of their own area hide the canvas under them:
  // they are left out, so neither they nor the pixels under them are drawn
  // again.
  void Present(const QRect& area) {
    const QRegion region = QRegion(area) - HiddenByControls();
    if (region.isEmpty()) return;
    FPresentOnly = true;
    repaint(region);
    FPresentOnly = false;
  }
  // The form's area that controls painting all of their own area hide, in
  // logical pixels.
  QRegion HiddenByControls() const {
    QRegion hidden;
    for (QObject* o : children()) {
      auto* child = qobject_cast<QWidget*>(o);
      if (child && !child->isWindow() && child->isVisible() &&
          (child->autoFillBackground() || child->testAttribute(Qt::WA_OpaquePaintEvent)))
        hidden += child->geometry();
    }
    return hidden;
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!FForm) return;
    ++gPaintDepth;
    FForm->WidgetPaint(event->rect(), FPresentOnly);
    QPainter painter(this);
    // What this paint leaves in the window's back buffer (not in a grab's
    // pixmap), for the canvas's memory of what the window shows.
    QPaintEngine* engine = painter.paintEngine();
    QBackingStore* store = backingStore();
    const bool onScreen = engine && store && engine->paintDevice() == store->paintDevice();
    QRegion painted;
    if (PaintCanvasDirectly(painter, event->region(), painted)) {
      if (onScreen) FForm->CanvasShown(painted, HiddenByControls());
    } else {
      if (onScreen) FForm->FCanvas.Forget();
      // The canvas is in device pixels: its part under the area goes onto
      // the logical rectangle that is exactly as many device pixels, one to
      // one.
      const QImage& surface = FForm->FCanvas.Surface();
      const double ratio = FForm->DevicePixelRatio();
      const QRect source = ToDevice(event->rect(), ratio).intersected(surface.rect());
      if (!source.isEmpty())
        painter.drawImage(
            QRectF(source.x() / ratio, source.y() / ratio, source.width() / ratio, source.height() / ratio),
            surface, source);
    }
    --gPaintDepth;
  }
  // The canvas written straight into the image the painter draws on (the
  // window's back buffer, or the pixmap of a grab), converted once.  It
  // works where the painter maps the widget's device pixels one to one onto
  // whole pixels of a 32-bit image that no one shares; false leaves the
  // painting to the caller.
  bool PaintCanvasDirectly(QPainter& painter, const QRegion& logicalRegion, QRegion& painted) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return false;
    auto* target = static_cast<QImage*>(device);
    if (!target->isDetached()) return false;
    const QTransform t = painter.deviceTransform();
    const double ratio = FForm->DevicePixelRatio();
    if (t.type() > QTransform::TxScale || std::abs(t.m11() - ratio) > 1e-9 || std::abs(t.m22() - ratio) > 1e-9)
      return false;
    const QPoint offset(int(std::lround(t.dx())), int(std::lround(t.dy())));
    if (std::abs(t.dx() - offset.x()) > 1e-9 || std::abs(t.dy() - offset.y()) > 1e-9) return false;
    // What Qt lets this paint reach, in the target's pixels; without a
    // system clip, the event's area.
    QRegion reach = engine->systemClip();
    if (reach.isEmpty()) {
      for (const QRect& r : logicalRegion) reach += t.mapRect(QRectF(r)).toAlignedRect();
    }
    reach &= t.mapRect(QRectF(rect())).toAlignedRect();
    painted = reach.translated(-offset);
    return FForm->FCanvas.PaintInto(*target, offset, painted);
  }
  bool event(QEvent* e) override {
    const bool result = QWidget::event(e);
    // Sent when the window moves to another screen, which may have another
    // device pixel ratio.
    if (e->type() == QEvent::ScreenChangeInternal && FForm) FForm->WidgetScreenChanged();
    return result;
  }
  void resizeEvent(QResizeEvent*) override {
    if (FForm) FForm->WidgetResized(width(), height());
  }
  void mousePressEvent(QMouseEvent* e) override { Mouse(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e); }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Mouse(e); }
  void showEvent(QShowEvent*) override {
    // A wheel turn anywhere over the window reaches the form first: watch
    // the window itself, before Qt picks the control under the pointer.
    if (windowHandle() && windowHandle() != FWatched) {
      if (FWatched) FWatched->removeEventFilter(this);
      FWatched = windowHandle();
      FWatched->installEventFilter(this);
    }
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!FForm || watched != FWatched) return false;
    switch (event->type()) {
      case QEvent::Wheel:
        return FForm->WidgetWheel(static_cast<QWheelEvent*>(event));
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        // The window's event keeps the pointer's fractional logical
        // position; Qt rounds it to whole logical pixels for the widgets.
        const auto* m = static_cast<QMouseEvent*>(event);
        FWindowPos = m->position();
        FWindowTime = m->timestamp();
        FHaveWindowPos = true;
        return false;
      }
      default:
        return false;
    }
  }

 private:
  void Mouse(QMouseEvent* e) {
    if (!FForm) return;
    // A press on a control belongs to the control, as each is a window of
    // its own in our class library; Qt hands on to the parent a press its
    // widget ignores (an empty panel, the status bar, a label), which must
    // not start a drawing.  Where the panel has been narrowed, the controls
    // it cuts off are not under the pointer, and the canvas there is the
    // form's.
    const bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
    if (press && childAt(e->position().toPoint())) return;
    FForm->WidgetMouse(e, WindowPosition(e));
  }
  // The position of a mouse event on the form as exact as the window had
  // it: the window's own event for this one (the same time, less than a
  // logical pixel off), else the event's.  The form is the window's whole
  // area, so both count from the same origin.
  QPointF WindowPosition(const QMouseEvent* e) const {
    const QPointF p = e->position();
    if (FHaveWindowPos && e->timestamp() == FWindowTime && std::abs(p.x() - FWindowPos.x()) < 1 &&
        std::abs(p.y() - FWindowPos.y()) < 1)
      return FWindowPos;
    return p;
  }
  TForm* FForm;
  bool FPresentOnly = false;
  QPointer<QWindow> FWatched;
  QPointF FWindowPos;
  quint64 FWindowTime = 0;
  bool FHaveWindowPos = false;
};

// --- TForm -------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, new TFormWidget(this)) {
  FWidth = FWidget->width();
  FHeight = FWidget->height();
  FClientWidth = ToDevice(FWidth, DevicePixelRatio());
  FClientHeight = ToDevice(FHeight, DevicePixelRatio());
  FCanvas.OnChanged = [this](const QRect& area) { PresentCanvas(area); };
  ApplyColor();
}

TForm::~TForm() {
  FState |= csDestroying;
  DestroyComponents();
  if (auto* w = Widget()) w->Detach();
}

TFormWidget* TForm::Widget() const { return static_cast<TFormWidget*>(FWidget.data()); }

void TForm::BeforeDestruction() {
  if (!(FState & csDestroying) && OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      Application->HandleException(this);
    }
  }
  FState |= csDestroying;
}

void TForm::ReadLayout(const std::string& text, const TFormBindings& bindings) {
  FLayoutReport = LoadFormLayout(this, text, bindings);
  UpdateMinimumSize();
}

void TForm::UpdateMinimumSize() {
  // Side controls (a panel, a splitter) stand next to each other; what a
  // side panel holds reaches down to its lowest control, and a margin
  // below it.  Top and bottom controls (the status bar) add their height.
  constexpr int margin = 8;
  int sides = 0, sideContent = 0, ends = 0;
  for (const TControl* c : FControls) {
    if (!c->Visible()) continue;
    if (c->Align() == alLeft || c->Align() == alRight) {
      sides += c->Width();
      if (const auto* holder = dynamic_cast<const TWinControl*>(c))
        for (int i = 0; i < holder->ControlCount(); ++i) {
          const TControl* inner = holder->Controls(i);
          if (inner->Visible()) sideContent = std::max(sideContent, inner->Top() + inner->Height() + margin);
        }
    } else if (c->Align() == alTop || c->Align() == alBottom) {
      ends += c->Height();
    }
  }
  FMinimumSize = QSize(sides + kMinOwnArea, ends + std::max(sideContent, kMinOwnArea));
  FWidget->setMinimumSize(FMinimumSize);
  if (FWidth < FMinimumSize.width() || FHeight < FMinimumSize.height())
    SetBounds(FLeft, FTop, std::max(FWidth, FMinimumSize.width()), std::max(FHeight, FMinimumSize.height()));
}

void TForm::SetCaption(const std::string& value) {
  FCaption = value;
  if (FWidget) FWidget->setWindowTitle(QString::fromStdString(value));
}

double TForm::DevicePixelRatio() const { return FWidget ? FWidget->devicePixelRatioF() : 1.0; }

void TForm::SetClientWidth(int value) {
  const double ratio = DevicePixelRatio();
  FAskedWidth = {LogicalFor(std::max(value, 0), ratio), std::max(value, 0), ratio};
  SetBounds(FLeft, FTop, FAskedWidth.logical, FHeight);
  FollowClientSize();  // the same logical size may hold another client size
}

void TForm::SetClientHeight(int value) {
  const double ratio = DevicePixelRatio();
  FAskedHeight = {LogicalFor(std::max(value, 0), ratio), std::max(value, 0), ratio};
  SetBounds(FLeft, FTop, FWidth, FAskedHeight.logical);
  FollowClientSize();
}

int TForm::ClientSide(TAskedSide& asked, int logical, double ratio) {
  const int device = ToDevice(logical, ratio);
  // Another size or another ratio since: the window's own.
  if (asked.logical != logical || asked.ratio != ratio || asked.device > device) asked = TAskedSide();
  return asked.logical < 0 ? device : asked.device;
}

void TForm::ApplyBounds() {
  // The window system places the window; only the client size is ours,
  // and never below the minimum.
  FWidth = std::max(FWidth, FMinimumSize.width());
  FHeight = std::max(FHeight, FMinimumSize.height());
  if (FWidget && (FWidget->width() != FWidth || FWidget->height() != FHeight)) FWidget->resize(FWidth, FHeight);
  UpdateClientSize();
}

bool TForm::UpdateClientSize() {
  const double ratio = DevicePixelRatio();
  const int width = ClientSide(FAskedWidth, FWidth, ratio), height = ClientSide(FAskedHeight, FHeight, ratio);
  const bool changed = width != FClientWidth || height != FClientHeight;
  FClientWidth = width;
  FClientHeight = height;
  // The canvas covers the whole window: beyond a client area asked for,
  // the strip of a device pixel or two shows the form's colour.
  FCanvas.SetSize(ToDevice(FWidth, ratio), ToDevice(FHeight, ratio));
  return changed;
}

void TForm::PaintBackground(const QColor& colour) {
  FCanvas.Brush.Color = EffectiveColor();
  QPalette pal = FWidget->palette();
  pal.setColor(QPalette::Window, colour);
  FWidget->setPalette(pal);
}

void TForm::Refresh() {
  auto* w = Widget();
  if (!w || !w->isVisible()) return;
  // The form paints its whole client area at once, as a paint event does;
  // the window is then given what it does not show yet, which after a
  // frame already shown is nothing.
  ++gPaintDepth;
  WidgetPaint(w->rect(), false);
  --gPaintDepth;
  PresentCanvas(FCanvas.Stale(QRegion(0, 0, FClientWidth, FClientHeight)).boundingRect());
}

void TForm::Invalidate() {
  if (FWidget) FWidget->update();
}

void TForm::Show() {
  if (!FWidget) return;
  FWidget->show();
  FWidget->raise();
  FWidget->activateWindow();
}

void TForm::Close() {
  if (FWidget) FWidget->close();
}

void TForm::PresentCanvas(const QRect& area) {
  if (area.isEmpty()) return;
  auto* w = Widget();
  if (!w || !w->isVisible()) return;
  // What the controls hide needs no painting: the canvas counts it as
  // shown, so that it never widens what a later frame asks for.
  FCanvas.Shown(HiddenDevicePixels(w->HiddenByControls()) & QRegion(area));
  w->Present(ToLogical(area, DevicePixelRatio()));
}

QRegion TForm::HiddenDevicePixels(const QRegion& logicalHidden) const {
  // Only the device pixels wholly under a control count as hidden.
  const double ratio = DevicePixelRatio();
  if (ratio == 1) return logicalHidden;
  QRegion hidden;
  for (const QRect& r : logicalHidden) {
    const int l = int(std::ceil(r.x() * ratio)), t = int(std::ceil(r.y() * ratio));
    const int rr = int(std::floor((r.x() + r.width()) * ratio)), b = int(std::floor((r.y() + r.height()) * ratio));
    if (l < rr && t < b) hidden += QRect(l, t, rr - l, b - t);
  }
  return hidden;
}

void TForm::CanvasShown(const QRegion& painted, const QRegion& logicalHidden) {
  FCanvas.Shown(painted | HiddenDevicePixels(logicalHidden));
}

void TForm::WidgetResized(int width, int height) {
  FWidth = width;
  FHeight = height;
  UpdateClientSize();
  Realign();
  Dispatch(this, [this] {
    if (OnResize) OnResize(this);
  });
}

void TForm::WidgetScreenChanged() {
  // Same logical size, other ratio: the client area has another size in
  // device pixels.
  FollowClientSize();
}

void TForm::FollowClientSize() {
  // A client area of another size in the same window: the form hears of it
  // as a resize.
  if (!UpdateClientSize()) return;
  Invalidate();
  Dispatch(this, [this] {
    if (OnResize) OnResize(this);
  });
}

void TForm::WidgetPaint(const QRect& logicalArea, bool presentOnly) {
  if (presentOnly) return;
  const QRect area = ToDevice(logicalArea, DevicePixelRatio());
  FCanvas.SetPainting(true);
  FCanvas.FillRect(TRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1));
  Dispatch(this, [this] {
    if (OnPaint) OnPaint(this);
  });
  FCanvas.SetPainting(false);
}

void TForm::WidgetMouse(QMouseEvent* e, const QPointF& position) {
  // At a ratio of 1 the widget's position is the pixel itself.
  const double ratio = DevicePixelRatio();
  const QPointF at = ratio == 1 ? e->position() : position;
  const int x = PixelOf(at.x(), ratio), y = PixelOf(at.y(), ratio);
  TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
  TMouseButton button;
  switch (e->button()) {
    case Qt::LeftButton: button = mbLeft; break;
    case Qt::RightButton: button = mbRight; break;
    case Qt::MiddleButton: button = mbMiddle; break;
    default: button = mbLeft; break;
  }
  const bool known = e->button() == Qt::LeftButton || e->button() == Qt::RightButton ||
                     e->button() == Qt::MiddleButton;
  switch (e->type()) {
    case QEvent::MouseButtonDblClick:
      shift << TShiftState::ssDouble;
      [[fallthrough]];
    case QEvent::MouseButtonPress:
      if (known) Dispatch(this, [&] {
          if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
        });
      break;
    case QEvent::MouseButtonRelease:
      if (known) Dispatch(this, [&] {
          if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
        });
      break;
    case QEvent::MouseMove:
      Dispatch(this, [&] {
        if (OnMouseMove) OnMouseMove(this, shift, x, y);
      });
      break;
    default:
      break;
  }
}

bool TForm::WidgetWheel(QWheelEvent* e) {
  // Only the vertical wheel, as with the class library's wheel event; not
  // while a modal box is up over the form.
  const int delta = e->angleDelta().y();
  if (delta == 0) return false;
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != FWidget) return false;
  bool handled = false;
  // The screen position in device pixels (exact on one screen).
  const double ratio = DevicePixelRatio();
  const TPoint mousePos(PixelOf(e->globalPosition().x(), ratio), PixelOf(e->globalPosition().y(), ratio));
  const TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
  Dispatch(this, [&] {
    if (OnMouseWheel) OnMouseWheel(this, shift, delta, mousePos, handled);
  });
  return handled;
}

bool TForm::SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) {
  if (name == "Caption") SetCaption(value.AsString());
  // The layout's sizes are logical pixels, scaled by Qt with the screen.
  else if (name == "ClientWidth") SetBounds(FLeft, FTop, value.AsInteger(), FHeight);
  else if (name == "ClientHeight") SetBounds(FLeft, FTop, FWidth, value.AsInteger());
  else if (name == "OldCreateOrder") OldCreateOrder = value.AsBoolean();
  else if (name == "Position") {
    // Only the default is offered: the window system picks the place.
    if (value.AsIdent() != "poDefaultPosOnly") throw ELayoutError("only poDefaultPosOnly is supported");
  } else if (name == "PixelsPerInch" || name == "TextHeight") {
    // Design-time metrics; Qt scales for the screen itself.
    value.AsInteger();
  } else if (name == "Font.Name") {
    QFont f = FWidget->font();
    f.setFamily(QString::fromStdString(value.AsString()));
    FWidget->setFont(f);
  } else if (name == "Font.Height") {
    // Negative: the character height in pixels; positive: the cell height.
    const int h = value.AsInteger();
    QFont f = FWidget->font();
    if (h != 0) f.setPixelSize(h < 0 ? -h : std::max(1, h * 4 / 5));
    FWidget->setFont(f);
  } else if (name == "Font.Color") {
    QPalette pal = FWidget->palette();
    const QColor c = ToQColor(ColorProperty(value));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, c);
    FWidget->setPalette(pal);
  } else if (name == "Font.Charset") {
    value.AsIdent();  // text is Unicode throughout
  } else if (name == "Font.Style") {
    QFont f = FWidget->font();
    for (const auto& s : value.AsSet()) {
      if (s == "fsBold") f.setBold(true);
      else if (s == "fsItalic") f.setItalic(true);
      else if (s == "fsUnderline") f.setUnderline(true);
      else if (s == "fsStrikeOut") f.setStrikeOut(true);
      else throw ELayoutError("unknown font style " + s);
    }
    FWidget->setFont(f);
  } else if (name == "OnPaint") OnPaint = context.Event<TNotifyEvent>(value);
  else if (name == "OnDestroy") OnDestroy = context.Event<TNotifyEvent>(value);
  else if (name == "OnResize") OnResize = context.Event<TNotifyEvent>(value);
  else if (name == "OnMouseDown") OnMouseDown = context.Event<TMouseEvent>(value);
  else if (name == "OnMouseUp") OnMouseUp = context.Event<TMouseEvent>(value);
  else if (name == "OnMouseMove") OnMouseMove = context.Event<TMouseMoveEvent>(value);
  else if (name == "OnMouseWheel") OnMouseWheel = context.Event<TMouseWheelEvent>(value);
  else if (name == "Align" || name == "ParentColor" || name == "ParentDoubleBuffered") return false;
  else return TWinControl::SetProperty(name, value, context);
  return true;
}

// --- TApplication ------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  static int argc = 1;
  static char name[] = "shadix";
  static char* argv[] = {name, nullptr};
  Initialize(argc, argv);
}

void TApplication::Initialize(int& argc, char** argv) {
  if (!QCoreApplication::instance()) {
    FQtApplication = StartQApplication(argc, argv);
  }
  ApplyApplicationIdentity();
  ReadDesktopSettings();
}

void TApplication::Run() {
  if (!FMainForm || !QCoreApplication::instance()) return;
  FMainForm->Show();
  QApplication::exec();
}

std::string TApplication::Title() const {
  if (FMainForm && !FMainForm->Caption().empty()) return FMainForm->Caption();
  // The program's file name: the application name is the desktop file name.
  return QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString()
                                      : "shadix";
}

void TApplication::RemoveNotification(TComponent* component) {
  if (component == FMainForm) FMainForm = nullptr;
}

std::string TApplication::ErrorMessage(const std::exception& E) const {
  return OnErrorMessage ? OnErrorMessage(E) : std::string(E.what());
}

void TApplication::ShowException(const std::exception& E) {
  const std::string message = ErrorMessage(E);
  std::fprintf(stderr, "%s: %s\n", Title().c_str(), message.c_str());
  // A box is already up (an error while it shows): the message is on stderr.
  if (FShowingException || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  FShowingException = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{FShowingException};
  QWidget* parent = FMainForm && FMainForm->Handle() && FMainForm->Handle()->isVisible() ? FMainForm->Handle() : nullptr;
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title()), QString::fromStdString(message),
                  QMessageBox::Ok, parent);
  box.exec();
}

void TApplication::HandleException(TObject*) {
  std::string message;
  try {
    throw;
  } catch (const std::exception& e) {
    message = ErrorMessage(e);
  } catch (...) {
  }
  if (gPaintDepth > 0) {
    // Not inside a paint event: the box would paint the form again.
    QTimer::singleShot(0, [message] { Application->ShowException(Exception(message)); });
    return;
  }
  ShowException(Exception(message));
}

void DoneApplication() {
  Application->DestroyComponents();
  Application->FQtApplication.reset();
}

int RunProtected(const std::function<void()>& body) {
  try {
    body();
    return 0;
  } catch (const std::exception& e) {
    Application->ShowException(e);
  } catch (...) {
    Application->ShowException(Exception(""));
  }
  return 1;
}
