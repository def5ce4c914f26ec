// What the file dialogs show beside each entry, told without reading it.
#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

class QFileDialog;

// The icon and the type of each entry, from its name and its kind alone.
// Qt's own provider asks the MIME database, which reads a file's first
// bytes when its name says nothing: a file that looks regular but is never
// done (/proc/kmsg, which waits for the kernel's next message) would hold
// the dialog, and the window under it, for good.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  NameOnlyIconProvider();
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;

 private:
  QMimeType ByName(const QFileInfo& info) const;
  QMimeDatabase FMimeTypes;
};

// Gives the dialog the provider (which must outlive it) and then shows the
// folder (none: the folder a dialog showed last, at first the working
// folder): a dialog is made on the root folder, which holds folders, so
// that no folder of files is listed before the provider is asked.
void ListByNamesOnly(QFileDialog* dialog, NameOnlyIconProvider* icons, const QString& folder);
