/*
 * Paints a status bar with a plain Qt widget that reads its state straight from the TStatusBar it
 * belongs to. The setters store a value first and then ask for a repaint, so paintEvent sees the
 * new one. The size grip is a child widget of its own, placed again after a resize or when it is
 * switched on or off.
 */
#include "vcl/qt/ComCtrls.h"

#include <QPainter>
#include <QSizeGrip>
#include <QStyle>

#include "vcl/qt/AccessibleRoles.h"

std::function<void(TStatusBar*, const std::string&)> TStatusBar::TextObserver;

class TStatusBarWidget : public QWidget {
 public:
  explicit TStatusBarWidget(TStatusBar* bar) : FBar(bar), FGrip(new QSizeGrip(this)) {
    SetAccessibleRole(this, QAccessible::StatusBar);
  }
  void PlaceGrip() {
    const QSize s = FGrip->sizeHint();
    FGrip->setGeometry(width() - s.width(), height() - s.height(), s.width(), s.height());
    FGrip->setVisible(FBar->FSizeGrip);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // A thin line parts the bar from the window above it.
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width() - 1, 0);
    if (!FBar->FSimplePanel) return;
    p.setPen(palette().color(QPalette::WindowText));
    // The text keeps clear of the grip: a bar 200 wide with a grip of 16 leaves 200 - 4 - 16 =
    // 180, and a longer text ends in an ellipsis.
    const int right = FBar->FSizeGrip ? FGrip->width() : 0;
    const QRect text(4, 1, width() - 4 - right, height() - 1);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(QString::fromStdString(FBar->FSimpleText), Qt::ElideRight, text.width()));
  }

 private:
  TStatusBar* FBar;
  QSizeGrip* FGrip;
};

// The widget gets this before the bar's own members exist, so its constructor may only store the
// pointer.
TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner, new TStatusBarWidget(this)) {
  FAlign = alBottom;
  FWidth = 200;
  FHeight = 19;
  FParentColor = false;
  FColor = clBtnFace;
}

void TStatusBar::SetSimplePanel(bool value) {
  FSimplePanel = value;
  FWidget->update();
}

void TStatusBar::SetSimpleText(const std::string& value) {
  FSimpleText = value;
  // Assistive technology reads the bar through its accessible name, and is
  // told of each new text.
  FWidget->setAccessibleName(QString::fromStdString(value));
  if (TextObserver) TextObserver(this, value);
  FWidget->update();
}

void TStatusBar::SetSizeGrip(bool value) {
  FSizeGrip = value;
  static_cast<TStatusBarWidget*>(FWidget.data())->PlaceGrip();
  FWidget->update();
}

void TStatusBar::Resized() {
  // PlaceGrip works from the widget's size, which SetBounds puts on a parented widget before it
  // calls Resized.
  static_cast<TStatusBarWidget*>(FWidget.data())->PlaceGrip();
  TWinControl::Resized();
}

bool TStatusBar::SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) {
  if (name == "SimplePanel") SetSimplePanel(value.AsBoolean());
  else if (name == "SimpleText") SetSimpleText(value.AsString());
  else if (name == "SizeGrip") SetSizeGrip(value.AsBoolean());
  else return TWinControl::SetProperty(name, value, context);
  return true;
}
