/*
 * Gives file dialogs icons and type names worked out from file names, and chooses the folder a
 * dialog starts in. Both icon and type go through ByName, which matches on the extension and opens
 * no file.
 */
#include "app/form/FileDialogIcons.h"

#include <QDir>
#include <QFileDialog>

NameOnlyIconProvider::NameOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
  if (info.isDir()) return icon(Folder);
  if (info.isFile()) {
    const QIcon themed = QIcon::fromTheme(ByName(info).iconName());
    if (!themed.isNull()) return themed;
  }
  // Reached by entries that are neither folder nor regular file, such as a FIFO, and by files
  // whose type has no icon in the theme.
  return icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
  // Qt's names for the rest ("Folder", "Shortcut", "Unknown") read nothing.
  if (!info.isFile()) return QFileIconProvider::type(info);
  const QMimeType mime = ByName(info);
  return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

QMimeType NameOnlyIconProvider::ByName(const QFileInfo& info) const {
  return FMimeTypes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

namespace {

// The folder a dialog showed last, where the next one given none starts.
QString& LastFolder() {
  static QString folder;
  return folder;
}

}  // namespace

void ListByNamesOnly(QFileDialog* dialog, NameOnlyIconProvider* icons, const QString& folder) {
  dialog->setIconProvider(icons);
  dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons);
  // Set after the provider, so the entries of this folder are already listed with it.
  dialog->setDirectory(!folder.isEmpty()        ? folder
                       : !LastFolder().isEmpty() ? LastFolder()
                                                 : QDir::currentPath());
  // finished comes on accept and on cancel alike, so a cancelled dialog's folder is remembered
  // too.
  QObject::connect(dialog, &QDialog::finished, dialog,
                   [dialog] { LastFolder() = dialog->directory().absolutePath(); });
}
