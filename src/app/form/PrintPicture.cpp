/*
 * Prints a bitmap in a fixed order: set up the printer, let AskPrinter change that setup, and only
 * then open the painter and measure the page. The page's size is therefore that of the paper and
 * orientation finally chosen.
 */
#include "app/form/PrintPicture.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include "app/export/PictureExport.h"
#include "vcl/Graphics.h"
#include "vcl/SysUtils.h"

namespace {

bool AskWithDialog(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QCoreApplication::translate("TForm1", "Print Picture"));
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Without a window manager nothing gives the keyboard back to the window.
  if (parent) parent->window()->activateWindow();
  return accepted;
}

}  // namespace

std::function<bool(QWidget*, QPrinter&)> AskPrinter = AskWithDialog;

bool PrintBitmap(QWidget* parent, const TBitmap& bitmap) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QCoreApplication::translate("TForm1", "Shadix picture"));
  // Only a proposal, made before the dialog opens; a square picture gets portrait.
  printer.setPageOrientation(bitmap.Width() > bitmap.Height() ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (!AskPrinter(parent, printer)) return false;
  const QImage image = PictureImage(bitmap);
  QPainter painter;
  if (!painter.begin(&printer))
    throw Exception(QCoreApplication::translate("TForm1", "The printer could not start a page.").toStdString());
  const QRect page = painter.viewport();
  QSize fitted = image.size();
  // The largest size that fits, up or down: 800 x 600 on a page of 4000 x 6000 becomes 4000 x
  // 3000, and the centring below leaves 1500 above and beneath.
  fitted.scale(page.size(), Qt::KeepAspectRatio);
  const QRect target(page.x() + (page.width() - fitted.width()) / 2, page.y() + (page.height() - fitted.height()) / 2,
                     fitted.width(), fitted.height());
  // Each pixel a sharp square, as the picture is exact to the pixel.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, image);
  painter.end();
  return true;
}
