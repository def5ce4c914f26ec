/*
 * Implements a panel, a draggable splitter and a radio group, each as a library control that holds
 * the state and a Qt widget that draws it or takes its input. Mouse, key and toggle events go from
 * Qt to the control, mostly through Dispatch, and the control then changes its own state, the
 * widgets and the event handlers in that order. Layout files come in by SetProperty, which hands
 * unknown names to the base class. The radio group keeps a loaded index unchecked until Loaded,
 * since its items may not be there yet.
 */
#include "vcl/qt/ExtCtrls.h"

#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "vcl/qt/AccessibleRoles.h"

// --- TPanel ------------------------------------------------------------------

class TPanelWidget : public QFrame {
 public:
  explicit TPanelWidget(TPanel* panel) : FPanel(panel) { SetAccessibleRole(this, QAccessible::Pane); }
  // Carries the panel's outer bevel over to the QFrame. bvSpace draws nothing, like bvNone, but
  // AlignRect still keeps its width free.
  void Update() {
    const TBevelCut outer = FPanel->FBevelOuter;
    if (outer == bvNone || outer == bvSpace)
      setFrameStyle(QFrame::NoFrame);
    else
      setFrameStyle(QFrame::Panel | (outer == bvRaised ? QFrame::Raised : QFrame::Sunken));
    setLineWidth(FPanel->FBevelWidth);
    update();
  }

 protected:
  // The caption is read from the panel at paint time, so SetCaption only has to ask for a repaint.
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    if (FPanel->FCaption.empty()) return;
    QPainter p(this);
    p.drawText(rect(), Qt::AlignCenter, QString::fromStdString(FPanel->FCaption));
  }

 private:
  TPanel* FPanel;
};

// The widget gets a pointer to a panel still under construction and may only store it. Update
// reads the bevel fields, so it has to wait for the constructor's body, when they have their
// defaults.
TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner, new TPanelWidget(this)) {
  FWidth = 185;
  FHeight = 41;
  FTabOrder = -1;
  static_cast<TPanelWidget*>(FWidget.data())->Update();
}

void TPanel::SetCaption(const std::string& value) {
  FCaption = value;
  FWidget->update();
}

void TPanel::SetBevelOuter(TBevelCut value) {
  FBevelOuter = value;
  static_cast<TPanelWidget*>(FWidget.data())->Update();
  Realign();
}

// The inner bevel only takes room from the children; the frame is drawn from the outer one, so no
// widget update is needed.
void TPanel::SetBevelInner(TBevelCut value) {
  FBevelInner = value;
  Realign();
}

// With a border of 2 and both bevels 1 wide the inset is 4, and a 185 by 41 panel leaves (4, 4,
// 181, 37). The max keeps the rectangle from turning inside out: a panel 5 wide gives right = 4,
// an empty area, and not 1.
TRect TPanel::AlignRect() const {
  int inset = FBorderWidth;
  if (FBevelOuter != bvNone) inset += FBevelWidth;
  if (FBevelInner != bvNone) inset += FBevelWidth;
  return TRect(inset, inset, std::max(inset, FWidth - inset), std::max(inset, FHeight - inset));
}

bool TPanel::SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) {
  if (name == "Caption") SetCaption(value.AsString());
  else if (name == "BevelOuter") SetBevelOuter(BevelProperty(value));
  else if (name == "BevelInner") SetBevelInner(BevelProperty(value));
  else if (name == "BevelWidth") {
    FBevelWidth = std::max(1, value.AsInteger());
    static_cast<TPanelWidget*>(FWidget.data())->Update();
  } else if (name == "BorderWidth") FBorderWidth = std::max(0, value.AsInteger());
  // Qt repaints only what changed either way.
  else if (name == "FullRepaint") FFullRepaint = value.AsBoolean();
  else return TWinControl::SetProperty(name, value, context);
  return true;
}

// --- TSplitter ---------------------------------------------------------------

