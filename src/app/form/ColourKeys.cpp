/*
 * Watches the key presses that arrive at a form's window and turns X, O and Shift+O into calls of
 * the two given functions. These run through Dispatch, and a key that matched goes no further. The
 * filter is a child of the window, so it lives as long as the window does.
 */
#include "app/form/ColourKeys.h"

#include <QKeyEvent>
#include <QObject>

#include "vcl/qt/Forms.h"

namespace {

// Sees the keys that the controls let through to the form's window.
class TColourKeyFilter : public QObject {
 public:
  TColourKeyFilter(TForm* form, TColourKeys keys) : QObject(form->Handle()), FForm(form), FKeys(std::move(keys)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != FForm->Handle() || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Modifiers are compared exactly, so Ctrl+X and Shift+X pass on untouched; the keypad flag is
    // masked out first.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_X && mods == Qt::NoModifier) {
      Dispatch(FForm, [this] { FKeys.Swap(); });
      return true;
    }
    if (key->key() == Qt::Key_O && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
      const bool end = mods == Qt::ShiftModifier;
      Dispatch(FForm, [this, end] { FKeys.Pick(end); });
      return true;
    }
    return false;
  }

 private:
  TForm* FForm;
  TColourKeys FKeys;
};

}  // namespace

void AddColourKeys(TForm* form, TColourKeys keys) {
  form->Handle()->installEventFilter(new TColourKeyFilter(form, std::move(keys)));
}
