#include "app/form/SaveFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

#include "app/RememberedPlaces.h"
#include "app/form/FileDialogIcons.h"

namespace {

// The extension a filter offers first: "png" of "PNG image (*.png)".
QString FirstSuffix(const QString& filter) {
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(\\*\\.([^ )*]+)")).match(filter);
  return m.hasMatch() ? m.captured(1) : QString();
}

std::string AskWithDialog(QWidget* parent, const TSaveQuestion& question) {
  NameOnlyIconProvider icons;  // outlives the dialog, whose listing thread asks it
  QFileDialog dialog(parent, QString::fromStdString(question.Title), QDir::rootPath());
  ListByNamesOnly(&dialog, &icons, QString());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const std::string& f : question.Filters) filters << QString::fromStdString(f);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.setDefaultSuffix(FirstSuffix(filters.first()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) { dialog.setDefaultSuffix(FirstSuffix(filter)); });
  // A bare name goes where the last file went, or into the Pictures folder.
  std::string offered = question.FileName;
  if (offered.find('/') == std::string::npos && !SaveFolder().empty()) offered = SaveFolder() + "/" + offered;
  dialog.selectFile(QString::fromStdString(offered));
  const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // A window manager gives the keyboard back to the window once the dialog
  // closes; without one, nothing would, until the next click.
  if (parent) parent->window()->activateWindow();
  if (!accepted) return std::string();
  const std::string chosen = dialog.selectedFiles().first().toStdString();
  RememberFolderOf(chosen);
  return chosen;
}

}  // namespace

std::function<std::string(QWidget*, const TSaveQuestion&)> AskSaveFileName = AskWithDialog;
