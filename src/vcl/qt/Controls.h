// Controls of our class library on Qt Widgets.  A TControl owns one QWidget
// and keeps the class library's geometry (Left, Top, Width, Height in the
// parent's coordinates), alignment and colour; a TWinControl holds child
// controls and lays out the aligned ones.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "vcl/qt/Classes.h"
#include "vcl/Colors.h"
#include "vcl/qt/LayoutContext.h"

class TWinControl;
class TForm;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };

class TControl : public TComponent {
 public:
  static constexpr const char* StaticClassName = "TControl";
  const char* ClassName() const override { return StaticClassName; }
  ~TControl() override;

  // The Qt widget that shows this control; it carries the control's name.
  QWidget* Handle() const { return FWidget.data(); }
  void SetName(const std::string& value) override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return TRect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);

  // Colour: a control with ParentColor shows its parent's colour.
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  TColor EffectiveColor() const;

  // Double buffering: a control with ParentDoubleBuffered follows its parent.
  bool DoubleBuffered() const;
  void SetDoubleBuffered(bool value);
  bool ParentDoubleBuffered() const { return FParentDoubleBuffered; }
  void SetParentDoubleBuffered(bool value) { FParentDoubleBuffered = value; }

  // Place among the siblings that Tab visits; -1: not visited.
  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int value) { FTabOrder = value; }
  // Appends the widgets that take the keyboard focus, in the order Tab
  // visits them.
  virtual void TabStops(std::vector<QWidget*>& stops) const;

  // Applies one layout property; false if this class has no such property.
  virtual bool SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context);

  // The form this control belongs to, through its owners.
  TForm* OwnerForm() const;
  // True while the form is being read or destroyed: Qt events then reach
  // no handler.
  bool Quiet() const;

  // Re-reads the colour from the parent chain (after a parent's change).
  virtual void ApplyColor();

 protected:
  friend class TWinControl;
  TControl(TComponent* AOwner, QWidget* widget);
  // Puts the stored bounds on the widget.
  virtual void ApplyBounds();
  // The size changed (containers lay out their children again).
  virtual void Resized() {}
  // The widget role that shows the control's colour.
  virtual void PaintBackground(const QColor& colour);

  QPointer<QWidget> FWidget;
  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clBtnFace;
  bool FParentColor = false;
  bool FDoubleBuffered = false;
  bool FParentDoubleBuffered = true;
  int FTabOrder = -1;
};

class TWinControl : public TControl {
 public:
  static constexpr const char* StaticClassName = "TWinControl";
  const char* ClassName() const override { return StaticClassName; }
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int index) const { return FControls.at(static_cast<size_t>(index)); }

  // The area aligned children share, in this control's coordinates.
  virtual TRect AlignRect() const;
  // Places the aligned children: top ones first, then bottom, left, right,
  // and last the client one in what is left.
  void Realign();
  // Chains the keyboard focus through every control inside, depth first and
  // each container's children in TabOrder, so Tab and Shift+Tab go round
  // them in that order.
  void ApplyTabOrder();
  void TabStops(std::vector<QWidget*>& stops) const override;
  void ApplyColor() override;

 protected:
  using TControl::TControl;
  void Resized() override { Realign(); }
  friend class TControl;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  std::vector<TControl*> FControls;
  bool FAligning = false;
};

// Colour and layout-value helpers shared by the controls.
QColor ToQColor(TColor color);
TColor ColorProperty(const TLayoutValue& value);
TAlign AlignProperty(const TLayoutValue& value);
TBevelCut BevelProperty(const TLayoutValue& value);

// Runs a handler for an event that came from Qt.  An exception ends here and
// is shown in the error box; nothing crosses Qt's event loop.  Events of a
// form that is being read or destroyed are dropped.
void Dispatch(const TControl* control, const std::function<void()>& call);
