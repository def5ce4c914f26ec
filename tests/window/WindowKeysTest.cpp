// The window's own keys: Ctrl+Q closes the window as its close button does,
// from any control; F11 switches full screen on and back to the state the
// window had, maximised included.
#include <QTimer>

#include "window/PictureFixture.h"

using namespace windowtest;

namespace {

// Counts the close events a widget takes.
class CloseEvents : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) ++count;
    return false;
  }
  int count = 0;
};

class WindowKeysTest : public PictureTest {};

TEST_F(WindowKeysTest, CtrlQClosesTheWindowAsClosingItDoes) {
  // From the kinds, which have the focus at start, and from an edit.
  for (QWidget* focus : {static_cast<QWidget*>(form->RadioGroup1->Buttons(kVer)),
                         static_cast<QWidget*>(form->LabeledEdit1->Edit())}) {
    SCOPED_TRACE(focus->metaObject()->className());
    ShowForm();
    ActivateForm();
    focus->setFocus();
    CloseEvents closes;
    form->Handle()->installEventFilter(&closes);
    // The key pressed in the running program: its loop ends with the last
    // window, as after a click on the close button.  A key that did nothing
    // would leave the loop to this guard.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    QTimer::singleShot(0, form->Handle(), [this] { Key(Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(closes.count, 1);
    EXPECT_FALSE(form->Handle()->isVisible());
    form->Handle()->removeEventFilter(&closes);
  }
}

TEST_F(WindowKeysTest, F11TogglesFullScreenAndRestoresTheState) {
  for (Qt::WindowState before : {Qt::WindowNoState, Qt::WindowMaximized}) {
    SCOPED_TRACE(before == Qt::WindowMaximized ? "maximised" : "normal");
    if (before == Qt::WindowMaximized) form->Handle()->showMaximized();
    else form->Handle()->showNormal();
    ASSERT_EQ(form->Handle()->windowState(), before);
    Key(Qt::Key_F11);
    EXPECT_EQ(form->Handle()->windowState(), Qt::WindowFullScreen);
    QTRY_COMPARE(Window()->windowStates(), Qt::WindowStates(Qt::WindowFullScreen));
    Key(Qt::Key_F11);
    EXPECT_EQ(form->Handle()->windowState(), before);
    QTRY_COMPARE(Window()->windowStates(), Qt::WindowStates(before));
  }
}

}  // namespace
