#include "vcl/Colors.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr TColor BGR(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Light-theme defaults for the palette, one per system-colour index.
// Index 25 has no name and resolves to black.
constexpr std::array<TColor, SystemPaletteSize> kDefaultPalette = {
    BGR(200, 200, 200),  //  0 scroll bar
    BGR(0, 0, 0),        //  1 desktop background
    BGR(153, 180, 209),  //  2 active caption
    BGR(191, 205, 219),  //  3 inactive caption
    BGR(240, 240, 240),  //  4 menu
    BGR(255, 255, 255),  //  5 window
    BGR(100, 100, 100),  //  6 window frame
    BGR(0, 0, 0),        //  7 menu text
    BGR(0, 0, 0),        //  8 window text
    BGR(0, 0, 0),        //  9 caption text
    BGR(180, 180, 180),  // 10 active border
    BGR(244, 247, 252),  // 11 inactive border
    BGR(171, 171, 171),  // 12 application work space
    BGR(0, 120, 215),    // 13 highlight
    BGR(255, 255, 255),  // 14 highlight text
    BGR(240, 240, 240),  // 15 button face
    BGR(160, 160, 160),  // 16 button shadow
    BGR(109, 109, 109),  // 17 grey text
    BGR(0, 0, 0),        // 18 button text
    BGR(0, 0, 0),        // 19 inactive caption text
    BGR(255, 255, 255),  // 20 button highlight
    BGR(105, 105, 105),  // 21 3D dark shadow
    BGR(227, 227, 227),  // 22 3D light
    BGR(0, 0, 0),        // 23 tooltip text
    BGR(255, 255, 225),  // 24 tooltip background
    BGR(0, 0, 0),        // 25 (unnamed)
    BGR(0, 102, 204),    // 26 hot-tracked item
    BGR(185, 209, 234),  // 27 active caption gradient
    BGR(215, 228, 242),  // 28 inactive caption gradient
    BGR(0, 120, 215),    // 29 menu highlight
    BGR(240, 240, 240),  // 30 menu bar
};

std::array<TColor, SystemPaletteSize> gPalette = kDefaultPalette;

bool IsSystemCode(TColor color) { return (static_cast<uint32_t>(color) >> 24) == 0xFF; }

}  // namespace

const std::vector<TColorName>& ColorNames() {
  static const std::vector<TColorName> names = {
      {clBlack, "clBlack"},
      {clMaroon, "clMaroon"},
      {clGreen, "clGreen"},
      {clOlive, "clOlive"},
      {clNavy, "clNavy"},
      {clPurple, "clPurple"},
      {clTeal, "clTeal"},
      {clGray, "clGray"},
      {clSilver, "clSilver"},
      {clRed, "clRed"},
      {clLime, "clLime"},
      {clYellow, "clYellow"},
      {clBlue, "clBlue"},
      {clFuchsia, "clFuchsia"},
      {clAqua, "clAqua"},
      {clWhite, "clWhite"},
      {clMoneyGreen, "clMoneyGreen"},
      {clSkyBlue, "clSkyBlue"},
      {clCream, "clCream"},
      {clMedGray, "clMedGray"},
      {clScrollBar, "clScrollBar"},
      {clBackground, "clBackground"},
      {clActiveCaption, "clActiveCaption"},
      {clInactiveCaption, "clInactiveCaption"},
      {clMenu, "clMenu"},
      {clWindow, "clWindow"},
      {clWindowFrame, "clWindowFrame"},
      {clMenuText, "clMenuText"},
      {clWindowText, "clWindowText"},
      {clCaptionText, "clCaptionText"},
      {clActiveBorder, "clActiveBorder"},
      {clInactiveBorder, "clInactiveBorder"},
      {clAppWorkSpace, "clAppWorkSpace"},
      {clHighlight, "clHighlight"},
      {clHighlightText, "clHighlightText"},
      {clBtnFace, "clBtnFace"},
      {clBtnShadow, "clBtnShadow"},
      {clGrayText, "clGrayText"},
      {clBtnText, "clBtnText"},
      {clInactiveCaptionText, "clInactiveCaptionText"},
      {clBtnHighlight, "clBtnHighlight"},
      {cl3DDkShadow, "cl3DDkShadow"},
      {cl3DLight, "cl3DLight"},
      {clInfoText, "clInfoText"},
      {clInfoBk, "clInfoBk"},
      {clHotLight, "clHotLight"},
      {clGradientActiveCaption, "clGradientActiveCaption"},
      {clGradientInactiveCaption, "clGradientInactiveCaption"},
      {clMenuHighlight, "clMenuHighlight"},
      {clMenuBar, "clMenuBar"},
  };
  return names;
}

TColorGroup ColorGroupOf(TColor color) {
  if (IsSystemCode(color)) return TColorGroup::System;
  switch (color) {
    case clMoneyGreen:
    case clSkyBlue:
    case clCream:
    case clMedGray:
      return TColorGroup::Extended;
    default:
      return TColorGroup::Standard;
  }
}

TColor ColorToRGB(TColor color) {
  if (!IsSystemCode(color)) return color;
  return GetSystemPaletteColor(color & 0xFF);
}

TColor GetSystemPaletteColor(int index) {
  if (index < 0 || index >= SystemPaletteSize) return clBlack;
  return gPalette[static_cast<size_t>(index)];
}

void SetSystemPaletteColor(int index, TColor rgb) {
  if (index < 0 || index >= SystemPaletteSize) return;
  gPalette[static_cast<size_t>(index)] = rgb & 0xFFFFFF;
}

void ResetSystemPalette() { gPalette = kDefaultPalette; }

std::optional<std::string> ColorToIdent(TColor color) {
  for (const auto& n : ColorNames())
    if (n.Value == color) return std::string(n.Ident);
  return std::nullopt;
}

namespace {

// ASCII case-insensitive equality over the whole of both texts, so that a
// name with anything after an embedded NUL never matches.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameIdent(const char* known, const std::string& ident) {
  const size_t n = std::strlen(known);
  if (ident.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (AsciiLower(known[i]) != AsciiLower(ident[i])) return false;
  return true;
}

}  // namespace

std::optional<TColor> IdentToColor(const std::string& ident) {
  for (const auto& n : ColorNames())
    if (SameIdent(n.Ident, ident)) return n.Value;
  return std::nullopt;
}

std::string ColorToString(TColor color) {
  if (auto ident = ColorToIdent(color)) return *ident;
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(color));
  return buf;
}
