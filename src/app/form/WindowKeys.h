// The keys a desktop program's window answers: Ctrl+Q quits as closing the
// window does, F11 switches full screen on and off.
#pragma once

#include "vcl/qt/Forms.h"

void AddWindowKeys(TForm* form);
