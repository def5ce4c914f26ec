#include "app/form/WindowKeys.h"

#include <QWidget>
#include <memory>

#include "app/form/FormShortcuts.h"

void AddWindowKeys(TForm* form) {
  // The same close as the window's close button: the close event, then the
  // end of the program with its last window.
  AddFormShortcut(form, {"Ctrl+Q"}, [form](TObject*) { form->Close(); });
  // Full screen forgets whether the window was maximised; leaving it goes
  // back to the state it had.
  auto wasMaximized = std::make_shared<bool>(false);
  AddFormShortcut(form, {"F11"}, [form, wasMaximized](TObject*) {
    QWidget* window = form->Handle();
    if (!window->isFullScreen()) {
      *wasMaximized = window->isMaximized();
      window->showFullScreen();
    } else if (*wasMaximized) {
      window->showMaximized();
    } else {
      window->showNormal();
    }
  });
}