class TSplitterWidget : public QWidget {
 public:
  explicit TSplitterWidget(TSplitter* splitter) : FSplitter(splitter) {
    SetAccessibleRole(this, QAccessible::Separator);
  }
  // Vertical refers to the direction of the drag: a top or bottom splitter is a horizontal bar
  // that moves up and down.
  void UpdateCursor() { setCursor(FSplitter->Vertical() ? Qt::SplitVCursor : Qt::SplitHCursor); }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const int pos = Pos(e);
    Dispatch(FSplitter, [&] { FSplitter->BeginDrag(pos); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // A move event has no button of its own, so the held buttons are tested here, where press and
    // release test button().
    if (!(e->buttons() & Qt::LeftButton)) return;
    const int pos = Pos(e);
    Dispatch(FSplitter, [&] { FSplitter->Drag(pos); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    Dispatch(FSplitter, [&] { FSplitter->EndDrag(); });
  }

 private:
  // Screen coordinates, because the bar itself moves as its neighbour is resized; a position
  // relative to the bar would shift under the pointer during the drag.
  int Pos(QMouseEvent* e) const {
    return int(FSplitter->Vertical() ? e->globalPosition().y() : e->globalPosition().x());
  }
  TSplitter* FSplitter;
};

// FAlign has to be set before UpdateCursor, which chooses the cursor by it.
TSplitter::TSplitter(TComponent* AOwner) : TControl(AOwner, new TSplitterWidget(this)) {
  FAlign = alLeft;
  FWidth = 3;
  FHeight = 100;
  FParentColor = true;
  static_cast<TSplitterWidget*>(FWidget.data())->UpdateCursor();
}

// Looks for a visible sibling with the splitter's own alignment whose edge meets the bar exactly:
// for alLeft, a control at 0 that is 185 wide matches a splitter at 185. The first match wins.
// Without a parent, or with an alignment other than the four sides, the result is null.
TControl* TSplitter::FindResizeControl() const {
  if (!FParent) return nullptr;
  for (int i = 0; i < FParent->ControlCount(); ++i) {
    TControl* c = FParent->Controls(i);
    if (c == this || !c->Visible() || c->Align() != FAlign) continue;
    switch (FAlign) {
      case alLeft: if (c->Left() + c->Width() == FLeft) return c; break;
      case alRight: if (c->Left() == FLeft + FWidth) return c; break;
      case alTop: if (c->Top() + c->Height() == FTop) return c; break;
      case alBottom: if (c->Top() == FTop + FHeight) return c; break;
      default: break;
    }
  }
  return nullptr;
}

// Records the neighbour, the pointer and the size at the start, and works out the limit once for
// the whole drag. Without a neighbour FResizing stays null, which makes Drag and EndDrag do
// nothing.
void TSplitter::BeginDrag(int globalPos) {
  FResizing = FindResizeControl();
  if (!FResizing) return;
  FStartPos = globalPos;
  FStartSize = Vertical() ? FResizing->Height() : FResizing->Width();
  // The room the aligned controls share, less what the others on this axis
  // take, less MinSize kept free for the rest.
  const TRect r = FParent->AlignRect();
  int room = Vertical() ? r.Bottom - r.Top : r.Right - r.Left;
  for (int i = 0; i < FParent->ControlCount(); ++i) {
    TControl* c = FParent->Controls(i);
    // The splitter itself is not skipped, so its own thickness comes off the room. With 600
    // pixels, a 3 pixel bar and MinSize 30, the limit below becomes 600 - 3 - 30 = 567.
    if (c == FResizing || !c->Visible()) continue;
    if (Vertical() ? (c->Align() == alTop || c->Align() == alBottom) : (c->Align() == alLeft || c->Align() == alRight))
      room -= Vertical() ? c->Height() : c->Width();
  }
  // The limit stays at MinSize or more even when the parent is too small for both sides.
  FMaxSize = std::max(FMinSize, room - FMinSize);
}

// The size is worked out from the start of the drag and not from the last move, so clamping does
// not add up and moving the pointer back restores the old size.
void TSplitter::Drag(int globalPos) {
  if (!FResizing) return;
  int delta = globalPos - FStartPos;
  // A right or bottom control grows as the pointer moves towards zero: from 500 to 480, a width of
  // 200 becomes 220.
  if (FAlign == alRight || FAlign == alBottom) delta = -delta;
  int size = FStartSize + delta;
  // With MinSize 30, a size of 29 closes the control when AutoSnap is on and becomes 30 when it is
  // off.
  if (size < FMinSize) size = FAutoSnap ? 0 : FMinSize;
  size = std::min(size, FMaxSize);
  if (Vertical()) FResizing->SetHeight(size);
  else FResizing->SetWidth(size);
}

// FResizing is cleared before OnMoved runs, so the handler finds the drag finished. A plain click
// on the bar raises the event too, as long as there was a neighbour to resize.
void TSplitter::EndDrag() {
  if (!FResizing) return;
  FResizing = nullptr;
  if (OnMoved) OnMoved(this);
}

bool TSplitter::SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) {
  if (name == "MinSize") SetMinSize(value.AsInteger());
  else if (name == "AutoSnap") SetAutoSnap(value.AsBoolean());
  else if (name == "ResizeStyle") value.AsIdent();  // the drag always resizes live
  else if (name == "OnMoved") OnMoved = context.Event<TNotifyEvent>(value);
  else if (!TControl::SetProperty(name, value, context)) return false;
  // Align itself is stored by TControl::SetProperty above; the cursor can follow only after that.
  if (name == "Align") static_cast<TSplitterWidget*>(FWidget.data())->UpdateCursor();
  return true;
}

// --- TRadioGroup -------------------------------------------------------------

// Takes the arrow keys from the group's buttons before Qt's own handling,
// which moves by screen position and stops at the ends.
class TRadioKeys : public QObject {
 public:
  TRadioKeys(QObject* parent, TRadioGroup* group) : QObject(parent), FGroup(group) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrows from the numeric keypad carry KeypadModifier and are accepted; with Shift, Ctrl or
    // Alt the key is left to Qt.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    int step = 0;
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Left: step = -1; break;
      case Qt::Key_Down:
      case Qt::Key_Right: step = 1; break;
      default: return false;
    }
    auto* button = qobject_cast<QRadioButton*>(watched);
    if (!button) return false;
    FGroup->Step(button, step);
    // Returning true ends the event here; otherwise the button would act on the same arrow a
    // second time.
    return true;
  }

