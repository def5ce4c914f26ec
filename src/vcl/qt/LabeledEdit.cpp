/*
 * Wraps a QLineEdit as a control and gives it a second control for the caption, which moves along
 * with it. Layout properties arrive by name in SetProperty and go to setters, which either store a
 * value for the validator to read at the next edit or pass it straight to the widget. Text changes
 * reach OnChange by two separate routes, Qt's textEdited signal for the user and SetText for code.
 * New bounds, a new parent or new spacing lead to PlaceLabel, bevel changes to ApplyFrame.
 */
#include "vcl/qt/LabeledEdit.h"

#include <QValidator>

namespace {

// What the user may type: at most MaxLength characters (0: any number),
// and only digits for NumbersOnly.  Code may set any text.
class TEditRules : public QValidator {
 public:
  TEditRules(QObject* parent, const TLabeledEdit* edit) : QValidator(parent), FEdit(edit) {}
  // The limits are read from the edit at each call, so a new limit holds from the next edit on
  // without a new validator. With MaxLength 3, 123 passes and 1234 is Invalid; an empty text
  // passes both tests.
  State validate(QString& input, int&) const override {
    if (FEdit->MaxLength() > 0 && input.size() > FEdit->MaxLength()) return Invalid;
    if (FEdit->NumbersOnly())
      for (QChar c : input)
        if (c < u'0' || c > u'9') return Invalid;
    return Acceptable;
  }

 private:
  const TLabeledEdit* FEdit;
};

}  // namespace

// --- TBoundLabel -------------------------------------------------------------

TBoundLabel::TBoundLabel(TComponent* AOwner) : TControl(AOwner, new QLabel) {
  SetName("SubLabel");
  FParentColor = true;
}

// The text must be in the label before AutoSize, which measures the label's size hint. Only the
// size changes here; the position is PlaceLabel's.
void TBoundLabel::SetCaption(const std::string& value) {
  FCaption = value;
  Label()->setText(QString::fromStdString(value));
  AutoSize();
}

void TBoundLabel::AutoSize() {
  const QSize hint = Label()->sizeHint();
  FWidth = hint.width();
  FHeight = hint.height();
  ApplyBounds();
}

// --- TLabeledEdit ------------------------------------------------------------

TLabeledEdit::TLabeledEdit(TComponent* AOwner)
    : TWinControl(AOwner, new QLineEdit), FEditLabel(new TBoundLabel(this)) {
  FWidth = 121;
  FHeight = 21;
  FColor = clWindow;
  FTabOrder = 0;
  // The widget's own cap also cuts text set by code, so MaxLength, which binds only typing, is
  // left to the validator.
  Edit()->setMaxLength(32767);
  Edit()->setValidator(new TEditRules(Edit(), this));
  // The label names the edit, for the keyboard (its mnemonic) and for
  // screen readers (the edit is labelled by it).
  FEditLabel->Label()->setBuddy(Edit());
  // Only the user's edits come through here; SetText raises OnChange itself.
  QObject::connect(Edit(), &QLineEdit::textEdited, Edit(),
                   [this](const QString&) { Dispatch(this, [this] { Change(); }); });
  ApplyFrame();
}

std::string TLabeledEdit::Text() const { return Edit()->text().toStdString(); }

// Setting the text already shown does nothing, so a handler that writes back the same text does
// not call itself again.
void TLabeledEdit::SetText(const std::string& value) {
  const QString text = QString::fromStdString(value);
  if (text == Edit()->text()) return;
  Edit()->setText(text);
  if (!Quiet()) Change();
}

void TLabeledEdit::Change() {
  if (OnChange) OnChange(this);
}

// A negative limit becomes 0, no limit. Text already in the edit is not cut.
void TLabeledEdit::SetMaxLength(int value) { FMaxLength = value < 0 ? 0 : value; }

void TLabeledEdit::SetNumbersOnly(bool value) { FNumbersOnly = value; }

void TLabeledEdit::SetAlignment(TAlignment value) {
  FAlignment = value;
  // Qt replaces both axes at once, so the vertical centring has to be given again each time.
  Qt::Alignment a = Qt::AlignVCenter;
  a |= value == taCenter ? Qt::AlignHCenter : value == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  Edit()->setAlignment(a);
}

