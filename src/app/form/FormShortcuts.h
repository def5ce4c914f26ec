// Keyboard shortcuts of a form's commands.
#pragma once

#include <string>
#include <vector>

#include "vcl/qt/Forms.h"

// Runs handler (with the form as sender) when one of keys ("Ctrl+Shift+Z",
// "Del") is pressed anywhere in the form's window.  The control with the
// focus has the first say: an edit keeps its own Ctrl+C, Ctrl+Z and Delete
// for its text.  An error in the handler shows in the error box.
void AddFormShortcut(TForm* form, const std::vector<std::string>& keys, const TNotifyEvent& handler);
