// A speed button: a small push button for a command, as on a tool bar.  It
// never takes the keyboard focus, so a click leaves the focus where it was
// and Tab does not stop on it; the command's shortcut is its keyboard way.
#pragma once

#include <QToolButton>
#include <string>

#include "vcl/Controls.h"

class TSpeedButton : public TControl {
 public:
  static constexpr const char* StaticClassName = "TSpeedButton";
  const char* ClassName() const override { return StaticClassName; }
  explicit TSpeedButton(TComponent* AOwner);

  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  // The tooltip, shown when ShowHint is on.
  std::string Hint() const { return FHint; }
  void SetHint(const std::string& value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  // A flat button shows its frame only under the pointer.
  bool Flat() const { return Button()->autoRaise(); }
  void SetFlat(bool value) { Button()->setAutoRaise(value); }

  // Raised by a click with the left button (on release over the button).
  TNotifyEvent OnClick;
  // Raises OnClick as a click does.
  void Click();

  QToolButton* Button() const { return static_cast<QToolButton*>(FWidget.data()); }
  bool SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) override;

 private:
  void ApplyHint();
  std::string FCaption;
  std::string FHint;
  bool FShowHint = false;
};
