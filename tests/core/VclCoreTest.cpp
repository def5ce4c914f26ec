#include <gtest/gtest.h>

#include <climits>
#include <clocale>

#include "support/BitmapTools.h"
#include "vcl/Colors.h"
#include "vcl/Graphics.h"
#include "vcl/SysUtils.h"

using namespace testutil;

namespace {

TEST(ColorNames, IdentifiersBothWays) {
  const std::pair<TColor, const char*> cases[] = {
      {clBlack, "clBlack"},         {clWhite, "clWhite"},     {clMoneyGreen, "clMoneyGreen"},
      {clMedGray, "clMedGray"},     {clBtnFace, "clBtnFace"}, {clScrollBar, "clScrollBar"},
      {clMenuBar, "clMenuBar"},     {cl3DDkShadow, "cl3DDkShadow"},
  };
  for (const auto& [colour, ident] : cases) {
    EXPECT_EQ(ColorToString(colour), ident);
    EXPECT_EQ(IdentToColor(ident), colour);
  }
  EXPECT_EQ(IdentToColor("CLRED"), clRed);
  EXPECT_FALSE(IdentToColor("clNoSuchColour").has_value());
  EXPECT_FALSE(IdentToColor("").has_value());
  // The whole text is the name: nothing after an embedded NUL, no prefix.
  EXPECT_FALSE(IdentToColor(std::string("clRed\0junk", 10)).has_value());
  EXPECT_FALSE(IdentToColor(std::string("clRed\0", 6)).has_value());
  EXPECT_FALSE(IdentToColor("clRe").has_value());
  // A colour without an identifier.
  EXPECT_EQ(ColorToString(0x00123456), "0x00123456");
  EXPECT_EQ(ColorToString(static_cast<TColor>(0xFF0000AB)), "0xFF0000AB");
}

TEST(ColorNames, ListHoldsStandardExtendedThenSystem) {
  const auto& names = ColorNames();
  ASSERT_EQ(names.size(), 16u + 4u + 30u);
  EXPECT_EQ(names.front().Value, clBlack);
  EXPECT_EQ(names[15].Value, clWhite);
  EXPECT_EQ(names[16].Value, clMoneyGreen);
  EXPECT_EQ(names[19].Value, clMedGray);
  EXPECT_EQ(names[20].Value, clScrollBar);
  EXPECT_EQ(names.back().Value, clMenuBar);
  EXPECT_EQ(ColorGroupOf(clSkyBlue), TColorGroup::Extended);
  EXPECT_EQ(ColorGroupOf(clInfoBk), TColorGroup::System);
  EXPECT_EQ(ColorGroupOf(clTeal), TColorGroup::Standard);
}

TEST(ColorToRGB, PlainColoursPassAndSystemCodesResolve) {
  EXPECT_EQ(ColorToRGB(0x00123456), 0x00123456);
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
  SetSystemPaletteColor(15, 0x00ABCDEF);
  EXPECT_EQ(ColorToRGB(clBtnFace), 0x00ABCDEF);
  ResetSystemPalette();
  EXPECT_NE(ColorToRGB(clBtnFace), 0x00ABCDEF);
  // A code past the palette resolves to black rather than reading past it.
  EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack);
}

TEST(TBitmap, StartsEmptyAndSizesEachSide) {
  TBitmap b;
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 0);
  EXPECT_EQ(b.PixelFormat(), pfDevice);
  b.SetWidth(5);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.Height(), 0);
  EXPECT_THROW(b.ScanLine(0), EInvalidGraphicOperation);
  b.SetHeight(3);
  EXPECT_EQ(b.BytesPerLine(), 16u);  // 15 bytes padded to 4
  EXPECT_EQ(At(b, 4, 2), Grey(255));  // new area is white
  EXPECT_THROW(b.ScanLine(3), EInvalidGraphicOperation);
  EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
}

TEST(TBitmap, ResizeKeepsWhatFitsAndWhitensNewArea) {
  TBitmap b;
  Make(b, 4, 3, Px{10, 20, 30});
  const void* before = b.ScanLine(0);
  b.SetWidth(4);  // the same size again does nothing
  EXPECT_EQ(b.ScanLine(0), before);
  b.SetSize(6, 2);
  EXPECT_EQ(At(b, 3, 1), (Px{10, 20, 30}));
  EXPECT_EQ(At(b, 4, 0), Grey(255));
  EXPECT_EQ(At(b, 5, 1), Grey(255));
  b.SetSize(2, 5);
  EXPECT_EQ(At(b, 1, 1), (Px{10, 20, 30}));
  EXPECT_EQ(At(b, 0, 2), Grey(255));  // this row was cut off by the last resize
  b.SetSize(-3, 2);
  EXPECT_EQ(b.Width(), 0);
}

TEST(TBitmap, ImpossibleSizeRaisesAndKeepsTheOldPixels) {
  TBitmap b;
  Make(b, 3, 2, Px{7, 8, 9});
  EXPECT_THROW(b.SetSize(INT_MAX, INT_MAX), EOutOfResources);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(At(b, 2, 1), (Px{7, 8, 9}));
}

struct FloatCase {
  float value;
  const char* text;
};

