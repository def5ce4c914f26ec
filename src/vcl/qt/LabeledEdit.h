// A one-line edit with a caption label above it.  The label is a control of
// its own in the edit's parent, kept LabelSpacing pixels above the edit and
// as wide as its text.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <string>

#include "vcl/qt/Controls.h"

class TBoundLabel : public TControl {
 public:
  static constexpr const char* StaticClassName = "TBoundLabel";
  const char* ClassName() const override { return StaticClassName; }
  explicit TBoundLabel(TComponent* AOwner);
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  // Width and height follow the text.
  void AutoSize();
  QLabel* Label() const { return static_cast<QLabel*>(FWidget.data()); }

 private:
  std::string FCaption;
};

class TLabeledEdit : public TWinControl {
 public:
  static constexpr const char* StaticClassName = "TLabeledEdit";
  const char* ClassName() const override { return StaticClassName; }
  explicit TLabeledEdit(TComponent* AOwner);

  TBoundLabel* EditLabel() const { return FEditLabel; }
  std::string Text() const;
  // Setting a different text from code raises OnChange too.
  void SetText(const std::string& value);
  // Most characters the user may type, 0 for no limit; text set from code
  // may be longer.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value);
  // Only digits can be typed or pasted; code may set any text.
  bool NumbersOnly() const { return FNumbersOnly; }
  void SetNumbersOnly(bool value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  // Raised on every change of the text.
  TNotifyEvent OnChange;

  QLineEdit* Edit() const { return static_cast<QLineEdit*>(FWidget.data()); }
  void SetParent(TWinControl* parent) override;
  bool SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) override;
  void Loaded() override;

 protected:
  void ApplyBounds() override;
  void PaintBackground(const QColor& colour) override;

 private:
  void PlaceLabel();
  void ApplyFrame();
  void Change();

  TBoundLabel* FEditLabel;
  int FMaxLength = 0;
  bool FNumbersOnly = false;
  TAlignment FAlignment = taLeftJustify;
  int FLabelSpacing = 3;
  TBevelCut FBevelInner = bvRaised;
  TBevelCut FBevelOuter = bvLowered;
  TBevelKind FBevelKind = bkNone;
};
