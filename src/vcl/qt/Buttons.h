// A push button for a command.  Tab stops on it in its tab order and Space
// presses it; a click with the pointer leaves the keyboard focus where it
// was, so a click on a command never takes the focus from an edit.
#pragma once

#include <QPushButton>
#include <string>

#include "vcl/qt/Controls.h"

class TButton : public TControl {
 public:
  static constexpr const char* StaticClassName = "TButton";
  const char* ClassName() const override { return StaticClassName; }
  explicit TButton(TComponent* AOwner);

  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  // The tooltip, shown when ShowHint is on.
  std::string Hint() const { return FHint; }
  void SetHint(const std::string& value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  // A flat button shows its frame only under the pointer.
  bool Flat() const { return Button()->isFlat(); }
  void SetFlat(bool value) { Button()->setFlat(value); }

  // Raised by a click with the left button (on release over the button).
  TNotifyEvent OnClick;
  // Raises OnClick as a click does.
  void Click();

  QPushButton* Button() const { return static_cast<QPushButton*>(FWidget.data()); }
  bool SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) override;

 private:
  void ApplyHint();
  std::string FCaption;
  std::string FHint;
  bool FShowHint = false;
};
