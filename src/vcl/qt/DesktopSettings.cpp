/*
 * Copies Qt's application palette into the library's system colours and the locale's decimal
 * separator into FormatSettings. Both are snapshots taken when ReadDesktopSettings runs, which
 * needs the QApplication to exist already; a later change of theme or locale shows only after
 * another call.
 */
#include "vcl/qt/DesktopSettings.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>

#include "vcl/Colors.h"
#include "vcl/SysUtils.h"

namespace {

// Red goes into the low byte, then green, then blue, so red 255, green 128, blue 0 gives 0x0080FF.
// Alpha is dropped.
TColor FromQColor(const QColor& c) { return TColor(c.red() | (c.green() << 8) | (c.blue() << 16)); }

}  // namespace

void ReadDesktopSettings() {
  const QPalette pal = QApplication::palette();
  auto set = [&](TColor code, QPalette::ColorGroup group, QPalette::ColorRole role) {
    // Only the low byte of a system colour's code is its index; the higher bits are masked off.
    SetSystemPaletteColor(code & 0xFF, FromQColor(pal.color(group, role)));
  };
  using G = QPalette::ColorGroup;
  // Each system colour takes the palette role that paints the same thing.
  set(clScrollBar, G::Active, QPalette::Button);
  set(clMenu, G::Active, QPalette::Window);
  set(clWindow, G::Active, QPalette::Base);
  set(clWindowFrame, G::Active, QPalette::Shadow);
  set(clMenuText, G::Active, QPalette::WindowText);
  set(clWindowText, G::Active, QPalette::Text);
  set(clAppWorkSpace, G::Active, QPalette::Dark);
  set(clHighlight, G::Active, QPalette::Highlight);
  set(clHighlightText, G::Active, QPalette::HighlightedText);
  set(clBtnFace, G::Active, QPalette::Button);
  set(clBtnShadow, G::Active, QPalette::Mid);
  set(clGrayText, G::Disabled, QPalette::Text);
  set(clBtnText, G::Active, QPalette::ButtonText);
  set(clBtnHighlight, G::Active, QPalette::Light);
  set(cl3DDkShadow, G::Active, QPalette::Shadow);
  set(cl3DLight, G::Active, QPalette::Midlight);
  set(clInfoText, G::Active, QPalette::ToolTipText);
  set(clInfoBk, G::Active, QPalette::ToolTipBase);
  set(clHotLight, G::Active, QPalette::Link);
  set(clMenuHighlight, G::Active, QPalette::Highlight);
  set(clMenuBar, G::Active, QPalette::Window);

  // The separator is one character; a locale whose decimal point is not a
  // single ASCII character keeps the point.
  const QString point = QLocale::system().decimalPoint();
  // A locale with a comma gives ','. U+066B, the Arabic separator, is one character but not below
  // 0x80, so '.' is used.
  FormatSettings.DecimalSeparator =
      (point.size() == 1 && point[0].unicode() < 0x80) ? char(point[0].unicode()) : '.';
}
