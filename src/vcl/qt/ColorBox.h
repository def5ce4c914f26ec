// A drop-down list of named colours, each shown with a swatch and its
// identifier ("clBlack").  The list style picks the groups: the standard
// sixteen, the four extended ones and the system colours (by default all
// three), in the class library's order.  After them come the colours of
// one's own, shown by their value ("0x00336699"), and last the "Custom..."
// entry, which asks for one with the desktop's colour dialog.
#pragma once

#include <QComboBox>
#include <string>
#include <vector>

#include "vcl/qt/Controls.h"

enum TColorBoxStyle { cbStandardColors = 1, cbExtendedColors = 2, cbSystemColors = 4, cbPrettyNames = 8 };

class TColorBox : public TWinControl {
 public:
  static constexpr const char* StaticClassName = "TColorBox";
  const char* ClassName() const override { return StaticClassName; }
  explicit TColorBox(TComponent* AOwner);
  // Rows the open list shows at once; a scroll bar reaches the others.
  static constexpr int kVisibleColors = 16;

  // The chosen colour.  Setting it from code raises no OnChange; a colour
  // that is not in the list joins it as a colour of one's own.
  TColor Selected() const { return FSelected; }
  void SetSelected(TColor value);
  unsigned Style() const { return FStyle; }
  void SetStyle(unsigned value);
  // Raised when the user chooses a colour.
  TNotifyEvent OnChange;

  // The entries that stand for a colour: the named ones, then those of
  // one's own.  The "Custom..." entry after them is not one of them.
  int ItemCount() const { return static_cast<int>(FColors.size()); }
  TColor Colors(int index) const { return FColors.at(static_cast<size_t>(index)); }
  // Shown in the desktop's language (context "TColorBox").
  static constexpr const char* kCustomText = QT_TRANSLATE_NOOP("TColorBox", "Custom...");
  QComboBox* ComboBox() const { return static_cast<QComboBox*>(FWidget.data()); }

  bool SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) override;

 protected:
  void PaintBackground(const QColor& colour) override;

 private:
  void Populate();
  void UserChose(int index);
  // The user's choice of "Custom...": the dialog, then the colour chosen.
  void AskCustom();
  // The entry of a colour; one of one's own joins the list first.
  int EntryOf(TColor value);
  // A colour's entry before "Custom...".
  void InsertEntry(TColor value, const std::string& text);
  // The box shows the chosen colour's entry, with no OnChange.
  void ShowSelected();
  void DescribeSelected();

  TColor FSelected = clBlack;
  unsigned FStyle = cbStandardColors | cbExtendedColors | cbSystemColors;
  std::vector<TColor> FColors;
  // The colours of one's own in the order they came; they stay over a
  // change of style.
  std::vector<TColor> FCustomColors;
};
