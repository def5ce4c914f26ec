// The question for a colour of one's own, asked with the desktop's colour
// dialog.
#pragma once

#include <functional>
#include <optional>

#include "vcl/Colors.h"

class QWidget;

// Asks, starting from initial (a system colour starts from what it stands
// for); the colour chosen as 0x00BBGGRR, or nothing when the user cancels.
// Tests put their own answer here, so that no modal dialog waits on them.
extern std::function<std::optional<TColor>(QWidget* parent, TColor initial)> AskColor;
