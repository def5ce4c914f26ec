/*
 * Puts the questions of opening and saving over a file to the user in modal Qt dialogs, and hands
 * back a plain path or a yes or no. The rest of the program calls them through the three function
 * variables at the end, which start out with the dialogs defined here. Each dialog blocks until it
 * is answered, then makes the parent's window active again. The open dialog also shares the
 * remembered folder: it may start there, and a chosen file updates it.
 */
#include "app/form/OpenFileDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>

#include "app/RememberedPlaces.h"
#include "app/form/FileDialogIcons.h"

namespace {

// The patterns of the picture formats Qt reads here: "*.png *.jpg ...".
QString ReadablePatterns() {
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
  // Lowercasing can make two format names equal, so duplicates are removed only after the loop.
  patterns.removeDuplicates();
  return patterns.join(u' ');
}

// A near of "/home/a/x.png" starts the dialog in "/home/a"; an empty one falls back on
// LastFolder().
std::string AskWithDialog(QWidget* parent, const std::string& near) {
  // Near the file in hand, else where the last file came from or went.
  const QString folder = !near.empty() ? QFileInfo(QString::fromStdString(near)).absolutePath()
                                       : QString::fromStdString(LastFolder());
  NameOnlyIconProvider icons;  // outlives the dialog, whose listing thread asks it
  QFileDialog dialog(parent, QCoreApplication::translate("TForm1", "Open Drawing or Picture"), QDir::rootPath());
  ListByNamesOnly(&dialog, &icons, folder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The patterns stay in the brackets of every language's filters.
  const QString pictures = ReadablePatterns();
  // The first filter is in force when the dialog opens, so records and pictures are listed
  // together.
  dialog.setNameFilters(
      {QCoreApplication::translate("TForm1", "Drawing records and pictures (%1)")
           .arg(QStringLiteral("*.shadix *.txt ") + pictures),
       QCoreApplication::translate("TForm1", "Drawing records (*.shadix *.txt)"),
       QCoreApplication::translate("TForm1", "Pictures (%1)").arg(pictures),
       QCoreApplication::translate("TForm1", "All files (*)")});
  const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // Without a window manager nothing gives the keyboard back to the window.
  if (parent) parent->window()->activateWindow();
  // A cancel leaves before RememberFolderOf, so it does not change the folder remembered.
  if (!accepted) return std::string();
  const std::string chosen = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
  RememberFolderOf(chosen);
  return chosen;
}

// No is the default button and also what Escape gives, so the file is replaced only on an explicit
// Yes.
bool AskWithBox(QWidget* parent, const std::string& path) {
  const QString name = QFileInfo(QString::fromStdString(path)).fileName();
  const QMessageBox::StandardButton answer = QMessageBox::question(
      parent, QCoreApplication::translate("TForm1", "Save Picture"),
      QCoreApplication::translate("TForm1",
                                  "\"%1\" is in a format that does not keep every pixel exactly. Replace it anyway?")
          .arg(name),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (parent) parent->window()->activateWindow();
  return answer == QMessageBox::Yes;
}

// All five values go into one arg() call, which fills the places in a single pass: a file name
// that itself holds "%2" stays as it is, where chained calls would put a number into it. As above,
// anything but Yes means no.
bool AskAboutSize(QWidget* parent, const std::string& path, const TPictureSizes& sizes) {
  const QString name = QFileInfo(QString::fromStdString(path)).fileName();
  const QMessageBox::StandardButton answer = QMessageBox::question(
      parent, QCoreApplication::translate("TForm1", "Save Picture"),
      QCoreApplication::translate("TForm1",
                                  "\"%1\" is %2 x %3 pixels, the picture is now %4 x %5. Save it at the new size?")
          .arg(name, QString::number(sizes.FileWidth), QString::number(sizes.FileHeight),
               QString::number(sizes.Width), QString::number(sizes.Height)),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (parent) parent->window()->activateWindow();
  return answer == QMessageBox::Yes;
}

}  // namespace

std::function<std::string(QWidget*, const std::string&)> AskOpenFileName = AskWithDialog;
std::function<bool(QWidget*, const std::string&)> AskReplaceLossyPicture = AskWithBox;
std::function<bool(QWidget*, const std::string&, const TPictureSizes&)> AskSaveAtNewSize = AskAboutSize;
