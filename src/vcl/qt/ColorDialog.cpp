#include "vcl/qt/ColorDialog.h"

#include <QColorDialog>

#include "vcl/qt/Controls.h"

namespace {

std::optional<TColor> AskWithDialog(QWidget* parent, TColor initial) {
  QColorDialog dialog(ToQColor(initial), parent);
  const bool accepted = dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid();
  // A window manager gives the keyboard back to the window once the dialog
  // closes; without one, nothing would, until the next click.
  if (parent) parent->window()->activateWindow();
  if (!accepted) return std::nullopt;
  const QColor c = dialog.selectedColor().toRgb();
  return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
}

}  // namespace

std::function<std::optional<TColor>(QWidget*, TColor)> AskColor = AskWithDialog;
