#include "app/RememberedPlaces.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>
#include <memory>

namespace {

bool gRemembered = false;

const QString kLastFolder = QStringLiteral("places/last-folder");
const QString kWindowGeometry = QStringLiteral("window/geometry");

std::unique_ptr<QSettings> Settings() {
  auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("shadix"),
                                              QStringLiteral("shadix"));
  settings->setFallbacksEnabled(false);
  return settings;
}

// A value from a file that read cleanly; a damaged file counts as empty.
QVariant Read(const QString& key) {
  if (!gRemembered) return {};
  const auto settings = Settings();
  if (settings->status() != QSettings::NoError) return {};
  return settings->value(key);
}

void Write(const QString& key, const QVariant& value) {
  if (!gRemembered) return;
  const auto settings = Settings();
  // A damaged file is replaced by what is remembered from now on.
  if (settings->status() != QSettings::NoError) settings->clear();
  settings->setValue(key, value);
}

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// Keeps the window's geometry as it closes.
class TWindowPlaceKeeper : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close)
      if (auto* window = qobject_cast<QWidget*>(watched)) Write(kWindowGeometry, window->saveGeometry());
    return false;
  }
};

// Whether a restored frame still meets a screen there is now: a monitor
// unplugged since would leave the window out of sight.
bool OnSomeScreen(const QRect& frame) {
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->availableGeometry().intersects(frame)) return true;
  return false;
}

}  // namespace

void RememberPlaces(bool on) { gRemembered = on; }
bool PlacesRemembered() { return gRemembered; }

std::string LastFolder() {
  const QString folder = Read(kLastFolder).toString();
  return IsFolder(folder) ? folder.toStdString() : std::string();
}

void RememberFolderOf(const std::string& path) {
  if (path.empty()) return;
  const QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
  if (IsFolder(folder)) Write(kLastFolder, folder);
}

std::string SaveFolder() {
  if (!gRemembered) return {};
  const std::string last = LastFolder();
  if (!last.empty()) return last;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return IsFolder(pictures) ? pictures.toStdString() : std::string();
}

void RememberWindowPlace(QWidget* window) {
  if (!gRemembered || !window) return;
  const QByteArray geometry = Read(kWindowGeometry).toByteArray();
  if (!geometry.isEmpty()) {
    const QRect before = window->geometry();
    // restoreGeometry keeps the window within the screen it lands on.
    if (!window->restoreGeometry(geometry) || !OnSomeScreen(window->frameGeometry())) window->setGeometry(before);
  }
  window->installEventFilter(new TWindowPlaceKeeper(window));
}
