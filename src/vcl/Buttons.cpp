/*
 * A push button built on a Qt tool button, whose clicks, caption and hint are driven from here.
 * Setters keep the text in a field and pass it on to the widget at once, and layout properties go
 * through the same setters, so both stay in step.
 */
#include "vcl/Buttons.h"

TSpeedButton::TSpeedButton(TComponent* AOwner) : TControl(AOwner, new QToolButton) {
  FWidth = 23;
  FHeight = 22;
  Button()->setFocusPolicy(Qt::NoFocus);
  Button()->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The widget is the connection's context object, so Qt drops the connection when the widget is
  // destroyed.
  QObject::connect(Button(), &QToolButton::clicked, Button(), [this] { Dispatch(this, [this] { Click(); }); });
}

void TSpeedButton::SetCaption(const std::string& value) {
  FCaption = value;
  Button()->setText(QString::fromStdString(value));
}

void TSpeedButton::SetHint(const std::string& value) {
  FHint = value;
  ApplyHint();
}

void TSpeedButton::SetShowHint(bool value) {
  FShowHint = value;
  ApplyHint();
}

void TSpeedButton::ApplyHint() {
  Button()->setToolTip(FShowHint ? QString::fromStdString(FHint) : QString());
  // Assistive technology reads the hint whether or not it pops up.
  Button()->setAccessibleDescription(QString::fromStdString(FHint));
}

void TSpeedButton::Click() {
  if (OnClick) OnClick(this);
}

// Names are compared case-sensitively, and one not handled here is left to TControl, whose result
// is returned.
bool TSpeedButton::SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) {
  if (name == "Caption") SetCaption(value.AsString());
  else if (name == "Hint") SetHint(value.AsString());
  else if (name == "ShowHint") SetShowHint(value.AsBoolean());
  else if (name == "Flat") SetFlat(value.AsBoolean());
  else if (name == "OnClick") OnClick = context.Event<TNotifyEvent>(value);
  else return TControl::SetProperty(name, value, context);
  return true;
}
