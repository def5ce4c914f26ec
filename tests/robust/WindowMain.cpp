// GoogleTest main for the window's robustness tests: one QApplication on
// the offscreen platform.  No floating-point traps here: the form turns
// them on around its own drawing, and Qt's code is not written for them.
#include <QApplication>
#include <gtest/gtest.h>

namespace {

QtMessageHandler gQtHandler = nullptr;

// The random events aim outside the window on purpose; Qt Test's warning
// for each of them says nothing.
void QuietOutsideEvents(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith("Mouse event at") && message.contains("outside target window")) return;
  gQtHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  gQtHandler = qInstallMessageHandler(QuietOutsideEvents);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qunsetenv("QT_SCALE_FACTOR");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
