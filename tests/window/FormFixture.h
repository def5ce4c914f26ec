// The real main form, shown on the offscreen platform, with helpers that
// drive it through real events and read what it shows.
#pragma once

#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/form/AboutBox.h"
#include "app/form/PrintPicture.h"
#include "app/form/Unit1.h"
#include "raster/Urgbhsx.h"
#include "vcl/FloatTraps.h"
#include "vcl/SysUtils.h"
#include "vcl/qt/ColorDialog.h"

namespace windowtest {

// Every text the status bar takes, in order.
class StatusLog {
 public:
  StatusLog() {
    Texts().clear();
    TStatusBar::TextObserver = [](TStatusBar*, const std::string& text) { Texts().push_back(text); };
  }
  ~StatusLog() { TStatusBar::TextObserver = nullptr; }
  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }
  void Clear() { Texts().clear(); }
};

enum Kind { kRect = 0, kRadiation = 1, kHor = 2, kVer = 3, kRadiation1 = 4 };

// The parameters a drawing uses, as the form holds them.
struct Params {
  float radius = 50.1f;
  float startDeg = 0;
  TColor from = clBlack;
  TColor to = clWhite;
};

// Draws one kind at the pointer (x, y) the way the kind table says, with
// the "Hor" anchor counted up from the bottom edge.
inline void DrawKind(TBitmap& bmp, int kind, int x, int y, const Params& p) {
  TDrawingTraps traps;
  const int h = bmp.Height();
  switch (kind) {
    case kRect: DrawRectGradient(Point(x, y), &bmp, p.from, p.to, nullptr); break;
    case kRadiation: DrawRadialGradient(Point(x, y), &bmp, p.radius, p.from, p.to, nullptr); break;
    case kHor: DrawHorGradient(Point(x, h - y), &bmp, p.from, p.to, nullptr); break;
    case kVer: DrawVerGradient(Point(x, y), &bmp, p.from, p.to, nullptr); break;
    case kRadiation1: DrawConicGradient(p.startDeg, Point(x, y), &bmp, p.radius, p.from, p.to, nullptr); break;
  }
}

// A fresh client-sized bitmap, as the form's is after its first resize.
inline void Blank(TBitmap& bmp, int w = 800, int h = 600) {
  bmp.SetSize(0, 0);
  bmp.SetSize(w, h);
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    FormatSettings.DecimalSeparator = '.';
    // A key that reaches "Custom..." finds the colour dialog cancelled, so
    // no modal dialog ever waits; a test that wants a colour answers itself.
    AskColor = [](QWidget*, TColor) -> std::optional<TColor> { return std::nullopt; };
    // Likewise the print dialog is cancelled and the About box not shown.
    AskPrinter = [](QWidget*, QPrinter&) { return false; };
    ShowAbout = [](QWidget*, const std::string&) {};
    Application->CreateForm(Form1);
    form = Form1;
  }

  void TearDown() override {
    // A button left down by a failed test would leak into the next one.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
      if (held & b) QTest::mouseRelease(Window(), b, {}, QPoint(400, 300));
    Free(Form1);
    Form1 = nullptr;
  }

  void ShowForm() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
  }

  // Gives the window the keyboard, as the desktop does when it comes to the
  // front, and waits until it has it.
  void ActivateForm() {
    form->Handle()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Handle()));
  }

  QWindow* Window() const { return form->Handle()->windowHandle(); }

  // Mouse gestures in client coordinates.  (0, 0) would mean "the centre" to
  // Qt Test, so the tests never aim there.
  void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(Window(), b, {}, QPoint(x, y));
    held |= b;
  }
  void Release(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseRelease(Window(), b, {}, QPoint(x, y));
    held &= ~b;
  }
  void Move(int x, int y) { QTest::mouseMove(Window(), QPoint(x, y)); }

  // One wheel event of delta (120 a notch) with the pointer at (x, y).
  void Wheel(int delta, int x = 500, int y = 300) {
    const QPointF pos(x, y);
    QWheelEvent event(pos, Window()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Window(), &event);
  }

  // Clicks the radio button of a kind.
  void ChooseKind(int kind) {
    QRadioButton* b = form->RadioGroup1->Buttons(kind);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
  }

  // Replaces the text of an edit by typing, as a person does: select all,
  // then type each character (an empty text deletes the selection).
  void TypeInto(TLabeledEdit* edit, const QString& text) {
    QLineEdit* e = edit->Edit();
    e->setFocus();
    e->selectAll();
    if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
    for (QChar c : text) QTest::keyClick(e, c.toLatin1());
  }

  std::string Status() const { return form->StatusBar1->SimpleText(); }

  // The canvas against the bitmap as ShowGradient puts it there: one to
  // one, white in the form's colour, the rest of the client area too.
  ::testing::AssertionResult CanvasShows(const TBitmap& bmp) const {
    const TColor window = ColorToRGB(clWindow);
    const int w = form->ClientWidth(), h = form->ClientHeight();
    int bad = 0;
    std::string first;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        TColor expected = window;
        if (x < bmp.Width() && y < bmp.Height()) {
          const auto* p = static_cast<const uint8_t*>(bmp.ScanLine(y)) + 3 * x;
          const TColor c = p[2] | (p[1] << 8) | (p[0] << 16);
          if (c != 0xFFFFFF) expected = c;
        }
        const TColor actual = form->Canvas()->Pixels(x, y);
        if (actual != expected && bad++ == 0)
          first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + std::to_string(actual) +
                  ", expected " + std::to_string(expected);
      }
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " pixels differ, first at " << first;
  }

  TForm1* form = nullptr;
  Qt::MouseButtons held;
};

}  // namespace windowtest
