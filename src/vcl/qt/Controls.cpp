/*
 * Keeps bounds, alignment, colour and tab order in fields of its own and pushes them to the Qt
 * widgets. A change to an aligned control goes to the parent's Realign, which places the children
 * through SetBounds; that in turn lays out a container's own children through Resized. Colour runs
 * down the same tree to the children that follow their parent. No layout runs in a container while
 * its csLoading is set, so it needs a Realign once the flag is cleared. Layout properties arrive
 * by name in SetProperty, and Qt events reach handlers through Dispatch.
 */
#include "vcl/qt/Controls.h"

#include <algorithm>

#include "vcl/qt/Forms.h"

QColor ToQColor(TColor color) {
  // Red sits in the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
  const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(color));
  return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

TColor ColorProperty(const TLayoutValue& value) {
  if (value.Kind == TLayoutValue::vkInteger) return static_cast<TColor>(value.AsInteger());
  if (auto c = IdentToColor(value.AsIdent())) return *c;
  throw ELayoutError("unknown colour " + value.Text);
}

TAlign AlignProperty(const TLayoutValue& value) {
  static const std::pair<const char*, TAlign> names[] = {{"alNone", alNone},     {"alTop", alTop},
                                                         {"alBottom", alBottom}, {"alLeft", alLeft},
                                                         {"alRight", alRight},   {"alClient", alClient}};
  const std::string ident = value.AsIdent();
  for (const auto& n : names)
    if (ident == n.first) return n.second;
  throw ELayoutError("unknown alignment " + ident);
}

