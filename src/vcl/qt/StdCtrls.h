// Check boxes.
#pragma once

#include <QCheckBox>
#include <string>

#include "vcl/qt/Controls.h"

class TCheckBox : public TWinControl {
 public:
  static constexpr const char* StaticClassName = "TCheckBox";
  const char* ClassName() const override { return StaticClassName; }
  explicit TCheckBox(TComponent* AOwner);

  bool Checked() const { return Box()->isChecked(); }
  // A change of state, by the user or from code, raises OnClick after the
  // state has changed.
  void SetChecked(bool value);
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  TNotifyEvent OnClick;

  QCheckBox* Box() const { return static_cast<QCheckBox*>(FWidget.data()); }
  bool SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) override;

 private:
  void Click();
  std::string FCaption;
};
