// The program's identity on the desktop: the desktop file name its launcher
// has (the Wayland app id and the WM_CLASS class) and the project's icon.
#include <QFileInfo>
#include <QImage>
#include <algorithm>

#include "vcl/qt/ApplicationIdentity.h"
#include "window/FormFixture.h"

using namespace windowtest;

namespace {

using IdentityTest = FormTest;

TEST_F(IdentityTest, DesktopFileNameIsTheDesktopEntrys) {
  EXPECT_EQ(QGuiApplication::desktopFileName(), "org.shadix.Shadix");
  // Qt's X11 platform writes the application name as the WM_CLASS class.
  EXPECT_EQ(QCoreApplication::applicationName(), "org.shadix.Shadix");
  // The error box's title and stderr's prefix stay the program's name.
  Free(Form1);
  Form1 = nullptr;
  EXPECT_EQ(Application->Title(), QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString());
}

TEST_F(IdentityTest, BuiltInIconHasEverySizeRenderedFromTheSvg) {
  const QIcon icon = ResourceIcon();
  QList<QSize> sizes = icon.availableSizes();
  std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
  EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}, {512, 512}}));
  // The tile's corners are transparent, its middle is the fan's white peak.
  const QImage image = icon.pixmap(QSize(128, 128)).toImage();
  ASSERT_EQ(image.size(), QSize(128, 128));
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
  EXPECT_EQ(qAlpha(image.pixel(64, 64)), 255);
}

TEST_F(IdentityTest, TheWindowShowsTheProjectsIcon) {
  ShowForm();
  const QIcon icon = form->Handle()->windowIcon();
  ASSERT_FALSE(icon.isNull());
  const QImage shown = icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(shown.isNull());
  // Where the desktop's theme has no icon Qt can read, the built-in one.
  if (QIcon::fromTheme("org.shadix.Shadix").isNull()) {
    EXPECT_EQ(shown, ResourceIcon().pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32));
  }
}

}  // namespace
