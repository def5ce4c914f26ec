/*
 * Wraps a QCheckBox as a control on which a change of state, whether by the user or from
 * SetChecked, ends in Click and so in OnClick.
 */
#include "vcl/qt/StdCtrls.h"

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, new QCheckBox) {
  FWidth = 97;
  FHeight = 17;
  FParentColor = true;
  FTabOrder = 0;
  // Clicks and the space bar toggle the box; SetChecked blocks this signal
  // and raises OnClick itself.
  QObject::connect(Box(), &QCheckBox::toggled, Box(), [this](bool) { Dispatch(this, [this] { Click(); }); });
}

void TCheckBox::SetChecked(bool value) {
  if (value == Checked()) return;
  {
    // Unblocked, setChecked would emit toggled and the constructor's handler would call Click too.
    // The inner scope ends the block before Click, so OnClick runs with signals restored.
    QSignalBlocker block(Box());
    Box()->setChecked(value);
  }
  if (!Quiet()) Click();
}

void TCheckBox::SetCaption(const std::string& value) {
  FCaption = value;
  Box()->setText(QString::fromStdString(value));
}

void TCheckBox::Click() {
  if (OnClick) OnClick(this);
}

bool TCheckBox::SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) {
  if (name == "Caption") SetCaption(value.AsString());
  else if (name == "Checked") SetChecked(value.AsBoolean());
  else if (name == "OnClick") OnClick = context.Event<TNotifyEvent>(value);
  else return TWinControl::SetProperty(name, value, context);
  return true;
}
