// The status bar.  In simple mode it shows one text across its width; each
// new text replaces the last.
#pragma once

#include <functional>
#include <string>

#include "vcl/qt/Controls.h"

class TStatusBar : public TWinControl {
 public:
  static constexpr const char* StaticClassName = "TStatusBar";
  const char* ClassName() const override { return StaticClassName; }
  explicit TStatusBar(TComponent* AOwner);

  // Told of every simple text set on any status bar, in order, the same
  // text again included (a text only shows the last of several).
  static std::function<void(TStatusBar* bar, const std::string& text)> TextObserver;

  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool value);
  std::string SimpleText() const { return FSimpleText; }
  void SetSimpleText(const std::string& value);
  // The grip at the right end that resizes the window.
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool value);

  bool SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) override;

 protected:
  void Resized() override;

 private:
  friend class TStatusBarWidget;
  bool FSimplePanel = false;
  std::string FSimpleText;
  bool FSizeGrip = true;
};
