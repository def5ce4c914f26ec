// Panels, splitters and radio groups.
#pragma once

#include <QButtonGroup>
#include <QRadioButton>
#include <string>
#include <vector>

#include "vcl/qt/Controls.h"

class TPanel : public TWinControl {
 public:
  static constexpr const char* StaticClassName = "TPanel";
  const char* ClassName() const override { return StaticClassName; }
  explicit TPanel(TComponent* AOwner);

  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut value);
  // Children align inside the bevels and the border.
  TRect AlignRect() const override;

  bool SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) override;

 private:
  friend class TPanelWidget;
  std::string FCaption;
  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  bool FFullRepaint = true;
};

// A bar that the user drags to resize the control it is aligned against
// (for a left-aligned splitter, the control whose right edge it touches).
class TSplitter : public TControl {
 public:
  static constexpr const char* StaticClassName = "TSplitter";
  const char* ClassName() const override { return StaticClassName; }
  explicit TSplitter(TComponent* AOwner);

  // The resized control never gets smaller than MinSize, and the space left
  // beside it never smaller either.
  int MinSize() const { return FMinSize; }
  void SetMinSize(int value) { FMinSize = value < 1 ? 1 : value; }
  // With AutoSnap a drag below MinSize closes the control; without it the
  // size stops at MinSize.
  bool AutoSnap() const { return FAutoSnap; }
  void SetAutoSnap(bool value) { FAutoSnap = value; }
  TNotifyEvent OnMoved;

  bool SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) override;

 private:
  friend class TSplitterWidget;
  TControl* FindResizeControl() const;
  void BeginDrag(int globalPos);
  void Drag(int globalPos);
  void EndDrag();
  bool Vertical() const { return FAlign == alTop || FAlign == alBottom; }

  int FMinSize = 30;
  bool FAutoSnap = true;
  TControl* FResizing = nullptr;
  int FStartPos = 0;
  int FStartSize = 0;
  int FMaxSize = 0;
};

class TRadioGroup : public TWinControl {
 public:
  static constexpr const char* StaticClassName = "TRadioGroup";
  const char* ClassName() const override { return StaticClassName; }
  explicit TRadioGroup(TComponent* AOwner);

  TStrings Items;
  int ItemIndex() const { return FItemIndex; }
  // A new index checks its button and raises OnClick before returning; the
  // current index again does nothing.  -1 clears the choice without OnClick.
  void SetItemIndex(int value);
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  int Columns() const { return FColumns; }
  void SetColumns(int value);
  TNotifyEvent OnClick;

  // The radio button of item index, for the window layer and tests.
  QRadioButton* Buttons(int index) const;

  bool SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) override;
  void Loaded() override;
  // The group is one stop for Tab: its checked button (the first one while
  // none is checked).  The arrow keys then move to the next or previous
  // item, round the ends, and choose it as a click does.
  void TabStops(std::vector<QWidget*>& stops) const override;

 protected:
  void Resized() override;

 private:
  void RebuildButtons();
  void ArrangeButtons();
  void UpdateChecks();
  void Click();
  friend class TRadioKeys;
  void Step(QRadioButton* from, int step);

  std::string FCaption;
  int FItemIndex = -1;
  int FColumns = 1;
  QButtonGroup* FGroup;
  QObject* FKeys;
  std::vector<QRadioButton*> FButtons;
};