TBevelCut BevelProperty(const TLayoutValue& value) {
  static const std::pair<const char*, TBevelCut> names[] = {
      {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
  const std::string ident = value.AsIdent();
  for (const auto& n : names)
    if (ident == n.first) return n.second;
  throw ELayoutError("unknown bevel " + ident);
}

void Dispatch(const TControl* control, const std::function<void()>& call) {
  // With a null control there is no state to check, so the call runs.
  if (control && control->Quiet()) return;
  try {
    call();
  } catch (...) {
    Application->HandleException(const_cast<TControl*>(control));
  }
}

// --- TControl ---------------------------------------------------------------

TControl::TControl(TComponent* AOwner, QWidget* widget) : TComponent(AOwner), FWidget(widget) {}

TControl::~TControl() {
  // Set before the widget goes, so that Dispatch drops events Qt raises during its deletion.
  FState |= csDestroying;
  if (FParent) FParent->RemoveControl(this);
  // The QPointer is null if Qt has already deleted the widget along with its parent widget;
  // deleting null does nothing.
  delete FWidget.data();
}

void TControl::SetName(const std::string& value) {
  TComponent::SetName(value);
  if (FWidget) FWidget->setObjectName(QString::fromStdString(value));
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  if (FParent) FParent->RemoveControl(this);
  FParent = parent;
  if (FParent) FParent->InsertControl(this);
  if (FWidget) {
    // Qt hides a widget when its parent changes, so the visibility is set again below. Without a
    // parent it stays hidden, as it would otherwise open as a window of its own.
    FWidget->setParent(FParent ? FParent->Handle() : nullptr);
    ApplyBounds();
    FWidget->setVisible(FVisible && FParent);
  }
  // Comes after the new FParent is set, because a control with ParentColor takes its colour from
  // there.
  ApplyColor();
  if (FParent && FAlign != alNone && !FParent->Loading()) FParent->Realign();
}

TForm* TControl::OwnerForm() const {
  for (const TComponent* c = this; c; c = c->Owner())
    if (auto* form = dynamic_cast<const TForm*>(c)) return const_cast<TForm*>(form);
  return nullptr;
}

bool TControl::Quiet() const {
  const unsigned mask = csLoading | csDestroying;
  // The control's own flags count as well as the form's, since a control can be freed alone while
  // its form lives on.
  if (ComponentState() & mask) return true;
  const TForm* form = OwnerForm();
  return form && (form->ComponentState() & mask);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Unchanged bounds end here, so a Realign that moves nothing goes no further down the tree.
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  const bool resized = width != FWidth || height != FHeight;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  ApplyBounds();
  // The children are laid out in the new size first; the parent's pass below may then change these
  // bounds again.
  if (resized) Resized();
  if (FParent && FAlign != alNone && !FParent->Loading()) FParent->Realign();
}

void TControl::ApplyBounds() {
  if (FWidget && FParent) FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetAlign(TAlign value) {
  if (value == FAlign) return;
  FAlign = value;
  // Runs for a change to alNone too, since the room this control took goes back to the others.
  if (FParent && !FParent->Loading()) FParent->Realign();
}

void TControl::SetVisible(bool value) {
  FVisible = value;
  // Without a parent the value is only stored, and SetParent applies it later.
  if (FWidget && FParent) FWidget->setVisible(value);
  if (FParent && FAlign != alNone && !FParent->Loading()) FParent->Realign();
}

void TControl::SetEnabled(bool value) {
  FEnabled = value;
  if (FWidget) FWidget->setEnabled(value);
}

void TControl::SetColor(TColor value) {
  FColor = value;
  FParentColor = false;
  ApplyColor();
}

void TControl::SetParentColor(bool value) {
  FParentColor = value;
  ApplyColor();
}

TColor TControl::EffectiveColor() const {
  // Climbs to the first control that has a colour of its own or no parent, and takes that one's
  // FColor.
  if (FParentColor && FParent) return FParent->EffectiveColor();
  return FColor;
}

void TControl::ApplyColor() {
  if (FWidget) PaintBackground(ToQColor(EffectiveColor()));
}

void TControl::PaintBackground(const QColor& colour) {
  // Buttons fill with their Button role, the rest with Window.
  QPalette pal = FWidget->palette();
  pal.setColor(FWidget->backgroundRole(), colour);
  FWidget->setPalette(pal);
  FWidget->setAutoFillBackground(true);
}

bool TControl::DoubleBuffered() const {
  if (FParentDoubleBuffered && FParent) return FParent->DoubleBuffered();
  return FDoubleBuffered;
}

void TControl::SetDoubleBuffered(bool value) {
  FDoubleBuffered = value;
  FParentDoubleBuffered = false;
}

// Order matters for some pairs: Color switches ParentColor off, so a ParentColor of true has to
// come after it to hold. The same goes for DoubleBuffered and ParentDoubleBuffered.
bool TControl::SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext&) {
  if (name == "Left") SetLeft(value.AsInteger());
  else if (name == "Top") SetTop(value.AsInteger());
  else if (name == "Width") SetWidth(value.AsInteger());
  else if (name == "Height") SetHeight(value.AsInteger());
  else if (name == "Align") SetAlign(AlignProperty(value));
  else if (name == "Visible") SetVisible(value.AsBoolean());
  else if (name == "Enabled") SetEnabled(value.AsBoolean());
  else if (name == "Color") SetColor(ColorProperty(value));
  else if (name == "ParentColor") SetParentColor(value.AsBoolean());
  else if (name == "DoubleBuffered") SetDoubleBuffered(value.AsBoolean());
  else if (name == "ParentDoubleBuffered") SetParentDoubleBuffered(value.AsBoolean());
  else if (name == "TabOrder") SetTabOrder(value.AsInteger());
  // The flat or sunken 3D look belongs to the desktop's style on Qt.
  else if (name == "Ctl3D" || name == "ParentCtl3D") value.AsBoolean();
  else return false;
  return true;
}

// --- TWinControl -------------------------------------------------------------

TWinControl::~TWinControl() {
  // The children belong to their owners and may outlive this container; with FParent cleared,
  // their destructors don't call RemoveControl on it.
  for (TControl* c : FControls) c->FParent = nullptr;
}

void TWinControl::InsertControl(TControl* control) { FControls.push_back(control); }

void TWinControl::RemoveControl(TControl* control) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
}

TRect TWinControl::AlignRect() const { return TRect(0, 0, FWidth, FHeight); }

void TWinControl::Realign() {
  // SetBounds on an aligned child calls back into its parent's Realign; the flag stops that from
  // starting a second pass inside this one.
  if (FAligning || Loading()) return;
  FAligning = true;
  // What is still free; each placed child cuts its strip off. In 200 x 100, a top child 20 high
  // gets (0, 0, 200, 20), a left one 50 wide gets (0, 20, 50, 80), and the client gets (50, 20,
  // 150, 80), as left, top, width, height.
  TRect r = AlignRect();
  for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    for (TControl* c : FControls)
      if (c->Align() == kind && c->Visible()) list.push_back(c);
    // Among controls of one alignment the one nearer the edge goes first.
    std::stable_sort(list.begin(), list.end(), [kind](const TControl* a, const TControl* b) {
      // Bottom and right children compare by their far edge: one ending at 99 goes before one
      // ending at 80. Equal edges keep the order in which the children were inserted.
      switch (kind) {
        case alTop: return a->Top() < b->Top();
        case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
        case alLeft: return a->Left() < b->Left();
        case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
        default: return false;
      }
    });
    for (TControl* c : list) {
      // Children can take more than there is: two top ones 60 high in a height of 100 leave 100 -
      // 120 = -20, which counts as 0.
      const int w = std::max(0, r.Right - r.Left), h = std::max(0, r.Bottom - r.Top);
      switch (kind) {
        case alTop:
          c->SetBounds(r.Left, r.Top, w, c->Height());
          r.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(r.Left, r.Bottom - c->Height(), w, c->Height());
          r.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(r.Left, r.Top, c->Width(), h);
          r.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), h);
          r.Right -= c->Width();
          break;
        default:
          // The free area isn't cut here, so several client children all get the same rectangle
          // and overlap.
          c->SetBounds(r.Left, r.Top, w, h);
          break;
      }
    }
  }
  FAligning = false;
}

void TControl::TabStops(std::vector<QWidget*>& stops) const {
  if (FWidget && (FWidget->focusPolicy() & Qt::TabFocus)) stops.push_back(FWidget.data());
}

void TWinControl::TabStops(std::vector<QWidget*>& stops) const {
  // The container's own widget comes before its children. A child with a negative TabOrder is left
  // out together with everything inside it.
  TControl::TabStops(stops);
  std::vector<TControl*> list;
  for (TControl* c : FControls)
    if (c->TabOrder() >= 0) list.push_back(c);
  std::stable_sort(list.begin(), list.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (const TControl* c : list) c->TabStops(stops);
}

void TWinControl::ApplyTabOrder() {
  std::vector<QWidget*> stops;
  TabStops(stops);
  // Links neighbours from front to back, since each call puts the second widget right after the
  // first: A, B, C gives A-B, then B-C. SetTabOrder only stores a number, so a later change needs
  // this call again.
  for (size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void TWinControl::ApplyColor() {
  TControl::ApplyColor();
  // A child with a colour of its own ends the walk, as nothing below it depends on this one's
  // colour.
  for (TControl* c : FControls)
    if (c->ParentColor()) c->ApplyColor();
}