TEST(FloatToStr, FifteenSignificantDigitsGeneralFormat) {
  const FloatCase cases[] = {
      {50.1f, "50.0999984741211"},  {50, "50"},
      {1024, "1024"},               {0, "0"},
      {51.3f, "51.2999992370605"},  {1024.2f, "1024.19995117188"},
      {-0.2f, "-0.200000002980232"}, {1.2f, "1.20000004768372"},
      {-45, "-45"},                 {0.5f, "0.5"},
      {0.0001f, "9.99999974737875E-5"}, {0.001f, "0.00100000004749745"},
      {1e15f, "999999986991104"}, {1e16f, "1.00000002725642E16"},            {123456789012345.0f, "123456788103168"},
      {-1e20f, "-1.00000002004088E20"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST(FloatToStr, UsesTheDecimalSeparatorOfTheSettings) {
  FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(FloatToStr(50.1f), "50,0999984741211");
  FormatSettings.DecimalSeparator = '.';
}

struct IntCase {
  const char* text;
  int32_t value;  // with the default -7
};

TEST(StrToIntDef, AcceptsOnlyWholeIntegersThatFit) {
  const IntCase cases[] = {
      {"50", 50},          {"5", 5},
      {"", -7},            {"120", 120},
      {"-45", -45},        {" 45", 45},
      {"  +12", 12},       {"$1F", 31},
      {"$1f", 31},         {"x1F", 31},
      {"0x1F", 31},        {"0X1f", 31},
      {"-$10", -16},       {"45 ", -7},
      {"4a", -7},          {"$", -7},
      {"0x", -7},          {"-", -7},
      {"2147483647", INT32_MAX}, {"2147483648", -7},
      {"-2147483648", INT32_MIN}, {"-2147483649", -7},
      {"$7FFFFFFF", INT32_MAX},  {"$80000000", -7},
      {"99999999999999999999", -7}, {"1 2", -7},
      {"+-1", -7},         {"$G", -7},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToIntDef(c.text, -7), c.value) << "'" << c.text << "'";
}

}  // namespace

namespace {

TEST(TBitmap, GuardBytesCatchWritesOutsideThePixels) {
  TBitmap::SetGuardBytes(8);
  TBitmap b;
  Make(b, 5, 3, Px{1, 2, 3});
  EXPECT_TRUE(b.GuardsIntact());
  EXPECT_EQ(b.BytesPerLine(), 16u + 8u);
  DrawVerGradient(Point(2, 0), &b, clRed, clBlue, nullptr);
  EXPECT_TRUE(b.GuardsIntact());
  static_cast<uint8_t*>(b.ScanLine(1))[15] ^= 0xFF;  // row padding
  EXPECT_FALSE(b.GuardsIntact());
  static_cast<uint8_t*>(b.ScanLine(1))[15] ^= 0xFF;
  static_cast<uint8_t*>(b.ScanLine(2))[-1] ^= 0xFF;  // the guard before a row
  EXPECT_FALSE(b.GuardsIntact());
  static_cast<uint8_t*>(b.ScanLine(2))[-1] ^= 0xFF;
  // A resize keeps the pixels and lays out fresh guards.
  b.SetSize(7, 4);
  EXPECT_TRUE(b.GuardsIntact());
  EXPECT_EQ(At(b, 2, 2), (Px{255, 0, 0}));  // the anchor column holds the start colour
  TBitmap::SetGuardBytes(0);
}

}  // namespace

// What a bitmap says changed since a version: nothing at the present
// version; the noted areas, joined, back to the version asked about; the
// whole bitmap where a write went unnoted (a writable row, a new size) or
// the notes no longer reach back that far.
TEST(BitmapChanges, NotedWritesAreTheChangesAndUnnotedOnesAreEverything) {
  TBitmap b;
  b.SetSize(40, 30);
  const TRect whole(0, 0, 40, 30);
  uint64_t v0 = b.Version();
  EXPECT_EQ(b.ChangedSince(v0), TRect());

  b.ScanLine(3);  // may write, not noted
  EXPECT_EQ(b.ChangedSince(v0), whole);

  auto write = [&](const TRect& area) {
    const uint64_t before = b.Version();
    b.Bits();
    b.NoteWritten(before, area);
    return before;
  };
  const uint64_t v1 = write(Rect(5, 6, 10, 12));
  EXPECT_EQ(b.ChangedSince(v1), Rect(5, 6, 10, 12));
  write(Rect(20, 2, 25, 4));
  EXPECT_EQ(b.ChangedSince(v1), Rect(5, 2, 25, 12)) << "both notes, joined";
  EXPECT_EQ(b.ChangedSince(v0), whole) << "an unnoted write lies between";
  const uint64_t v3 = write(Rect(-10, -10, 3, 100));
  EXPECT_EQ(b.ChangedSince(v3), Rect(0, 0, 3, 30)) << "cut to the bitmap";
  const uint64_t v4 = write(Rect(50, 50, 60, 60));
  EXPECT_EQ(b.ChangedSince(v4), TRect()) << "nothing inside the bitmap";
  EXPECT_EQ(b.ChangedSince(b.Version() + 1), whole) << "a version the bitmap never had";

  // More notes than are kept: an old reader gets everything.
  const uint64_t old = b.Version();
  for (int i = 0; i < 20; ++i) write(Rect(i, 0, i + 1, 1));
  EXPECT_EQ(b.ChangedSince(old), whole);
  EXPECT_EQ(b.ChangedSince(b.Version() - 1), Rect(19, 0, 20, 1));

  const uint64_t sized = b.Version();
  b.SetSize(40, 30);  // the same size: nothing happens
  EXPECT_EQ(b.ChangedSince(sized), TRect());
  b.SetSize(41, 30);
  EXPECT_EQ(b.ChangedSince(sized), Rect(0, 0, 41, 30));
}
