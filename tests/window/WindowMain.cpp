// GoogleTest main for the window tests: one QApplication on the offscreen
// platform for the whole run.  No floating-point traps here: the form turns
// them on around its own drawing, and Qt's code is not written for them.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Other scale factors double pixels and change what a click hits.
  qunsetenv("QT_SCALE_FACTOR");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
