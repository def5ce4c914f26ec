// Files dropped on a form's window from a file manager.
#pragma once

#include <functional>
#include <string>

#include "vcl/qt/Forms.h"

// Accepts a drop of local files on the form's window and runs open with
// the first one's path (an error in it shows in the error box).  Drops of
// anything else are refused, so the pointer shows they do nothing.
void AcceptFileDrops(TForm* form, const std::function<void(const std::string& path)>& open);
