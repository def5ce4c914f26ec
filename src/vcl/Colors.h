// Colours of the class library.  A TColor is either a plain colour
// 0x00BBGGRR or, with the top byte 0xFF, the code of a system colour whose
// value comes from the desktop's palette.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using TColor = int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor SystemColor(int index) { return clSystemColor | index; }

// The sixteen standard colours.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// The four extended colours.
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

// System colours: the code's low byte is the index into the palette.
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

constexpr int SystemPaletteSize = 31;

struct TColorName {
  TColor Value;
  const char* Ident;  // "clBlack"
};

// Every named colour in the order a colour box lists them: the standard
// colours, the extended ones, then the system colours.
const std::vector<TColorName>& ColorNames();
enum class TColorGroup { Standard, Extended, System };
TColorGroup ColorGroupOf(TColor color);

// A system-colour code resolves through the palette; a plain colour (or any
// value without the 0xFF top byte) comes back unchanged.
TColor ColorToRGB(TColor color);

// The palette starts with light-theme defaults; the window layer may fill it
// from the desktop's own palette.
TColor GetSystemPaletteColor(int index);
void SetSystemPaletteColor(int index, TColor rgb);
void ResetSystemPalette();

// The identifier of a named colour, or nothing.
std::optional<std::string> ColorToIdent(TColor color);
// The colour for an identifier ("clBlack"), or nothing; case-insensitive,
// as the class library's identifiers are.
std::optional<TColor> IdentToColor(const std::string& ident);
// The colour text of the status bar: the identifier, or "0x" and eight
// upper-case hex digits for a colour without one.
std::string ColorToString(TColor color);
