// The window in the desktop's language: Qt's own texts (its dialogs and
// buttons) from Qt's translations, and the program's own texts from the
// translations built into it.  The texts that say what the program draws
// (the kinds, the labels, the parameter and size texts of the status bar)
// are the same in every language.
#pragma once

void LoadTranslations();
