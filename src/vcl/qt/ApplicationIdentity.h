// The program's identity on the desktop, taken from its resources.
//
//   :/application/desktop-file-name   the desktop entry's name without
//                                     ".desktop", e.g. org.example.Program
//   :/application/icon/*.png          the built-in window icon, one a size
//
// The desktop file name becomes the Wayland app id and, as the application
// name, the class in X11's WM_CLASS: a dock links the window to its
// launcher by them.  The window icon is the icon theme's icon of that name
// where the theme has one Qt can read, else the built-in one.  A program
// without these resources keeps Qt's defaults.
#pragma once

#include <QIcon>
#include <QString>

// The desktop file name the resources give; empty if none.
QString ResourceDesktopFileName();
// The built-in icon; null if there is none.
QIcon ResourceIcon();

// Sets the desktop file name, the application name and the window icon
// from the resources.  Call once a QApplication runs.
void ApplyApplicationIdentity();
