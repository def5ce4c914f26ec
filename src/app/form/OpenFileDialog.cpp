#include "app/form/OpenFileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QMimeDatabase>

namespace {

// The icon and the type the dialog shows for each entry, told from its name
// and its kind alone.  Qt's own provider asks the MIME database, which
// reads a file's first bytes when its name says nothing: a file that looks
// regular but is never done (/proc/kmsg, which waits for the kernel's next
// message) would hold the dialog, and the window under it, for good.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  NameOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override {
    if (info.isDir()) return icon(Folder);
    if (info.isFile()) {
      const QIcon themed = QIcon::fromTheme(ByName(info).iconName());
      if (!themed.isNull()) return themed;
    }
    return icon(File);
  }
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);  // "Folder", "Shortcut", "Unknown": no reading
    const QMimeType mime = ByName(info);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }

 private:
  QMimeType ByName(const QFileInfo& info) const {
    return FMimeTypes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  }
  QMimeDatabase FMimeTypes;
};

QString ReadableFilter() {
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
  patterns.removeDuplicates();
  return QStringLiteral("Pictures (") + patterns.join(u' ') + u')';
}

std::string AskWithDialog(QWidget* parent, const std::string& near) {
  const QString folder = near.empty() ? QString() : QFileInfo(QString::fromStdString(near)).absolutePath();
  // Outlives the dialog, whose listing thread asks it.  The dialog opens
  // on the root folder, which holds folders, and goes to the folder asked
  // for only once it asks this provider.
  NameOnlyIconProvider icons;
  QFileDialog dialog(parent, QStringLiteral("Open Drawing or Picture"), QDir::rootPath());
  dialog.setIconProvider(&icons);
  dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
  dialog.setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Drawing records and pictures (*.txt ") +
                             ReadableFilter().section(u'(', 1).chopped(1) + u')',
                         QStringLiteral("Drawing steps (*.txt)"), ReadableFilter(), QStringLiteral("All files (*)")});
  const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // Without a window manager nothing gives the keyboard back to the window.
  if (parent) parent->window()->activateWindow();
  return accepted ? QFile::encodeName(dialog.selectedFiles().first()).toStdString() : std::string();
}

bool AskWithBox(QWidget* parent, const std::string& path) {
  const QString name = QFileInfo(QString::fromStdString(path)).fileName();
  const QMessageBox::StandardButton answer = QMessageBox::question(
      parent, QStringLiteral("Save Picture"),
      QStringLiteral("\"%1\" is in a format that does not keep every pixel exactly. Replace it anyway?").arg(name),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (parent) parent->window()->activateWindow();
  return answer == QMessageBox::Yes;
}

}  // namespace

std::function<std::string(QWidget*, const std::string&)> AskOpenFileName = AskWithDialog;
std::function<bool(QWidget*, const std::string&)> AskReplaceLossyPicture = AskWithBox;
