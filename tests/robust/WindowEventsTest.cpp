// Random events for the real main form, headless: presses, moves (inside,
// on the edges, outside), releases of every button (the right one spans
// selections that later drawings fill), wheel turns of any delta, any
// characters typed into both edits, kind and colour choices, check box
// clicks and resizes from 1 x 1 to very large.  The form must
// neither crash nor hang; every status text it sets must be one of the
// forms the program writes; after every move it accepts its bitmap must
// have the client size; and nothing may be written outside the bitmap.
//
// SHADIX_WINDOW_EVENTS sets the number of events (default 2,000),
// SHADIX_ROBUST_SEED the seed (default 1).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <regex>
#include <string>

#include "ErrorBoxes.h"
#include "FormPeek.h"
#include "Watchdog.h"
#include "window/FormFixture.h"

namespace robust {
namespace {

using namespace windowtest;

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return std::strtoull(text, nullptr, 10);
}

// The forms of every status text the program writes.
bool IsProgramStatus(const std::string& text) {
  static const std::regex forms(
      "(Radius :|Start Deg :)-?(NAN|INF|[0-9]+(\\.[0-9]+)?(E-?[0-9]+)?)"
      "|(From Color :|To Color :)(cl[A-Za-z0-9]+|0x[0-9A-F]{8})"
      "|Select Shadrix Type: (Rect|Radiation|Hor|Ver|Radiation1)"
      "|Client Rect: [0-9]+ X [0-9]+"
      "|Too large to draw: [0-9]+ X [0-9]+ \\(at most 16384 a side\\)"
      "|Selection: [0-9]+ X [0-9]+ at [0-9]+,[0-9]+|Selection cleared");
  return std::regex_match(text, forms);
}

// Types text as key events that carry it, one character (or surrogate
// pair) at a time: Qt Test's own typing knows only Latin-1 letters.
void TypeAnyText(QWidget* widget, const QString& text) {
  for (int i = 0; i < text.size(); ++i) {
    QString one(text[i]);
    if (text[i].isHighSurrogate() && i + 1 < text.size()) one += text[++i];
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
  }
}

class WindowEvents : public FormTest {
 protected:
  void SetUp() override {
    // The form's bitmap gets guard bytes around its rows.
    TBitmap::SetGuardBytes(16);
    FormTest::SetUp();
  }
  void TearDown() override {
    FormTest::TearDown();
    TBitmap::SetGuardBytes(0);
  }

  // After every move and press that reaches the form's handlers, the
  // bitmap must have the client size if the point lay inside.
  void WatchAcceptedMoves() {
    const TMouseMoveEvent move = form->OnMouseMove;
    form->OnMouseMove = [this, move](TObject* sender, TShiftState shift, int x, int y) {
      move(sender, shift, x, y);  // an exception leaves before the check
      CheckBitmapAfter(x, y);
    };
    const TMouseEvent down = form->OnMouseDown;
    form->OnMouseDown = [this, down](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
      down(sender, button, shift, x, y);
      if (button == mbLeft) CheckBitmapAfter(x, y);
    };
  }

  void CheckBitmapAfter(int x, int y) {
    const TRect r = form->ClientRect();
    if (!(x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)) return;
    ++accepted;
    const TBitmap* bmp = FormBitmap(form);
    // Beyond the size limit the bitmap stays as it was, and the status
    // bar says why.
    if (r.Right - r.Left > 16384 || r.Bottom - r.Top > 16384) {
      if (form->StatusBar1->SimpleText().rfind("Too large to draw: ", 0) != 0)
        ADD_FAILURE() << "a move in a client area of " << r.Right << " x " << r.Bottom << " said "
                      << form->StatusBar1->SimpleText();
      return;
    }
    if (bmp->Width() != r.Right - r.Left || bmp->Height() != r.Bottom - r.Top)
      ADD_FAILURE() << "after an accepted move to (" << x << ", " << y << ") the bitmap is " << bmp->Width() << " x "
                    << bmp->Height() << ", the client area " << r.Right << " x " << r.Bottom << " (" << last << ")";
  }