 private:
  TRadioGroup* FGroup;
};

// The group's frame: an etched line with the caption set into its top edge.
class TGroupWidget : public QWidget {
 public:
  TGroupWidget() { SetAccessibleRole(this, QAccessible::Grouping); }
  // The caption is painted, so screen readers are given it as the name.
  void SetCaption(const QString& caption) {
    FCaption = caption;
    setAccessibleName(caption);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    const int top = fm.height() / 2;
    // The two pixels left free make room for the second rectangle, drawn one pixel further. In a
    // group 185 wide the right-hand lines fall on columns 183 and 184, the last one.
    const QRect frame(0, top, width() - 2, height() - top - 2);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(frame);
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(frame.translated(1, 1));
    if (FCaption.isEmpty()) return;
    const QRect text(8, 0, fm.horizontalAdvance(FCaption) + 4, fm.height());
    // Clears the frame's top line behind the caption before the text is drawn.
    p.fillRect(text, palette().color(backgroundRole()));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(text, Qt::AlignCenter, FCaption);
  }

 private:
  QString FCaption;
};

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWinControl(AOwner, new TGroupWidget) {
  FWidth = 185;
  FHeight = 105;
  FParentColor = true;
  // The button group and the key filter are children of the widget, so Qt deletes them with it.
  // Both must exist before a change of Items reaches RebuildButtons, which uses them.
  FGroup = new QButtonGroup(FWidget.data());
  FGroup->setExclusive(true);
  FKeys = new TRadioKeys(FWidget.data(), this);
  Items.OnChange = [this] { RebuildButtons(); };
  // The user's choice of a button sets ItemIndex like code does.
  QObject::connect(FGroup, &QButtonGroup::idToggled, FGroup, [this](int id, bool checked) {
    // A switch of buttons also reports the one that lost its check; only the newly checked one
    // counts.
    if (checked && id != FItemIndex) Dispatch(this, [this, id] { SetItemIndex(id); });
  });
}

QRadioButton* TRadioGroup::Buttons(int index) const {
  if (index < 0 || index >= int(FButtons.size())) return nullptr;
  return FButtons[size_t(index)];
}

void TRadioGroup::SetCaption(const std::string& value) {
  FCaption = value;
  static_cast<TGroupWidget*>(FWidget.data())->SetCaption(QString::fromStdString(value));
}

void TRadioGroup::SetColumns(int value) {
  FColumns = std::clamp(value, 1, 16);
  ArrangeButtons();
}

// Makes the buttons anew from Items, with the item's index as the id that idToggled reports. The
// chosen index is kept where it still fits, and OnClick is not raised.
void TRadioGroup::RebuildButtons() {
  for (QRadioButton* b : FButtons) delete b;
  FButtons.clear();
  for (int i = 0; i < Items.Count(); ++i) {
    auto* b = new QRadioButton(QString::fromStdString(Items[i]), FWidget.data());
    b->installEventFilter(FKeys);
    FGroup->addButton(b, i);
    // Qt does not show a child added to a parent that is already visible.
    b->show();
    FButtons.push_back(b);
  }
  // With index 2 and only two items left the index becomes 1, and an empty list gives -1. During
  // loading the index stays as it is, since more items may follow.
  if (!Loading()) FItemIndex = std::min(FItemIndex, Items.Count() - 1);
  UpdateChecks();
  ArrangeButtons();
}

