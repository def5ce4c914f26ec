#include "app/form/FileDrops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace {

// The bytes of a dropped file's name: a file manager sends them %-encoded,
// whatever their encoding (names are bytes on Linux), which a QString
// would not carry.
std::string LocalFileName(const QUrl& url) {
  if (!url.host().isEmpty()) return QFile::encodeName(url.toLocalFile()).toStdString();
  return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

// The first local file among the dropped URLs, or empty.
std::string DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return LocalFileName(url);
  return {};
}

class DropFilter : public QObject {
 public:
  DropFilter(TForm* form, std::function<void(const std::string&)> open, QObject* parent)
      : QObject(parent), FForm(form), FOpen(std::move(open)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (DroppedFile(drag->mimeData()).empty()) return false;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::string file = DroppedFile(drop->mimeData());
        if (file.empty()) return false;
        drop->acceptProposedAction();
        Dispatch(FForm, [this, file] { FOpen(file); });
        return true;
      }
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  TForm* FForm;
  std::function<void(const std::string&)> FOpen;
};

}  // namespace

void AcceptFileDrops(TForm* form, const std::function<void(const std::string&)>& open) {
  QWidget* window = form->Handle();
  window->setAcceptDrops(true);
  window->installEventFilter(new DropFilter(form, open, window));
}
