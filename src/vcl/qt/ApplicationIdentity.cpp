#include "vcl/qt/ApplicationIdentity.h"

#include <QApplication>
#include <QDir>
#include <QFile>

QString ResourceDesktopFileName() {
  QFile file(QStringLiteral(":/application/desktop-file-name"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).trimmed();
}

QIcon ResourceIcon() {
  QIcon icon;
  const QDir dir(QStringLiteral(":/application/icon"));
  for (const QString& name : dir.entryList({QStringLiteral("*.png")}, QDir::Files)) icon.addFile(dir.filePath(name));
  return icon;
}

void ApplyApplicationIdentity() {
  const QString name = ResourceDesktopFileName();
  if (name.isEmpty()) return;
  QGuiApplication::setDesktopFileName(name);
  // Qt's X11 platform writes the application name as the WM_CLASS class
  // when it creates the first window; the instance stays the program's
  // file name.
  QCoreApplication::setApplicationName(name);
  // The theme's icon where the desktop installed one Qt can draw (the
  // package installs an SVG; Qt reads it only with its SVG icon engine).
  QApplication::setWindowIcon(QIcon::fromTheme(name, ResourceIcon()));
}
