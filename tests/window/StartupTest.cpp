// Start-up, the entry point's protected block, and errors in handlers.
#include <QMessageBox>
#include <QTimer>
#include <stdexcept>

#include "window/FormFixture.h"

using namespace windowtest;

namespace {

// Checks the form's start-up echo, the exit codes of RunProtected, and what happens to errors and
// OnDestroy once the form is shown. Error boxes are modal and would hold up a test, so an
// ErrorBoxCatcher is set up before the throwing call and closes the box from a timer. The tests
// share the global Form1, so those that free it also null it.
TEST(StartupTest, ConstructorEchoesRadiusAndBothColours) {
  Application->Initialize();
  FormatSettings.DecimalSeparator = '.';
  StatusLog log;
  Application->CreateForm(Form1);
  // 50.0999984741211 is 50.1 held in single precision and printed with 15 significant digits.
  EXPECT_EQ(StatusLog::Texts(),
            (std::vector<std::string>{"Radius :50.0999984741211", "From Color :clBlack", "To Color :clWhite"}));
  EXPECT_EQ(Form1->StatusBar1->SimpleText(), "To Color :clWhite");
  EXPECT_EQ(Application->MainForm(), Form1);
  Free(Form1);
  Form1 = nullptr;
  EXPECT_EQ(Application->MainForm(), nullptr);
}

// Closes the error box that is about to open and keeps its text.
class ErrorBoxCatcher {
 public:
  ErrorBoxCatcher() { Arm(); }
  void Arm() {
    // The modal box runs its own event loop, which fires this timer while the throwing call still
    // waits. With no box up yet it tries again every 50 ms; after closing one it stops, so each
    // Arm catches one box.
    QTimer::singleShot(50, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts.push_back(box->text().toStdString());
        box->accept();
      } else {
        Arm();
      }
    });
  }
  std::vector<std::string> texts;
};

TEST(StartupTest, AnEscapingErrorIsShownAndEndsWithAFailureCode) {
  Application->Initialize();
  ErrorBoxCatcher catcher;
  const int code = RunProtected([] { throw Exception("Not enough memory for a bitmap"); });
  EXPECT_NE(code, 0);
  EXPECT_EQ(catcher.texts, std::vector<std::string>{"Not enough memory for a bitmap"});
  EXPECT_EQ(RunProtected([] {}), 0);
}

TEST(StartupTest, ForeignThrownObjectsAreShownToo) {
  Application->Initialize();
  ErrorBoxCatcher catcher;
  EXPECT_NE(RunProtected([] { throw 42; }), 0);
  EXPECT_EQ(catcher.texts, std::vector<std::string>{""});
}

using HandlerErrorTest = FormTest;

TEST_F(HandlerErrorTest, AnErrorInAHandlerIsShownAndTheFormGoesOn) {
  ShowForm();
  int calls = 0;
  form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    ++calls;
    throw Exception("Scan line index out of range");
  };
  ErrorBoxCatcher catcher;
  Press(400, 300);
  Release(400, 300);
  QTRY_COMPARE(int(catcher.texts.size()), 1);
  EXPECT_EQ(catcher.texts[0], "Scan line index out of range");
  // The loop goes on, and the next event reaches its handler again.
  catcher.Arm();
  Press(410, 300);
  Release(410, 300);
  QTRY_COMPARE(int(catcher.texts.size()), 2);
  EXPECT_EQ(calls, 2);
}

TEST_F(HandlerErrorTest, OnDestroyRunsBeforeTheControlsGo) {
  ShowForm();
  bool controlsAlive = false;
  // Keeps the handler already set, so the replacement can check the controls first and then still
  // run it.
  const TNotifyEvent formDestroy = form->OnDestroy;
  form->OnDestroy = [&](TObject* sender) {
    controlsAlive = form->ComponentCount() > 0 && form->Panel1->Handle() != nullptr;
    formDestroy(sender);
  };
  Free(Form1);
  Form1 = nullptr;
  form = nullptr;
  EXPECT_TRUE(controlsAlive);
}

}  // namespace
