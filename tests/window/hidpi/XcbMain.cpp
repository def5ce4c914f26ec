// GoogleTest main for the tests on a real X display (Xvfb): Qt's xcb
// platform with whatever scale the environment asks for.  No floating-point
// traps here: the form turns them on around its own drawing.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "these tests need an X display: run them with tests/window/run-on-xvfb\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
