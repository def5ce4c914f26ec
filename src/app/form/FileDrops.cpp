#include "app/form/FileDrops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// The first local file among the dropped URLs, or empty.
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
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
        if (DroppedFile(drag->mimeData()).isEmpty()) return false;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = DroppedFile(drop->mimeData());
        if (path.isEmpty()) return false;
        drop->acceptProposedAction();
        const std::string file = path.toStdString();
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