  int accepted = 0;
  std::string last;  // the event being sent, for messages
};

TEST_F(WindowEvents, NeverCrashHangOrShowAForeignStatus) {
  ShowForm();
  WatchAcceptedMoves();
  ErrorBoxes boxes;
  StatusLog log;
  Watchdog watchdog;
  std::mt19937_64 rng(EnvNumber("SHADIX_ROBUST_SEED", 1) * 0x9E3779B97F4A7C15ull + 7);
  auto below = [&](uint64_t n) { return int(rng() % n); };
  auto between = [&](int lo, int hi) { return lo + int(rng() % uint64_t(int64_t(hi) - lo + 1)); };

  // A point for the current client size: inside, on or just past an
  // edge, over the panel, or far outside.  Qt Test reads (0, 0) as "the
  // middle", so that one point is moved by a pixel.
  auto point = [&](int& x, int& y) {
    const int w = form->ClientWidth(), h = form->ClientHeight();
    auto coord = [&](int n) {
      switch (below(8)) {
        case 0: { const int edges[] = {-1, 0, 1, n - 1, n, n + 1}; return edges[below(6)]; }
        case 1: return between(-5000, 5000);
        case 2: return between(-3, 3);
        default: return n > 0 ? below(n) : 0;
      }
    };
    x = coord(w);
    y = coord(h);
    if (x == 0 && y == 0) x = 1;
  };
  auto size = [&](int& w, int& h) {
    switch (below(12)) {
      case 0: w = 1; h = 1; return;
      case 1: w = between(1, 20); h = between(1, 20); return;
      case 2: w = between(2000, 4096); h = between(1000, 4096); return;
      case 3: w = between(4097, 20000); h = between(1, 64); return;
      case 4: w = between(1, 64); h = between(4097, 20000); return;
      default: w = between(100, 1400); h = between(100, 1000); return;
    }
  };
  const QString typed = QStringLiteral("0123456789-+$xX aZé中\t!.,%\u00A0\U0001F600\u0000");

  const uint64_t events = EnvNumber("SHADIX_WINDOW_EVENTS", 2000);
  std::map<std::string, int> sent;
  std::map<std::string, double> spent;  // milliseconds, for the report
  size_t seenTexts = 0;
  for (uint64_t n = 0; n < events; ++n) {
    int x, y;
    const int kind = below(100);
    auto describe = [this] { return last; };
    watchdog.Begin(describe);
    const auto began = std::chrono::steady_clock::now();
    std::string name;
    if (kind < 10) {
      point(x, y);
      const Qt::MouseButton b = below(4) ? Qt::LeftButton : below(2) ? Qt::RightButton : Qt::MiddleButton;
      last = "press " + std::to_string(b) + " at " + std::to_string(x) + "," + std::to_string(y);
      if (held & b) Release(x, y, b);
      Press(x, y, b);
      name = "press";
    } else if (kind < 18) {
      point(x, y);
      const Qt::MouseButton b = below(4) ? Qt::LeftButton : below(2) ? Qt::RightButton : Qt::MiddleButton;
      last = "release " + std::to_string(b) + " at " + std::to_string(x) + "," + std::to_string(y);
      if (held & b) Release(x, y, b);  // Qt drops a release of a button not held
      name = "release";
    } else if (kind < 58) {
      point(x, y);
      last = "move to " + std::to_string(x) + "," + std::to_string(y);
      Move(x, y);
      name = "move";
    } else if (kind < 68) {
      const int deltas[] = {120, -120, 1, -1, 0, 960, -7, INT32_MAX, INT32_MIN + 1, between(-100000, 100000)};
      const int delta = deltas[below(10)];
      point(x, y);
      last = "wheel " + std::to_string(delta);
      Wheel(delta, std::max(x, 1), std::max(y, 1));
      name = "wheel";
    } else if (kind < 78) {
      TLabeledEdit* edit = below(2) ? form->LabeledEdit1 : form->LabeledEdit2;
      QLineEdit* e = edit->Edit();
      e->setFocus();
      QString text;
      for (int i = below(6); i > 0; --i) {
        const int at = below(typed.size());
        text += typed[at];
        if (typed[at].isHighSurrogate()) text += typed[at + 1];
      }
      last = "type '" + text.toStdString() + "' into " + edit->Name();
      switch (below(4)) {
        case 0:
          e->selectAll();
          TypeAnyText(e, text);
          break;
        case 1: QTest::keyClick(e, Qt::Key_Backspace); break;
        case 2: QTest::keyClick(e, below(2) ? Qt::Key_Home : Qt::Key_End); break;
        default: TypeAnyText(e, text); break;
      }
      name = "type";
    } else if (kind < 84) {
      const int k = below(5);
      last = "choose kind " + std::to_string(k);
      ChooseKind(k);
      name = "kind";
    } else if (kind < 90) {
      QComboBox* box = below(2) ? form->ColorBox1->ComboBox() : form->ColorBox2->ComboBox();
      const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
      last = "colour key in " + box->objectName().toStdString();
      box->setFocus();
      QTest::keyClick(box, keys[below(6)]);
      name = "colour";
    } else if (kind < 94) {
      QCheckBox* box = form->CheckBox1->Box();
      last = "check box click";
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, std::max(1, box->height() / 2)));
      name = "check";
    } else {
      int w, h;
      size(w, h);
      last = "resize to " + std::to_string(w) + " x " + std::to_string(h);
      form->Handle()->resize(w, h);
      name = "resize";
    }
    QCoreApplication::processEvents();
    watchdog.End();
    ++sent[name];
    spent[name] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    if (HasFailure()) break;

    const auto& texts = StatusLog::Texts();
    for (; seenTexts < texts.size(); ++seenTexts)
      ASSERT_TRUE(IsProgramStatus(texts[seenTexts])) << "status \"" << texts[seenTexts] << "\" after " << last;
    // The guard bytes are read byte by byte: every few events is enough to
    // catch a stray write, and the end of the run checks once more.
    if (n % 25 == 0) {
      const TBitmap* bmp = FormBitmap(form);
      ASSERT_TRUE(bmp && bmp->GuardsIntact()) << "after " << last;
    }
  }
  ASSERT_TRUE(FormBitmap(form)->GuardsIntact());
  // Every error shown must be the bitmap's: nothing else may fail.
  for (const std::string& text : boxes.texts) EXPECT_NE(text.find("Not enough memory for a bitmap"), std::string::npos) << text;
  std::string summary;
  for (const auto& [name, count] : sent)
    summary += " " + name + " " + std::to_string(count) + " (" + std::to_string(int(spent[name])) + " ms)";
  std::printf("[ robust   ] %llu events:%s; %d accepted moves; %zu status texts; %zu error boxes\n",
              static_cast<unsigned long long>(events), summary.c_str(), accepted, StatusLog::Texts().size(),
              boxes.texts.size());
}

}  // namespace
}  // namespace robust
