/*
 * Ties several alternative key sequences to one handler through a single QAction, owned by the
 * form's window and run through Dispatch.
 */
#include "app/form/FormShortcuts.h"

#include <QAction>

void AddFormShortcut(TForm* form, const std::vector<std::string>& keys, const TNotifyEvent& handler) {
  QWidget* window = form->Handle();
  auto* action = new QAction(window);
  QList<QKeySequence> sequences;
  for (const std::string& k : keys) sequences << QKeySequence::fromString(QString::fromStdString(k), QKeySequence::PortableText);
  action->setShortcuts(sequences);
  // The keys work whichever control in the active window has the focus.
  action->setShortcutContext(Qt::WindowShortcut);
  window->addAction(action);
  QObject::connect(action, &QAction::triggered, action, [form, handler] {
    Dispatch(form, [form, &handler] { handler(form); });
  });
}
