#include "vcl/qt/ColorBox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <algorithm>

#include "vcl/qt/ColorDialog.h"

namespace {

// A colour swatch with a black frame, painted at whatever size the icon is
// asked for, so it stays sharp at any device pixel ratio.  The frame is one
// pixel at the designed height of 11 and grows with the size.
class TSwatchEngine : public QIconEngine {
 public:
  explicit TSwatchEngine(TColor color) : FColor(color) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    if (rect.isEmpty()) return;
    const int t = std::max(1, rect.height() / 11);
    painter->fillRect(rect, ToQColor(FColor));
    painter->fillRect(rect.left(), rect.top(), rect.width(), t, Qt::black);
    painter->fillRect(rect.left(), rect.bottom() + 1 - t, rect.width(), t, Qt::black);
    painter->fillRect(rect.left(), rect.top(), t, rect.height(), Qt::black);
    painter->fillRect(rect.right() + 1 - t, rect.top(), t, rect.height(), Qt::black);
  }
  QIconEngine* clone() const override { return new TSwatchEngine(FColor); }

 private:
  TColor FColor;
};

QIcon Swatch(TColor color) { return QIcon(new TSwatchEngine(color)); }

// Room for a swatch with nothing in it, so that the "Custom..." text lines
// up with the colour names.
class TBlankEngine : public QIconEngine {
 public:
  void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
  // The closed box draws the pixmap, which would otherwise start out with
  // whatever the memory held.
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    QPixmap blank(size);
    blank.fill(Qt::transparent);
    return blank;
  }
  QIconEngine* clone() const override { return new TBlankEngine; }
};

// The desktop's style with one change: the list opens below the box with a
// bounded number of rows and a scroll bar.  Some styles (Fusion among them)
// open a list as tall as all its items instead, which runs past the bottom
// of the screen with every colour in it.
class TListPopupStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QStyle* ListPopupStyle() {
  // One for every colour box, on the application's style.
  static QPointer<TListPopupStyle> style;
  if (!style) {
    style = new TListPopupStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

// The box with its list opening as wide as its widest entry, scroll bar
// included, so that no name is cut short; the closed box keeps the width
// the layout gives it.  The width is taken each time the list opens, from
// the entries and the font it has then.
class TColorCombo : public QComboBox {
 public:
  void showPopup() override {
    QAbstractItemView* list = view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                          list->verticalScrollBar()->sizeHint().width());
    QComboBox::showPopup();
  }
};

}  // namespace

TColorBox::TColorBox(TComponent* AOwner) : TWinControl(AOwner, new TColorCombo) {
  FWidth = 145;
  FHeight = 22;
  FColor = clWindow;
  // Before anything makes the list: it takes its scroll bar from the style.
  ComboBox()->setStyle(ListPopupStyle());
  ComboBox()->setIconSize(QSize(18, 11));
  ComboBox()->setMaxVisibleItems(kVisibleColors);
  QObject::connect(ComboBox(), QOverload<int>::of(&QComboBox::activated), ComboBox(),
                   [this](int index) { Dispatch(this, [this, index] { UserChose(index); }); });
  Populate();
}

void TColorBox::Populate() {
  QComboBox* box = ComboBox();
  QSignalBlocker block(box);
  box->clear();
  FColors.clear();
  // The entries go in before this one.
  box->addItem(QIcon(new TBlankEngine), QCoreApplication::translate("TColorBox", kCustomText));
  for (const TColorName& n : ColorNames()) {
    const TColorGroup group = ColorGroupOf(n.Value);
    const bool wanted = (group == TColorGroup::Standard && (FStyle & cbStandardColors)) ||
                        (group == TColorGroup::Extended && (FStyle & cbExtendedColors)) ||
                        (group == TColorGroup::System && (FStyle & cbSystemColors));
    if (!wanted) continue;
    std::string text = n.Ident;
    // Pretty names drop the "cl" prefix.
    if ((FStyle & cbPrettyNames) && text.rfind("cl", 0) == 0) text = text.substr(2);
    InsertEntry(n.Value, text);
  }
  for (TColor c : FCustomColors) EntryOf(c);
  ShowSelected();
}

void TColorBox::InsertEntry(TColor value, const std::string& text) {
  ComboBox()->insertItem(ItemCount(), Swatch(value), QString::fromStdString(text));
  FColors.push_back(value);
}

int TColorBox::EntryOf(TColor value) {
  const auto it = std::find(FColors.begin(), FColors.end(), value);
  if (it != FColors.end()) return int(it - FColors.begin());
  if (std::find(FCustomColors.begin(), FCustomColors.end(), value) == FCustomColors.end())
    FCustomColors.push_back(value);
  QSignalBlocker block(ComboBox());
  InsertEntry(value, ColorToString(value));
  return ItemCount() - 1;
}

void TColorBox::ShowSelected() {
  const int entry = EntryOf(FSelected);
  QSignalBlocker block(ComboBox());
  ComboBox()->setCurrentIndex(entry);
  DescribeSelected();
}

// A screen reader names the box by what it is for (its accessible name,
// set by the form) and reads the colour it holds as its description.
void TColorBox::DescribeSelected() { ComboBox()->setAccessibleDescription(ComboBox()->currentText()); }

void TColorBox::SetSelected(TColor value) {
  FSelected = value;
  ShowSelected();
}

void TColorBox::SetStyle(unsigned value) {
  FStyle = value;
  Populate();
}

void TColorBox::UserChose(int index) {
  if (index < 0 || index > ItemCount()) return;
  if (index == ItemCount()) {
    AskCustom();
    return;
  }
  FSelected = FColors[size_t(index)];
  DescribeSelected();
  if (OnChange) OnChange(this);
}

void TColorBox::AskCustom() {
  // A key can reach the entry while a button is held for a drag; the dialog
  // would take the release, and the drag would go on after it without one.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) {
    ShowSelected();
    return;
  }
  const std::optional<TColor> chosen = AskColor(FWidget, FSelected);
  // Cancelled: the box shows the colour it had, which stays chosen.
  if (chosen) FSelected = *chosen;
  ShowSelected();
  if (chosen && OnChange) OnChange(this);
}

void TColorBox::PaintBackground(const QColor& colour) {
  QPalette pal = FWidget->palette();
  pal.setColor(QPalette::Base, colour);
  FWidget->setPalette(pal);
}

bool TColorBox::SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) {
  if (name == "Selected") SetSelected(ColorProperty(value));
  else if (name == "Style") {
    unsigned style = 0;
    for (const auto& s : value.AsSet()) {
      if (s == "cbStandardColors") style |= cbStandardColors;
      else if (s == "cbExtendedColors") style |= cbExtendedColors;
      else if (s == "cbSystemColors") style |= cbSystemColors;
      else if (s == "cbPrettyNames") style |= cbPrettyNames;
      else throw ELayoutError("unsupported colour box style " + s);
    }
    SetStyle(style);
  } else if (name == "OnChange") OnChange = context.Event<TNotifyEvent>(value);
  else return TWinControl::SetProperty(name, value, context);
  return true;
}
