// The texts of the layout's buttons, for the translation tools, which do
// not read the layout itself; the buttons show them translated (context
// "Layout").  A test checks that this list and the layout agree.
#include <QtGlobal>

namespace {

[[maybe_unused]] const char* const kLayoutTexts[] = {
    QT_TRANSLATE_NOOP("Layout", "Undo"),
    QT_TRANSLATE_NOOP("Layout", "Undo the last step (Ctrl+Z)"),
    QT_TRANSLATE_NOOP("Layout", "Redo"),
    QT_TRANSLATE_NOOP("Layout", "Redo the step undone last (Ctrl+Shift+Z or Ctrl+Y)"),
    QT_TRANSLATE_NOOP("Layout", "Copy"),
    QT_TRANSLATE_NOOP("Layout", "Copy the picture to the clipboard (Ctrl+C)"),
    QT_TRANSLATE_NOOP("Layout", "Clear"),
    QT_TRANSLATE_NOOP("Layout", "Clear the picture to white (Ctrl+N or Delete)"),
    QT_TRANSLATE_NOOP("Layout", "Save"),
    QT_TRANSLATE_NOOP("Layout", "Save the picture (Ctrl+S)"),
    QT_TRANSLATE_NOOP("Layout", "Save As"),
    QT_TRANSLATE_NOOP("Layout", "Save the picture under a new name (Ctrl+Shift+S)"),
    QT_TRANSLATE_NOOP("Layout", "Save Steps"),
    QT_TRANSLATE_NOOP("Layout", "Save the drawing steps, which shadix-render replays (Ctrl+Alt+S)"),
    QT_TRANSLATE_NOOP("Layout", "Open"),
    QT_TRANSLATE_NOOP("Layout", "Open a drawing record or a picture to go on drawing (Ctrl+O)"),
    QT_TRANSLATE_NOOP("Layout", "Swap"),
    QT_TRANSLATE_NOOP("Layout", "Exchange the start and end colours (X)"),
    QT_TRANSLATE_NOOP("Layout", "Print"),
    QT_TRANSLATE_NOOP("Layout", "Print the picture (Ctrl+P)"),
    QT_TRANSLATE_NOOP("Layout", "About"),
    QT_TRANSLATE_NOOP("Layout", "About Shadix: its version and licence (F1)"),
};

}  // namespace
