#include "app/form/OpenFileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>

#include "app/RememberedPlaces.h"
#include "app/form/FileDialogIcons.h"

namespace {

QString ReadableFilter() {
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
  patterns.removeDuplicates();
  return QStringLiteral("Pictures (") + patterns.join(u' ') + u')';
}

std::string AskWithDialog(QWidget* parent, const std::string& near) {
  // Near the file in hand, else where the last file came from or went.
  const QString folder = !near.empty() ? QFileInfo(QString::fromStdString(near)).absolutePath()
                                       : QString::fromStdString(LastFolder());
  NameOnlyIconProvider icons;  // outlives the dialog, whose listing thread asks it
  QFileDialog dialog(parent, QStringLiteral("Open Drawing or Picture"), QDir::rootPath());
  ListByNamesOnly(&dialog, &icons, folder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Drawing records and pictures (*.shadix *.txt ") +
                             ReadableFilter().section(u'(', 1).chopped(1) + u')',
                         QStringLiteral("Drawing records (*.shadix *.txt)"), ReadableFilter(),
                         QStringLiteral("All files (*)")});
  const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // Without a window manager nothing gives the keyboard back to the window.
  if (parent) parent->window()->activateWindow();
  if (!accepted) return std::string();
  const std::string chosen = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
  RememberFolderOf(chosen);
  return chosen;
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

bool AskAboutSize(QWidget* parent, const std::string& path, const TPictureSizes& sizes) {
  const QString name = QFileInfo(QString::fromStdString(path)).fileName();
  const QMessageBox::StandardButton answer = QMessageBox::question(
      parent, QStringLiteral("Save Picture"),
      QStringLiteral("\"%1\" is %2 x %3 pixels, the picture is now %4 x %5. Save it at the new size?")
          .arg(name)
          .arg(sizes.FileWidth)
          .arg(sizes.FileHeight)
          .arg(sizes.Width)
          .arg(sizes.Height),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (parent) parent->window()->activateWindow();
  return answer == QMessageBox::Yes;
}

}  // namespace

std::function<std::string(QWidget*, const std::string&)> AskOpenFileName = AskWithDialog;
std::function<bool(QWidget*, const std::string&)> AskReplaceLossyPicture = AskWithBox;
std::function<bool(QWidget*, const std::string&, const TPictureSizes&)> AskSaveAtNewSize = AskAboutSize;
