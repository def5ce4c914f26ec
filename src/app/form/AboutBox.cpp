/*
 * Builds the About text and shows it in a modal message box. Callers go through the variable
 * ShowAbout, which starts out as ShowInBox and can be pointed at another function.
 */
#include "app/form/AboutBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

void ShowInBox(QWidget* parent, const std::string& text) {
  QMessageBox::about(parent, QCoreApplication::translate("TForm1", "About Shadix"), QString::fromStdString(text));
  // Runs once the box is closed, and gives the focus back to the top-level window that holds the
  // parent.
  if (parent) parent->window()->activateWindow();
}

}  // namespace

std::string AboutText() {
  // The HTML tags make the message box show rich text; a translation must keep them and the %1
  // that takes the version.
  return QCoreApplication::translate("TForm1",
                                     "<h3>Shadix %1</h3>"
                                     "<p>Paints colour gradients live under the pointer, in five kinds, "
                                     "with the colours interpolated in HSL.</p>"
                                     "<p>Copyright 2026 The Shadix developers</p>"
                                     "<p>Free software under the MIT licence: you may use, copy, change and "
                                     "share it, with its copyright and licence notice, and it comes without "
                                     "any warranty.</p>")
      .arg(QStringLiteral(SHADIX_VERSION))
      .toStdString();
}

std::function<void(QWidget*, const std::string&)> ShowAbout = ShowInBox;