void TRadioGroup::ArrangeButtons() {
  // Also keeps perColumn from being zero in the divisions below.
  if (FButtons.empty()) return;
  // Buttons share the height below the caption evenly, column by column.
  const int textHeight = QFontMetrics(FWidget->font()).height();
  const int count = int(FButtons.size());
  // Rounds up: five buttons in two columns give (5 + 1) / 2 = 3, so items 0 to 2 stand in the
  // first column and 3 and 4 in the second.
  const int perColumn = (count + FColumns - 1) / FColumns;
  const int buttonWidth = (FWidth - 10) / FColumns;
  const int room = FHeight - textHeight - 5;
  const int buttonHeight = std::max(0, room / perColumn);
  const int topMargin = textHeight + 1 + (room % perColumn) / 2;
  for (int i = 0; i < count; ++i)
    FButtons[size_t(i)]->setGeometry((i / perColumn) * buttonWidth + 8, (i % perColumn) * buttonHeight + topMargin,
                                     buttonWidth, buttonHeight);
}

void TRadioGroup::UpdateChecks() {
  // Checks set by code must not come back through idToggled as the user's choice.
  QSignalBlocker block(FGroup);
  const bool valid = FItemIndex >= 0 && FItemIndex < int(FButtons.size());
  // An exclusive group cannot uncheck its last button.
  FGroup->setExclusive(false);
  for (int i = 0; i < int(FButtons.size()); ++i) {
    QSignalBlocker blockButton(FButtons[size_t(i)]);
    FButtons[size_t(i)]->setChecked(valid && i == FItemIndex);
    // Only the chosen button is a stop for Tab; a click still focuses any.
    const bool stop = valid ? i == FItemIndex : i == 0;
    FButtons[size_t(i)]->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
  FGroup->setExclusive(true);
}

void TRadioGroup::TabStops(std::vector<QWidget*>& stops) const {
  // Every button, so the chain keeps the group together; Tab stops only at
  // the one with Tab focus.
  for (QRadioButton* b : FButtons) stops.push_back(b);
}

// Adding count keeps the left side of % from being negative: with three buttons, -1 from the first
// gives (0 - 1 + 3) % 3 = 2, and +1 from the last gives 0. The step starts from the button that
// had the key, not from ItemIndex.
void TRadioGroup::Step(QRadioButton* from, int step) {
  const int count = int(FButtons.size());
  const auto at = std::find(FButtons.begin(), FButtons.end(), from);
  if (at == FButtons.end() || count == 0) return;
  const int next = (int(at - FButtons.begin()) + step + count) % count;
  FButtons[size_t(next)]->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
  Dispatch(this, [this, next] { SetItemIndex(next); });
}

// While loading, the value is stored unchecked and without OnClick, as Items may come later;
// Loaded clamps it. Afterwards 10 with three items becomes 2. The index and the checks are both
// updated before OnClick, so the handler sees the new choice.
void TRadioGroup::SetItemIndex(int value) {
  if (Loading()) {
    FItemIndex = value;
    return;
  }
  value = std::clamp(value, -1, Items.Count() - 1);
  if (value == FItemIndex) return;
  FItemIndex = value;
  UpdateChecks();
  if (FItemIndex >= 0) Click();
}

void TRadioGroup::Click() {
  if (OnClick) OnClick(this);
}

void TRadioGroup::Loaded() {
  FItemIndex = std::clamp(FItemIndex, -1, Items.Count() - 1);
  UpdateChecks();
  ArrangeButtons();
}

// The buttons' places are worked out from FWidth and FHeight, so a new size has to lay them out
// again.
void TRadioGroup::Resized() {
  ArrangeButtons();
  TWinControl::Resized();
}

bool TRadioGroup::SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) {
  if (name == "Caption") SetCaption(value.AsString());
  else if (name == "Items.Strings") Items.Assign(value.AsStrings());
  else if (name == "ItemIndex") SetItemIndex(value.AsInteger());
  else if (name == "Columns") SetColumns(value.AsInteger());
  else if (name == "OnClick") OnClick = context.Event<TNotifyEvent>(value);
  else return TWinControl::SetProperty(name, value, context);
  return true;
}