// The label is a sibling of the edit, not its child: it lies outside the edit's rectangle and
// would be clipped there.
void TLabeledEdit::SetParent(TWinControl* parent) {
  TWinControl::SetParent(parent);
  FEditLabel->SetParent(parent);
  PlaceLabel();
}

void TLabeledEdit::ApplyBounds() {
  TWinControl::ApplyBounds();
  PlaceLabel();
}

void TLabeledEdit::PlaceLabel() {
  if (!FEditLabel) return;
  // With the edit at top 50, a label 13 high and spacing 3, the label's top is 50 - 13 - 3 = 34.
  FEditLabel->SetBounds(FLeft, FTop - FEditLabel->Height() - FLabelSpacing, FEditLabel->Width(),
                        FEditLabel->Height());
}

// Base is the role a line edit fills its background with, and ApplyFrame's style sheet names it
// too, so the colour holds with or without a bevel.
void TLabeledEdit::PaintBackground(const QColor& colour) {
  QPalette pal = FWidget->palette();
  pal.setColor(QPalette::Base, colour);
  FWidget->setPalette(pal);
}

// A soft bevel is a one-pixel frame in the light and shadow colours: raised
// lights the top and left edges, lowered the bottom and right ones.  With
// no bevel the edit keeps the style's own frame.
void TLabeledEdit::ApplyFrame() {
  if (FBevelKind == bkNone) {
    Edit()->setStyleSheet(QString());
    Edit()->setFrame(true);
    return;
  }
  // The inner cut counts only when the outer one is bvNone. If both are bvNone the frame is drawn
  // as lowered, since only bvRaised is tested for.
  const TBevelCut cut = FBevelOuter != bvNone ? FBevelOuter : FBevelInner;
  const QString light = ToQColor(clBtnHighlight).name(), shadow = ToQColor(clBtnShadow).name();
  const QString tl = cut == bvRaised ? light : shadow, br = cut == bvRaised ? shadow : light;
  Edit()->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid; border-color: %1 %2 %2 %1;"
                                       " padding: 0px; background: palette(base); }")
                            .arg(tl, br));
}

// A font set or inherited after the caption can change the label's size, so it is measured again.
// Placing comes second because the label's top depends on its height.
void TLabeledEdit::Loaded() {
  FEditLabel->AutoSize();
  PlaceLabel();
}

// The label's Width and Height are read and dropped, so that a value that is no integer is still
// an error. Names not handled here go to TWinControl, whose result tells the loader whether the
// property exists.
bool TLabeledEdit::SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) {
  if (name == "Text") SetText(value.AsString());
  else if (name == "EditLabel.Caption") FEditLabel->SetCaption(value.AsString());
  // The label sizes itself to its text.
  else if (name == "EditLabel.Width" || name == "EditLabel.Height") value.AsInteger();
  else if (name == "LabelSpacing") {
    FLabelSpacing = value.AsInteger();
    PlaceLabel();
  } else if (name == "MaxLength") SetMaxLength(value.AsInteger());
  else if (name == "NumbersOnly") SetNumbersOnly(value.AsBoolean());
  else if (name == "Alignment") {
    const std::string a = value.AsIdent();
    if (a == "taLeftJustify") SetAlignment(taLeftJustify);
    else if (a == "taRightJustify") SetAlignment(taRightJustify);
    else if (a == "taCenter") SetAlignment(taCenter);
    else throw ELayoutError("unknown alignment " + a);
  } else if (name == "BevelInner") {
    FBevelInner = BevelProperty(value);
    ApplyFrame();
  } else if (name == "BevelOuter") {
    FBevelOuter = BevelProperty(value);
    ApplyFrame();
  } else if (name == "BevelKind") {
    const std::string k = value.AsIdent();
    if (k == "bkNone") FBevelKind = bkNone;
    else if (k == "bkTile") FBevelKind = bkTile;
    else if (k == "bkSoft") FBevelKind = bkSoft;
    else if (k == "bkFlat") FBevelKind = bkFlat;
    else throw ELayoutError("unknown bevel kind " + k);
    ApplyFrame();
  } else if (name == "OnChange") OnChange = context.Event<TNotifyEvent>(value);
  else return TWinControl::SetProperty(name, value, context);
  return true;
}
