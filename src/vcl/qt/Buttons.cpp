#include "vcl/qt/Buttons.h"

#include <QCoreApplication>

namespace {

// A button's caption and hint are shown in the desktop's language where a
// translation is loaded (context "Layout"); the properties keep the
// layout's own text.
QString Shown(const std::string& text) { return QCoreApplication::translate("Layout", text.c_str()); }

}  // namespace

TButton::TButton(TComponent* AOwner) : TControl(AOwner, new QPushButton) {
  FWidth = 23;
  FHeight = 22;
  FTabOrder = 0;
  Button()->setFocusPolicy(Qt::TabFocus);
  Button()->setAutoDefault(false);
  QObject::connect(Button(), &QPushButton::clicked, Button(), [this] { Dispatch(this, [this] { Click(); }); });
}

void TButton::SetCaption(const std::string& value) {
  FCaption = value;
  Button()->setText(Shown(value));
}

void TButton::SetHint(const std::string& value) {
  FHint = value;
  ApplyHint();
}

void TButton::SetShowHint(bool value) {
  FShowHint = value;
  ApplyHint();
}

void TButton::ApplyHint() {
  Button()->setToolTip(FShowHint ? Shown(FHint) : QString());
  // Assistive technology reads the hint whether or not it pops up.
  Button()->setAccessibleDescription(Shown(FHint));
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

bool TButton::SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) {
  if (name == "Caption") SetCaption(value.AsString());
  else if (name == "Hint") SetHint(value.AsString());
  else if (name == "ShowHint") SetShowHint(value.AsBoolean());
  else if (name == "Flat") SetFlat(value.AsBoolean());
  else if (name == "OnClick") OnClick = context.Event<TNotifyEvent>(value);
  else return TControl::SetProperty(name, value, context);
  return true;
}
