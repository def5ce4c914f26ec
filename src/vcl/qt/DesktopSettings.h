// Takes the desktop's settings into the class library: the system colours
// from Qt's palette, and the decimal separator from the locale.
#pragma once

void ReadDesktopSettings();
